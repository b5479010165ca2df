#pragma once
// A restart zone: the vehicle's body collider entering it starts the long reset of the vehicle.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class CarSelfRighting;

class RestartCollider : public engine::Component {
public:
    engine::ObjRef Player;
    engine::Ref<CarSelfRighting> _CarSelfRighting;

    void onTriggerEnter(const engine::TriggerContact& c) override;
};

}  // namespace game
