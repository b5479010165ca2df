/*
 * Enters two component types in the global Registry, each under a string that matches its class
 * name.
 */
#include "platform/world/register_world.h"

#include "platform/core/registry.h"
#include "platform/world/road_builder.h"
#include "platform/world/terrain_builder.h"

namespace engine {

void registerWorld() {
    auto& r = Registry::global();
    r.add<RoadBuilder>("RoadBuilder");
    r.add<TerrainBuilder>("TerrainBuilder");
}

}  // namespace engine
