#pragma once
// Keeps the level's reset point on the road a little behind the rider's route progress, facing
// along the route, so a reset puts the rider back where the ride was going and never at the
// start of the lap.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class WaypointProgressTracker;

class ResetPointFollower : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ResetPointFollower>& b);

    float behind = 20;    // metres behind the progress point: clear of whatever stopped the rider
    float height = 0.4f;  // above the road's centre line, so the vehicle drops onto the road

    void onFrame() override;

private:
    engine::ObjRef m_player;
};

}  // namespace game
