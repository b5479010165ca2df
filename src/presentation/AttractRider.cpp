/*
 * Moves two kinds of object once a frame: the rider adds to a distance and takes its place on the
 * route from it, the camera adds to an angle and takes its place round the target from that.
 */
#include "presentation/AttractRider.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/time.h"

namespace game {

void AttractRider::onFrame() {
    distance += speed * time().deltaTime;
    const engine::RoutePoint p = route->getRoutePoint(distance);
    object().setPosition(p.position + engine::Vec3(0, height, 0));
    // A zero direction gives no heading, so the last rotation stays.
    if (glm::length(p.direction) > 0) object().setRotation(engine::lookRotation(p.direction));
}

void AttractCamera::onFrame() {
    angle += degreesPerSecond * time().deltaTime;
    const engine::Vec3 c = target->position();
    const float a = angle * engine::kDeg2Rad;
    // Angle 0 puts the eye on the target's +Z side, 90 on its +X side.
    const engine::Vec3 eye = c + engine::Vec3(std::sin(a) * radius, height, std::cos(a) * radius);
    object().setPosition(eye);
    object().setRotation(engine::lookRotation(c - eye));
}

}  // namespace game
