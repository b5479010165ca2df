#pragma once
// Rides its object round a route at an even pace, facing along it: the cabinet's attract films
// and the menu's stage use it to keep a vehicle moving without a rider.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/route/route.h"

namespace game {

class AttractRider : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AttractRider>& b);

    engine::Ref<engine::Route> route;
    float speed = 8;   // metres per second
    float height = 0;  // above the route
    float distance = 0;
    void onFrame() override;
};

// Keeps a camera on a target from a point that circles it slowly.
class AttractCamera : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AttractCamera>& b);

    engine::ObjRef target;
    float radius = 12;
    float height = 5;
    float degreesPerSecond = 12;
    float angle = 0;
    void onFrame() override;
};

}  // namespace game
