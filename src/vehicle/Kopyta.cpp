#include "vehicle/Kopyta.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "vehicle/CarController.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831853f;
// The diagonal pairs swing in opposition (sin of the phase, and of the phase plus pi): a pair
// comes down as its swing passes the front, at a quarter and three quarters of the stride.
constexpr float kFootfalls[] = {kTwoPi * 0.25f, kTwoPi * 0.75f};

// Whether the phase passed x going from a to b (forward, less than a whole stride).
bool passed(float a, float b, float x) {
    if (b < a) b += kTwoPi;
    if (x <= a) x += kTwoPi;
    return x > a && x <= b;
}
}  // namespace

void Kopyta::onStart() {
    m_Animacja = Koza ? Koza->getComponent<engine::AnimationController>() : nullptr;
    m_Audio = object().getComponent<engine::AudioSource>();
    m_Car = object().getComponent<CarController>();
    if (m_Animacja) m_LastPhase = m_Animacja->phase();
}

void Kopyta::onFrame() {
    engine::AnimationController* anim = m_Animacja.get();
    engine::AudioSource* audio = m_Audio.get();
    if (!anim || !audio) return;
    const float phase = anim->phase();
    const float last = m_LastPhase;
    m_LastPhase = phase;
    const float speed = anim->getFloat(anim->speedParameter);
    if (speed <= 0 || phase == last) return;
    if (m_Car && m_Car->latanie > 0) return;  // hooves in the air
    const float scale = glosnosc * (speed > 1 ? 1.0f : glosnoscStep);
    for (float f : kFootfalls) {
        if (!passed(last, phase, f)) continue;
        audio->playOneShot(m_Krok++ % 2 ? kopyto2 : kopyto1, scale);
    }
}

void Kopyta::describe(engine::TypeBuilder<Kopyta>& b) {
    b.field("Koza", &Kopyta::Koza)
        .clip("kopyto1", &Kopyta::kopyto1)
        .clip("kopyto2", &Kopyta::kopyto2)
        .field("glosnosc", &Kopyta::glosnosc)
        .field("glosnoscStep", &Kopyta::glosnoscStep);
}

}  // namespace game
