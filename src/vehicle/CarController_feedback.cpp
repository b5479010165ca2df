// The ride feedback half of CarController: speed label, goat animation, one-shot ride sounds,
// bonus-jump indicator, boost, the level-start count for the ads and the calorie total.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/settings_store.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animation_controller.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "vehicle/CarController.h"

namespace game {

void CarController::startFeedbackEarly() {
    if (Koza) goat = Koza->getComponent<engine::AnimationController>();
    progress::addToCounter(store(), progress::key::Licznikdoreklamy, 1);
}

void CarController::startFeedbackMid() {
    kalorie = store().getFloat(progress::key::kalorie, 0.0f);
    audio = object().getComponent<engine::AudioSource>();
    audio1 = audio;
    bonusskok->setActive(false);
}

void CarController::SavePlayer() { store().setFloat(progress::key::kalorie, kalorie); }

void CarController::goatAnimation() {
    if (!Koza) return;
    const float c = CurrentSpeed();
    if (lecimy < 5) {
        if (c < 1) goat->setFloat("Speed", 0);
        else if (c > 1 && c <= 12) goat->setFloat("Speed", 1);
        else if (c > 12) goat->setFloat("Speed", 3);
    } else if (lecimy > 5) {
        goat->setFloat("Speed", 0);
    }
}

void CarController::speedLabel() {
    const float shown = std::round(m_CurrentSpedo);
    // The bits, so that -0 (shown as "-0") differs from 0 and a NaN matches itself.
    if (!m_speedLabelValid ||
        std::memcmp(&shown, &m_speedLabelShown, sizeof shown) != 0) {  // NOLINT(bugprone-suspicious-memory-comparison)
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", shown);
        m_speedLabel = buf;
        m_speedLabelShown = shown;
        m_speedLabelValid = true;
    }
    predkosc = m_speedLabel;
    PredkoscText->setText(predkosc);
}

void CarController::boostKeyAndTakeOff() {
    if (input().keyDown("l")) startSequence("Boost", Boost());
    if (latanie > 0 && latawkaMoja < 1 && m_Rigidbody->velocity().y > 2) startSequence("waitsec3", waitsec3());
}

// Wheel 5 sits under the floor pan (the bottom bracket, the belly): it knocks when the vehicle comes
// down on it, not while it rests on it or the load of a fast ride presses it slowly down.
void CarController::shockAbsorber() {
    constexpr float kKnockSpeed = 0.5f;  // m/s of wheel 5's compression
    const engine::WheelCollider& w = wheel(5);
    const float c = hasContact(w) ? w.compression() : 0.0f;
    const float dt = time().stepLength();
    const bool knock = hasContact(w) && dt > 0 && (c - wheel5Compression) / dt > kKnockSpeed;
    wheel5Compression = c;
    if (knock && hasPlayed < 1) startSequence("waitsec4", waitsec4());
}

engine::Sequence CarController::waitsec3() {
    latawkaMoja = 2;
    audio1->playOneShot(hamowanie, 0.3f);
    co_await engine::waitSeconds(3);
    latawkaMoja = 0;
}

engine::Sequence CarController::waitsec4() {
    hasPlayed = 2;
    audio1->playOneShot(amortyzatory, 1.6f);
    co_await engine::waitSeconds(0.2);
    hasPlayed = 0;
}

engine::Sequence CarController::waitsec5() {
    hasPlayed1 = 2;
    co_await engine::waitSeconds(0.1);
    audio1->playOneShot(ihaha, 1.6f);
    co_await engine::waitSeconds(3);
    hasPlayed1 = 0;
}

engine::Sequence CarController::Boost() { return runBoost(engine::Ref<CarController>(this)); }

// The control panel runs this on its own component, so the vehicle is held by a handle that
// reads empty if the vehicle goes away during the 4.2 s.
engine::Sequence CarController::runBoost(engine::Ref<CarController> car) {
    car->hasPlayed = 2;
    car->boost = true;
    car->BoostMgla->setActive(true);
    car->audio1->playOneShot(car->ihaha, 1.6f);
    co_await engine::waitSeconds(0.2);
    car->hasPlayed = 0;
    co_await engine::waitSeconds(4);
    car->boost = false;
    car->BoostMgla->setActive(false);
}

}  // namespace game
