// The world builders: the road along a route and the terrain around it, meshes and colliders.
#include "platform/core/registry.h"
#include "platform/register_platform.h"
#include "platform/world/road_builder.h"
#include "platform/world/terrain_builder.h"

namespace engine {

void registerWorld() {
    auto& r = Registry::global();
    r.add<RoadBuilder>("RoadBuilder")
        .field("route", &RoadBuilder::route)
        .field("width", &RoadBuilder::width)
        .field("texture", &RoadBuilder::texture)
        .field("metresPerTile", &RoadBuilder::metresPerTile)
        .field("spacing", &RoadBuilder::spacing)
        .field("banking", &RoadBuilder::banking)
        .field("kerbs", &RoadBuilder::kerbs)
        .field("kerbWidth", &RoadBuilder::kerbWidth)
        .field("lift", &RoadBuilder::lift)
        .field("collider", &RoadBuilder::collider)
        .field("points", &RoadBuilder::points);
    r.add<TerrainBuilder>("TerrainBuilder")
        .field("size", &TerrainBuilder::size)
        .field("height", &TerrainBuilder::height)
        .field("resolution", &TerrainBuilder::resolution)
        .field("seed", &TerrainBuilder::seed)
        .field("noiseScale", &TerrainBuilder::noiseScale)
        .field("road", &TerrainBuilder::road)
        .field("flattenWidth", &TerrainBuilder::flattenWidth)
        .field("blendWidth", &TerrainBuilder::blendWidth)
        .field("texture", &TerrainBuilder::texture)
        .field("layers", &TerrainBuilder::layers)
        .field("grassColor", &TerrainBuilder::grassColor)
        .field("dirtColor", &TerrainBuilder::dirtColor)
        .field("rockColor", &TerrainBuilder::rockColor)
        .field("hole", &TerrainBuilder::hole)
        .field("rise", &TerrainBuilder::rise)
        .field("metresPerTile", &TerrainBuilder::metresPerTile)
        .field("collider", &TerrainBuilder::collider);
}

}  // namespace engine
