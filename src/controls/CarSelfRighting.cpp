#include "controls/CarSelfRighting.h"
#include "platform/core/strings.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/overlay.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "progress/keys.h"
#include "vehicle/CarController.h"

namespace game {

void CarSelfRighting::onStart() {
    iloscresetu = store().getInt(progress::key::ExtraReset, 0) * 3;
    if (amage) amage->setActive(false);
    m_Rigidbody = object().getComponent<engine::RigidBody>();
    player = findWithTag("Player");
    blokadaright = false;
}

float CarSelfRighting::rigidBodySpeed() const { return glm::length(m_Rigidbody->velocity()); }

bool CarSelfRighting::rideOver() const { return (gameOver && gameOver->activeSelf()) || (youWin && youWin->activeSelf()); }

void CarSelfRighting::onFrame() {
    if (iloscresetu < 1 && ResetButton) ResetButton->setActive(false);
    engine::SceneObject* p = player.get();
    CarController* car = p ? p->getComponent<CarController>() : nullptr;
    if (!car) return;
    const float speed = car->m_CurrentSpedo;
    const double now = time().time;
    if (object().up().y > 0 || rigidBodySpeed() > m_VelocityThreshold) m_LastOkTime = static_cast<float>(now);
    if (now > m_LastOkTime + m_WaitTime) RightCar();
    if (!kaaacmera->activeInHierarchy()) return;
    // A rider standing on the game-over screen is not stuck: the ride is over.
    if (rideOver()) {
        odliczanka = odliczanka2 = 0;
        return;
    }
    // A frozen game is not a rider standing still, and the pad does not reset behind the pause panel.
    const float frames = time().deltaTime * kCountRate;
    if (frames <= 0) return;
    if (input().keyDown("joystick button 3") && !m_showing) startSequence("waitFunction", waitFunction());
    // With no resets left the reset button is gone and its key would do nothing without a word:
    // say why instead. (The pad's reset above is free and stays.)
    if (iloscresetu < 1 && input().keyDown(kResetKey)) m_noResetsUntil = now + kNoResetsShown;
    if (arrow && arrow->activeInHierarchy() && speed < kArrowSpeed && !m_showing) odliczanka2 += frames;
    else odliczanka2 = 0;
    if (exceeds(odliczanka2, Miasto ? kArrowFramesCity : kArrowFrames)) {
        startSequence("waitFunction2", waitFunction2());
        odliczanka2 = 0;
    }
    if (speed < kSlowSpeed && !m_showing) odliczanka += frames;
    else odliczanka = 0;
    if (exceeds(odliczanka, Miasto ? kSlowFramesCity : kSlowFrames)) startSequence("waitFunction", waitFunction());
}

bool CarSelfRighting::exceeds(float count, int frames) {
    // A little slack absorbs the rounding of the summed frame times: 250 frames of 1/60 s are 250.
    return count > static_cast<float>(frames) + 0.01f;
}

void CarSelfRighting::onOverlay(engine::Overlay& o) {
    const bool over = rideOver();
    if (amage) amage->setActive(m_showing && !over);
    if (!o.repaint() || over || time().time >= m_noResetsUntil) return;
    // Below the HUD's top strip, over the road ahead, as large as the level's banners.
    const float k = std::min(static_cast<float>(o.screenWidth()) / 1280.0f, static_cast<float>(o.screenHeight()) / 720.0f);
    const int size = std::max(12, static_cast<int>(44 * k));
    const engine::Rect r{0, 200 * k, static_cast<float>(o.screenWidth()), 70 * k};
    const float off = std::max(1.0f, 3 * k);
    const std::string& noResets = strings().text("hud.no_resets");
    o.label({r.x + off, r.y + off, r.width, r.height}, noResets, {size, engine::Color(0, 0, 0, 0.8f), engine::TextAlign::MiddleCenter});
    o.label(r, noResets, {size, engine::Color(1.0f, 0.85f, 0.3f, 1), engine::TextAlign::MiddleCenter});
}

// A vehicle put back on the road starts there at rest: the speed of a fall or of the ride it was
// taken from does not come along through the move.
void CarSelfRighting::placeAtRest(const engine::Vec3& pos, const engine::Quat& rot) {
    if (engine::RigidBody* rb = m_Rigidbody.get()) {
        rb->teleport(pos, rot);
        rb->setVelocity(engine::Vec3(0));
        rb->setAngularVelocity(engine::Vec3(0));
    } else {
        object().setPosition(pos);
        object().setRotation(rot);
    }
}

void CarSelfRighting::RightCar() {
    engine::SceneObject& o = object();
    const engine::Vec3 pos = o.position() + engine::Vec3(0, 1, 0);
    placeAtRest(pos, engine::lookRotation(o.forward(), engine::kWorldUp));
}

void CarSelfRighting::RightCarPos() {
    engine::SceneObject* target = odnośnik.get();
    if (!target) return;
    placeAtRest(target->position(), target->rotation());
}

engine::Sequence CarSelfRighting::resetAfter(double seconds) {
    m_showing = !m_showing;
    co_await engine::waitSeconds(seconds);
    RightCarPos();
    blokadaright = false;
    m_showing = !m_showing;
}

engine::Sequence CarSelfRighting::waitFunction() {
    if (rigidBodySpeed() < kPadResetSpeed) return resetAfter(kResetWait);
    return {};
}

engine::Sequence CarSelfRighting::waitFunction2() { return resetAfter(kResetWait); }

engine::Sequence CarSelfRighting::waitFunction3() {
    if (szybkosc < kArrowSpeed) return resetAfter(kResetWait);
    return {};
}

engine::Sequence CarSelfRighting::waitFunction4() { return resetAfter(kZoneResetWait); }

void CarSelfRighting::Resetuj() {
    // The HUD's reset button is wired to every vehicle of the level; only the one being ridden
    // (the active one) answers, so the parked ones keep their count and start no reset.
    if (blokadaright || !object().activeInHierarchy()) return;
    if (kaaacmera->activeInHierarchy() && !m_showing) {
        iloscresetu -= 1;
        startSequence("waitFunction3", waitFunction3());
    }
    blokadaright = true;
}

void CarSelfRighting::ResetujUp() { blokadaright = false; }

void CarSelfRighting::describe(engine::TypeBuilder<CarSelfRighting>& b) {
    b.field("m_WaitTime", &CarSelfRighting::m_WaitTime)
        .field("m_VelocityThreshold", &CarSelfRighting::m_VelocityThreshold)
        .field("odnośnik", &CarSelfRighting::odnośnik)
        .field("amage", &CarSelfRighting::amage)
        .field("gameOver", &CarSelfRighting::gameOver)
        .field("youWin", &CarSelfRighting::youWin)
        .field("arrow", &CarSelfRighting::arrow)
        .field("ResetButton", &CarSelfRighting::ResetButton)
        .field("szybkosc", &CarSelfRighting::szybkosc)
        .field("kaaacmera", &CarSelfRighting::kaaacmera)
        .field("Miasto", &CarSelfRighting::Miasto)
        .handler("Resetuj", &CarSelfRighting::Resetuj)
        .handler("ResetujUp", &CarSelfRighting::ResetujUp)
        .handler("RightCar", &CarSelfRighting::RightCar)
        .handler("RightCarPos", &CarSelfRighting::RightCarPos)
        .sequence("waitFunction", &CarSelfRighting::waitFunction)
        .sequence("waitFunction2", &CarSelfRighting::waitFunction2)
        .sequence("waitFunction3", &CarSelfRighting::waitFunction3)
        .sequence("waitFunction4", &CarSelfRighting::waitFunction4);
}

}  // namespace game
