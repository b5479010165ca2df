// Level indicators: the progress gauge, the statistics panel and the overlay arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness/physics_harness.h"
#include "level/PlaceSign.h"
#include "level/ProgressRadialBehaviour.h"
#include "level/Strzalkaui.h"
#include "level/WaypointProgressTracker.h"
#include "level_fixture.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"

using namespace leveltest;

namespace {

// A rider with a progress tracker and a gauge that reads it. The tests write postep on the tracker
// themselves instead of driving the rider along the route.
class Gauge : public ::testing::Test {
protected:
    // The two flags set whether the markers are already active when the scene loads. The first
    // frame runs in here, so what a test changes after start is first seen by the gauge on its
    // second frame.
    void start(bool nextlap = false, bool endoftime = false) {
        ASSERT_TRUE(h.load(
            scene({object("Route", R"({"type":"Route","points":[[0,0,0],[0,0,100],[10,0,0]]})"), label("Km"),
                   object("Rider", R"({"type":"WaypointProgressTracker","circuit":"Route","TimerowyText":"Km","Miasto":true})",
                          R"("tag":"Player")"),
                   object("NextLap", "", std::string(R"("active":)") + (nextlap ? "true" : "false")),
                   object("EndOfTime", "", std::string(R"("active":)") + (endoftime ? "true" : "false")), label("Percent"),
                   object("Gauge", R"({"type":"Image","fillMethod":"Radial360"},{"type":"ProgressRadialBehaviour",)"
                                   R"("m_AttachedText":"Percent","nextlap":"NextLap","endoftime":"EndOfTime","ProgressSpeed":100})")})));
        h.frame();
        tracker = h.comp<game::WaypointProgressTracker>("Rider");
    }
    testkit::Harness h;
    game::WaypointProgressTracker* tracker = nullptr;
};

// One case: the progress given to the tracker, and the fill and text the gauge must show for it.
struct Fill {
    float postep;
    float fill;
    const char* percent;
};
class GaugeFill : public Gauge, public ::testing::WithParamInterface<Fill> {};

TEST_P(GaugeFill, ShowsAQuarterOfTheProgressAsFillAndPercentage) {
    start();
    EXPECT_EQ(text(h, "Percent"), "0 %");
    tracker->postep = GetParam().postep;
    // At a speed of 100 per second a single frame covers more than the whole range from 0 to 1, so
    // the gauge has arrived and the speed plays no part in the result.
    h.frame(3);
    EXPECT_FLOAT_EQ(h.comp<engine::Image>("Gauge")->fillAmount(), GetParam().fill);
    EXPECT_EQ(text(h, "Percent"), GetParam().percent);
}

// The fill is postep / 4, held at 1: 2 gives 0.5, 1.48 gives 0.37, and 6 would give 1.5 but stays
// at a full circle and 100 %.
INSTANTIATE_TEST_SUITE_P(Progress, GaugeFill,
                         ::testing::Values(Fill{2, 0.5f, "50 %"}, Fill{4, 1, "100 %"}, Fill{6, 1, "100 %"}, Fill{1.48f, 0.37f, "37 %"}));

TEST_F(Gauge, MovesTowardTheValueAtItsSpeed) {
    start();
    // Slowed down after start, since the scene's own speed would reach the target in one frame.
    // The target is 4 / 4 = 1, and 0.5 s at 0.6 comes to 0.3, so the gauge is caught on its way.
    h.comp<game::ProgressRadialBehaviour>("Gauge")->ProgressSpeed = 0.6f;
    tracker->postep = 4;
    h.frame(30);  // 0.5 s at 0.6 per second
    EXPECT_NEAR(h.comp<engine::Image>("Gauge")->fillAmount(), 0.3f, 1e-4);
}

// Which markers are active from the load, and the total distance expected in the store afterwards.
struct Markers {
    bool nextlap, endoftime;
    float stored;
};
class GaugeDistance : public Gauge, public ::testing::WithParamInterface<Markers> {};

TEST_P(GaugeDistance, AddsTheScenesDistanceOnceWhenAMarkerShows) {
    h.store().setFloat("przejechaneflofull", 1.5f);
    start(GetParam().nextlap, GetParam().endoftime);
    // Set after the first frame. If the gauge added the distance late, or again, with the markers
    // up, the total would become 1.5 + 2 = 3.5 instead of staying at 1.5.
    h.comp<game::WaypointProgressTracker>("Rider")->postep = 2;
    h.frame(10);
    EXPECT_FLOAT_EQ(h.store().getFloat("przejechaneflofull"), GetParam().stored);
}

// The first frame already saw the markers, with a progress of 0; so a marker present from the
// start adds nothing, and one shown later adds the progress of that frame.
INSTANTIATE_TEST_SUITE_P(Markers, GaugeDistance, ::testing::Values(Markers{false, false, 1.5f}, Markers{true, true, 1.5f}));

TEST_F(Gauge, BothMarkersAddTheDistanceOnlyOnce) {
    h.store().setFloat("przejechaneflofull", 1.5f);
    start();
    tracker->postep = 2;
    // This frame runs with both markers still hidden, so the gauge sees them appear while the
    // progress is already 2.
    h.frame();
    setActive(h, "NextLap", true);
    setActive(h, "EndOfTime", true);
    h.frame(5);
    // A later change must not count. The total is 1.5 + 2 = 3.5; one addition for each marker
    // would give 5.5, and adding the new progress as well would give 6.5.
    tracker->postep = 3;
    h.frame(5);
    EXPECT_FLOAT_EQ(h.store().getFloat("przejechaneflofull"), 3.5f);
}

struct Stats {
    float kalorie, km;
    const char* calories;
    const char* distance;
};
class StatsPanel : public ::testing::TestWithParam<Stats> {};

TEST_P(StatsPanel, ShowsTheStoredTotalsWithOneDecimal) {
    testkit::Harness h;
    // The totals are stored before the load, so they are in place at whatever point of its start
    // the panel reads them.
    h.store().setFloat("kalorie", GetParam().kalorie);
    h.store().setFloat("przejechaneflofull", GetParam().km);
    ASSERT_TRUE(
        h.load(scene({label("Cal"), label("Dist"), object("Stats", R"({"type":"YourStats","kaloriet":"Cal","przejechanet":"Dist"})")})));
    h.frame();
    EXPECT_EQ(text(h, "Cal"), GetParam().calories);
    EXPECT_EQ(text(h, "Dist"), GetParam().distance);
}

// The zero case checks that the decimal is kept for whole numbers, and 123.46 checks that the text
// is rounded to 123.5 and not cut to 123.4.
INSTANTIATE_TEST_SUITE_P(Totals, StatsPanel,
                         ::testing::Values(Stats{0, 0, "0.0 CALORIES BURNED", "0.0KM DISTANCE TRAVELLED"},
                                           Stats{123.46f, 4.5f, "123.5 CALORIES BURNED", "4.5KM DISTANCE TRAVELLED"}));

// Stands in for the real overlay and draws nothing. It records the calls that the tests ask about,
// on a screen of fixed size, 1280 by 720.
class RecordingOverlay : public engine::Overlay {
public:
    // Answers repaint(), so a test can choose whether a call to onOverlay counts as the pass that
    // draws.
    bool paint = true;
    std::vector<float> rotations;
    std::vector<engine::Vec2> pivots;
    int textures = 0;
    int labels = 0;
    bool repaint() const override { return paint; }
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }
    void label(const engine::Rect&, std::string_view, const engine::TextStyle&) override { ++labels; }
    bool button(const engine::Rect&, std::string_view) override { return false; }
    void texture(const engine::Rect&, const engine::TextureRef&) override { ++textures; }
    // Both lists grow together, so the same index gives the angle and the pivot of one call.
    void pushRotation(float degrees, const engine::Vec2& pivot) override {
        rotations.push_back(degrees);
        pivots.push_back(pivot);
    }
    void popRotation() override {}
};

