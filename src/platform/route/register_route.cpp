/*
 * Exposes the route's waypoint objects, bare points and smoothing flag to the registry under the
 * names used in scene data.
 */
#include "platform/register_platform.h"
#include "platform/core/registry.h"
#include "platform/route/route.h"

namespace engine {

void registerRoute() {
    Registry::global()
        .add<Route>("Route")
        .field("waypoints", &Route::waypointObjects)
        .field("points", &Route::points)
        .field("smoothRoute", &Route::smoothRoute);
}

}  // namespace engine
