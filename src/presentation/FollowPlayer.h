#pragma once
// Keeps its object at a point fixed to the active vehicle (the object tagged "Player"), whichever
// vehicle the level start chose: the fly-in glides to it, so it must be where the rider is.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class FollowPlayer : public engine::Component {
public:
    static void describe(engine::TypeBuilder<FollowPlayer>& b);

    engine::Vec3 offset{0};  // in the vehicle's own axes
    void onStart() override { follow(); }
    void onFixedStep() override { follow(); }

private:
    void follow();
};

}  // namespace game