// A target's position in the world and the angle in degrees at which the arrow must be turned for
// it.
struct Aim {
    engine::Vec3 target;
    float degrees;
};
class OverlayArrow : public ::testing::TestWithParam<Aim> {};

TEST_P(OverlayArrow, PointsThePicturesXAxisAtTheTargetOnlyInTheRepaintPass) {
    testkit::Harness h;
    const engine::Vec3 t = GetParam().target;
    ASSERT_TRUE(h.load(
        scene({object("Cam", R"({"type":"Camera"})"),
               object("Goal", "", "\"position\":[" + std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z) + "]"),
               object("Arrow", R"({"type":"Strzalkaui","target":"Goal","pivot":[640,360]})")})));
    h.frame();
    auto* arrow = h.comp<game::Strzalkaui>("Arrow");
    RecordingOverlay o;
    // The pass without painting comes first and on the same recorder. Since it must leave nothing
    // behind, the single rotation and texture expected later belong to the painting pass.
    o.paint = false;
    arrow->onOverlay(o);
    EXPECT_EQ(o.textures, 0);
    EXPECT_TRUE(o.rotations.empty());
    o.paint = true;
    arrow->onOverlay(o);
    ASSERT_EQ(o.rotations.size(), 1u);
    // The remainder takes whole turns out of the difference, so -180 passes where 180 is expected:
    // -360 becomes 0.
    EXPECT_NEAR(std::remainder(o.rotations[0] - GetParam().degrees, 360.0f), 0, 0.5f);
    EXPECT_EQ(o.pivots[0], engine::Vec2(640, 360));
    EXPECT_EQ(o.textures, 1);
}

