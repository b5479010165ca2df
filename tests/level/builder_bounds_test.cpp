// The builders that turn a few numbers of a scene into meshes stay bounded whatever the numbers:
// a far route, a huge grid or a tiny spacing costs no more than the largest level would.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/harness.h"
#include "level/CityBuilder.h"
#include "platform/core/object.h"
#include "platform/world/road_builder.h"
#include "platform/world/terrain_builder.h"

namespace {

const char* kGround = R"({"name":"t","objects":[
    {"name":"Route","children":[{"name":"A","position":[0,0,0]},{"name":"B","position":[60,0,0]},{"name":"C","position":[0,0,60]}]},
    {"name":"Road","components":[{"type":"RoadBuilder","route":"Route","collider":false}]},
    {"name":"Ground","components":[{"type":"TerrainBuilder","road":"Route","size":200,"resolution":32,"collider":false}]},
    {"name":"City","components":[{"type":"CityBuilder","blocksX":1,"blocksZ":1}]}]})";

}  // namespace

// A waypoint 4,295 km out (once minutes of work and gigabytes for the terrain's road index).
TEST(BuilderBounds, AFarWaypointCostsTheTerrainAndTheRoadNoMore) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kGround));
    h.obj("B")->setLocalPosition(engine::Vec3(4294967296.0f, 0, 0));
    auto* ground = h.comp<engine::TerrainBuilder>("Ground");
    ground->build();
    ASSERT_EQ(ground->heights().size(), 33u * 33u);
    for (float y : ground->heights()) ASSERT_TRUE(std::isfinite(y));
    auto* road = h.comp<engine::RoadBuilder>("Road");
    road->build();
    EXPECT_LE(road->centreLine().size(), 200000u + 3u);
    EXPECT_GE(road->centreLine().size(), 3u);
}

TEST(BuilderBounds, TheCityGridAndItsLampsAreHeldToALevelsSize) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kGround));
    auto* city = h.comp<game::CityBuilder>("City");
    city->blocksX = city->blocksZ = 1000000;
    city->lightSpacing = 1e-6f;
    city->blockSize = 1e30f;
    city->build();
    EXPECT_EQ(city->blocksX, 16);
    EXPECT_EQ(city->blockSize, 100);
    EXPECT_EQ(city->lightSpacing, 10);
    EXPECT_LE(city->buildingCount(), 16 * 16 * 4);
    EXPECT_LE(city->lampCount(), 2 * 17 * 16 * (150 / 10 + 1));
}
