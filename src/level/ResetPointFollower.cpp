/*
 * Moves this object every frame to a point on the rider's route, `behind` metres short of the
 * tracked progress, and turns it along the road. Without an active player, a tracker or a usable
 * route, and on a tracker with Miasto set, it keeps its last pose.
 */
#include "level/ResetPointFollower.h"

#include <algorithm>

#include "level/WaypointProgressTracker.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/route/route.h"

namespace game {

void ResetPointFollower::onFrame() {
    engine::SceneObject* p = m_player.get();
    // The vehicle chosen at the start, or a new one after a swap: always the active "Player".
    if (!p || !p->activeInHierarchy() || !p->compareTag("Player")) {
        p = findWithTag("Player");
        m_player = p;
    }
    if (!p) return;
    auto* tracker = p->getComponent<WaypointProgressTracker>();
    if (!tracker || tracker->Miasto) return;
    engine::Route* route = tracker->circuit.get();
    if (!route || route->length() <= 0) return;
    // Clamped at the route's start: with behind at 20, a progress of 12 gives 0, not -8.
    const float d = std::max(0.0f, tracker->progressDistance - behind);
    const engine::RoutePoint rp = route->getRoutePoint(d);
    // The slope is dropped so the reset pose stays level; a vertical direction would leave nothing
    // to normalize, so +z stands in.
    engine::Vec3 along(rp.direction.x, 0, rp.direction.z);
    if (glm::dot(along, along) < 1e-6f) along = engine::Vec3(0, 0, 1);
    object().setPosition(rp.position + engine::Vec3(0, height, 0));
    object().setRotation(engine::lookRotation(engine::safeNormalize(along), engine::kWorldUp));
}

void ResetPointFollower::describe(engine::TypeBuilder<ResetPointFollower>& b) {
    b.field("behind", &ResetPointFollower::behind).field("height", &ResetPointFollower::height);
}

}  // namespace game