// The overlay counts y downwards: a target above the middle of the view is at -90 degrees.
INSTANTIATE_TEST_SUITE_P(Targets, OverlayArrow,
                         ::testing::Values(Aim{{5, 0, 10}, 0}, Aim{{0, 5, 10}, -90}, Aim{{-5, 0, 10}, 180}, Aim{{0, -5, 10}, 90}));

struct SignView {
    const char* between;  // what stands between the camera and the sign
    bool shown;
};
class CitySign : public ::testing::TestWithParam<SignView> {};

// A sign is not read through a building; a moving body in the way (the rider) does not hide it.
TEST_P(CitySign, ShowsUnlessABuildingStandsInTheWay) {
    // Needs the harness with physics, because whether the sign shows depends on the colliders
    // standing in the line of sight.
    testkit::PhysicsHarness h;
    const std::string wall = GetParam().between;
    std::vector<std::string> objects = {
        object("Cam", R"({"type":"Camera"})", R"("position":[0,2,0])"),
        object("Shop", R"({"type":"BoxCollider","size":[3,3,3]},{"type":"PlaceSign","text":"BIKES","height":4})",
               R"("position":[0,0,30])")};
    // The box stands halfway between the camera at z = 0 and the sign at z = 30. It reaches from y
    // = -2 to y = 8, so it covers the line from the camera at height 2 to the sign.
    if (wall == "building") objects.push_back(object("Building", R"({"type":"BoxCollider","size":[10,10,1]})", R"("position":[0,3,15])"));
    // The same box in the same place as the building, with a RigidBody added. The body is thus the
    // one difference that can keep the sign visible.
    if (wall == "rider")
        objects.push_back(object("Rider", R"({"type":"RigidBody","isKinematic":true},{"type":"BoxCollider","size":[10,10,1]})",
                                 R"("position":[0,3,15])"));
    ASSERT_TRUE(h.load(scene(objects)));
    h.frame();
    RecordingOverlay o;
    h.comp<game::PlaceSign>("Shop")->onOverlay(o);
    // Any number of labels counts as shown, so the test does not depend on how many calls the sign
    // uses to draw its text.
    EXPECT_EQ(o.labels > 0, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Views, CitySign,
                         ::testing::Values(SignView{"nothing", true}, SignView{"building", false}, SignView{"rider", true}));

}  // namespace
