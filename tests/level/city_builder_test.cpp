// The city builder: the same seed builds the same city, a handful of draw ranges for the whole
// grid, colliders for what stands, and street lamps that follow the day.
#include <gtest/gtest.h>

#include "level/CityBuilder.h"
#include "level/StreetLamps.h"
#include "level_fixture.h"
#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/render/light.h"
#include "presentation/LightingManager.h"

using namespace leveltest;

namespace {

// Only the seed and the hour vary between tests. The preset's colours are the same at keys 0 and
// 1, so two cities loaded for different hours differ in the clock and not in the preset.
std::string city(int seed, float timeOfDay) {
    const std::string builder = R"({"type":"CityBuilder","blocksX":3,"blocksZ":2,"seed":)" + std::to_string(seed) +
                                R"(,"parks":[1,0],"square":[2,1],"alleys":[0,1,0],"lightSpacing":30,)"
                                R"("buildingColours":[0.8,0.7,0.6,0.5,0.6,0.7]},{"type":"StreetLamps","oswietlenie":"Day"})";
    return scene({object("Sun", R"({"type":"Light","lightType":"Directional"})"),
                  object("Preset", R"({"type":"LightingPreset","AmbientColor":[[0,0.2,0.2,0.3],[1,0.2,0.2,0.3]],)"
                                   R"("DirectionalColor":[[0,1,1,1],[1,1,1,1]],"FogColor":[[0,0.5,0.5,0.5],[1,0.5,0.5,0.5]]})"),
                  object("Day", R"({"type":"LightingManager","Preset":"Preset","DirectionalLight":"Sun","TimeOfDay":)" +
                                    std::to_string(timeOfDay) + "}"),
                  object("City", builder)});
}

// Looks at the direct children of City only, because the lamps' Light components sit on objects
// placed there. A light that exists but is disabled is not counted, so 0 can mean lamps that are
// off as well as no lamps.
int lampsOn(testkit::Harness& h) {
    int on = 0;
    for (engine::SceneObject* c : h.obj("City")->children())
        if (auto* l = c->getComponent<engine::Light>(); l && l->enabled()) ++on;
    return on;
}

TEST(CityBuilder, TheSameSeedBuildsTheSameCityInAFewDrawRanges) {
    testkit::Harness a, b, c;
    ASSERT_TRUE(a.load(city(5, 12)));
    ASSERT_TRUE(b.load(city(5, 12)));
    ASSERT_TRUE(c.load(city(6, 12)));
    // The three results stay held in pa, pb and pc while the references below point into them, and
    // the assertion must come before they are dereferenced.
    const auto pa = a.comp<game::CityBuilder>("City")->meshData();
    const auto pb = b.comp<game::CityBuilder>("City")->meshData();
    const auto pc = c.comp<game::CityBuilder>("City")->meshData();
    ASSERT_TRUE(pa && pb && pc);
    const auto &ma = *pa, &mb = *pb, &mc = *pc;
    EXPECT_EQ(ma.positions, mb.positions);
    // Without this second seed, a builder that ignored its seed would still pass the comparison
    // above.
    EXPECT_NE(ma.positions, mc.positions);
    EXPECT_LE(ma.submeshes.size(), 6u);
    EXPECT_EQ(ma.colors.size(), ma.positions.size());
}

TEST(CityBuilder, EveryBuildingStandsOnAColliderAndThePaveIsOneFlatFloor) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(city(5, 12)));
    auto* cb = h.comp<game::CityBuilder>("City");
    // Six blocks: one park and one square have no buildings; an alley block keeps four lots.
    EXPECT_EQ(cb->buildingCount(), 4 * 4);
    // Counted from the scene rather than from the builder, so the builder's own total is checked
    // against objects that exist. A building needs both the name and a BoxCollider to count.
    int buildings = 0, ground = 0;
    for (engine::SceneObject* c : h.obj("City")->children()) {
        if (c->name() == "Budynek" && c->getComponent<engine::BoxCollider>()) ++buildings;
        if (c->name() == "CityGround") ++ground;
    }
    EXPECT_EQ(buildings, cb->buildingCount());
    EXPECT_EQ(ground, 1);
    EXPECT_GT(cb->lampCount(), 0);
}

TEST(CityBuilder, StreetLampsShineFromDuskToDawnOnly) {
    testkit::Harness day, night;
    ASSERT_TRUE(day.load(city(5, 12)));
    ASSERT_TRUE(night.load(city(5, 22)));
    day.frame(2);
    night.frame(2);
    const int lamps = day.comp<game::CityBuilder>("City")->lampCount();
    EXPECT_EQ(lampsOn(day), 0);
    EXPECT_EQ(lampsOn(night), lamps);
    // 05:59 plus a little over an hour of game time (12.5 s an hour) brings the morning.
    night.comp<game::LightingManager>("Day")->TimeOfDay = 5.9f;
    night.frame();
    EXPECT_EQ(lampsOn(night), lamps);
    // At the rate given above, two seconds are 2 / 12.5 = 0.16 of an hour, so the clock moves from
    // 5.9 to about 6.06. The lamps were still lit one frame after 5.9, which places the switch-off
    // between the two.
    night.seconds(2);
    EXPECT_EQ(lampsOn(night), 0);
}

}  // namespace
