#pragma once
// The ride's visual effects, emitted from what happens on the ride: dust behind wheels on loose
// ground, smoke under hard braking, sparks from a hard knock, confetti at a checkpoint and at the
// win, a glow on the pickups, and at boost a wider view with speed streaks. Sits on the vehicle's
// body (which meets the triggers); draws nothing where no particle system is installed (headless
// runs), and changes nothing of the ride.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class Camera;
class Particles;
class WheelCollider;
}  // namespace engine

namespace game {

class CarController;
class Timer;
class EnergyCanPicker;

class RideEffects : public engine::Component {
public:
    static void describe(engine::TypeBuilder<RideEffects>& b);

    float knockSpeed = 4;    // m/s; slower knocks make no sparks
    float dustSpeed = 2.5f;  // m/s; from this speed loose ground gives dust
    float boostFov = 14;     // degrees added to the view at boost

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const engine::TriggerContact& c) override;

    // The vehicle's speed over ground a knock is measured with.
    float speed() const;

private:
    void dust(engine::Particles& p, float dt);
    void pickups(engine::Particles& p, float dt);
    void boost(engine::Particles& p, float dt);
    void win(engine::Particles& p, float dt);
    void checkpoints(engine::Particles& p);
    engine::Vec3 velocity() const;

    engine::Ref<CarController> m_car;
    std::vector<engine::Ref<engine::WheelCollider>> m_wheels;
    std::vector<float> m_dustDue, m_smokeDue;
    struct Can {
        engine::Ref<EnergyCanPicker> picker;
        bool shown = true;
    };
    std::vector<Can> m_cans;
    std::vector<engine::ObjRef> m_celebrated;  // checkpoints that had their confetti
    engine::Ref<Timer> m_timer;
    bool m_won = false;
    bool m_cleared[3] = {};  // the level's three checkpoints, as last seen
    float m_winLeft = 0;
    float m_boostMix = 0, m_baseFov = 0, m_streakDue = 0;
    engine::Ref<engine::Camera> m_fovCamera;
};

}  // namespace game
