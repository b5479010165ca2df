#pragma once
// The chase camera: sits on the vehicle's anchor ("ofsetowka") and looks the way the vehicle
// looks, tilted down. It follows in the physics step, so it moves at the physics rate.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class CameraMoja : public engine::Component {
public:
    static constexpr float kTiltDown = 21;  // degrees about the vehicle's sideways axis

    engine::ObjRef player;
    engine::ObjRef ofsetowka;
    float sooth = 75;

    void onStart() override;
    void onFixedStep() override;
};

}  // namespace game
