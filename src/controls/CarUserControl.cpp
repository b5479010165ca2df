/*
 * Combines the touch flag and the pad button into one negative brake value for Move(). hasPlayed2
 * is the state of the pad sound: 0 is ready for the first clip, 2 is busy, 4 is ready for the
 * second. The two sequences move it round, so a held button alternates the clips.
 */
#include "controls/CarUserControl.h"

#include "platform/audio/audio_source.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "vehicle/CarController.h"

namespace game {

void CarUserControl::onCreate() {
    m_Car = object().getComponent<CarController>();
    audio = object().getComponent<engine::AudioSource>();
}

void CarUserControl::onFixedStep() {
    if (Hamulecwcisniety) {
        if (kaaaamera->activeInHierarchy()) v = kTouchBrake;
    } else {
        v = 0;
    }
    // Tested after the touch flag, so the pad's -1 replaces the touch value.
    if (kaaaamera->activeInHierarchy() && input().key("joystick button 1")) {
        v = kPadBrake;
        // State 2 passes neither test, so no new sound starts for about 4.1 seconds.
        if (hasPlayed2 < 1) startSequence("waitsec5", waitsec5());
        if (hasPlayed2 > 3) startSequence("waitsec6", waitsec6());
    }
    m_Car->Move(0, v, v, 0);
}

engine::Sequence CarUserControl::waitsec5() {
    hasPlayed2 = 2;
    co_await engine::waitSeconds(0.1);
    audio->playOneShot(hamulce, 1.6f);
    co_await engine::waitSeconds(4);
    hasPlayed2 = 4;
}

engine::Sequence CarUserControl::waitsec6() {
    hasPlayed2 = 2;
    co_await engine::waitSeconds(0.1);
    audio->playOneShot(hamulce2, 1.6f);
    co_await engine::waitSeconds(4);
    hasPlayed2 = 0;
}

void CarUserControl::describe(engine::TypeBuilder<CarUserControl>& b) {
    b.clip("hamulce", &CarUserControl::hamulce)
        .clip("hamulce2", &CarUserControl::hamulce2)
        .field("kaaaamera", &CarUserControl::kaaaamera)
        .sequence("waitsec5", &CarUserControl::waitsec5)
        .sequence("waitsec6", &CarUserControl::waitsec6);
}

}  // namespace game
