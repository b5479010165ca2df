/*
 * Both movers keep one running value, advance it by game time and work out the whole pose from it,
 * so nothing drifts through repeated small moves. The rider's value is a distance looked up on the
 * route; the camera's is an angle on a circle round the target.
 */
#include "presentation/AttractRider.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace game {

void AttractRider::onFrame() {
    distance += speed * time().deltaTime;
    const engine::RoutePoint p = route->getRoutePoint(distance);
    object().setPosition(p.position + engine::Vec3(0, height, 0));
    // A zero direction gives no heading, so the object keeps its last rotation.
    if (glm::length(p.direction) > 0) object().setRotation(engine::lookRotation(p.direction));
}

void AttractCamera::onFrame() {
    angle += degreesPerSecond * time().deltaTime;
    const engine::Vec3 c = target->position();
    const float a = angle * engine::kDeg2Rad;
    // Angle 0 puts the eye on the target's +Z side, 90 on its +X side. With radius 12 and height 5
    // it stays 13 from the target.
    const engine::Vec3 eye = c + engine::Vec3(std::sin(a) * radius, height, std::cos(a) * radius);
    object().setPosition(eye);
    object().setRotation(engine::lookRotation(c - eye));
}

void AttractRider::describe(engine::TypeBuilder<AttractRider>& b) {
    b.field("route", &AttractRider::route)
        .field("speed", &AttractRider::speed)
        .field("height", &AttractRider::height)
        .field("distance", &AttractRider::distance);
}

void AttractCamera::describe(engine::TypeBuilder<AttractCamera>& b) {
    b.field("target", &AttractCamera::target)
        .field("radius", &AttractCamera::radius)
        .field("height", &AttractCamera::height)
        .field("degreesPerSecond", &AttractCamera::degreesPerSecond)
        .field("angle", &AttractCamera::angle);
}

}  // namespace game
