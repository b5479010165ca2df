#pragma once
// The rider input on the vehicle: once per physics step it hands the drive model the brake input
// of the on-screen brake or the game-pad brake button, and plays the game-pad brake sounds.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class CarController;

class CarUserControl : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CarUserControl>& b);

    static constexpr float kTouchBrake = -9;  // the on-screen brake; the drive model clamps it to -1
    static constexpr float kPadBrake = -1;

    engine::Ref<CarController> m_Car;
    float v = 0;
    engine::Ref<engine::AudioSource> audio;
    engine::ClipRef hamulce, hamulce2;
    engine::ObjRef kaaaamera;
    float hasPlayed2 = 0;
    bool Hamulecwcisniety = false;

    void onCreate() override;
    void onFixedStep() override;

    engine::Sequence waitsec5();
    engine::Sequence waitsec6();
};

}  // namespace game
