#pragma once
// The chase camera: sits on the vehicle's anchor ("ofsetowka") and looks the way the vehicle
// looks, tilted down. It follows in the physics step, so it moves at the physics rate.
//
// It follows whichever vehicle is live. The level start picks the vehicle in its own scene
// start, which may run after ours, and a level keeps all three vehicles until then: so the
// vehicle is looked up again whenever the one held is no longer the active "Player".
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class CameraMoja : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CameraMoja>& b);

    static constexpr float kTiltDown = 21;  // degrees about the vehicle's sideways axis

    engine::ObjRef player;
    engine::ObjRef ofsetowka;
    float sooth = 75;

    void onStart() override;
    void onEnable() override;
    void onFixedStep() override;

private:
    // Takes the active "Player" and the anchor it carries; keeps what it has while that is live.
    void bind();
    // Moves toward the anchor by `t` (0..1) and turns with the vehicle.
    void follow(float t);
};

}  // namespace game
