/*
 * Adds the Route component type to the global registry as "Route".
 */
#include "platform/route/register_route.h"

#include "platform/core/registry.h"
#include "platform/route/route.h"

namespace engine {

void registerRoute() { Registry::global().add<Route>("Route"); }

}  // namespace engine
