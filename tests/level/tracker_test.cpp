// Route progress: the lead of the progress point, the 145-unit threshold, point-to-point
// waypoints, and the distance checks that clear the checkpoints by the progress.
#include <gtest/gtest.h>

#include "level/Przejechanadrogacheck.h"
#include "level/WaypointProgressTracker.h"
#include "level_fixture.h"
#include "platform/core/engine.h"

using namespace leveltest;

namespace {

// A long straight route along +z; the closing segment comes back at x = 40.
const std::string kRoute = object("Route", R"({"type":"Route","smoothRoute":false,"points":[[0,0,0],[0,0,1000],[40,0,1000],[40,0,0]]})");

// Both arguments are raw JSON text: trackerFields holds extra members without a leading comma, and
// position is an array such as "[2,0,0]". The comma is added here when there are fields, so an
// empty string still gives valid JSON. The scene must also hold the "Route" and "Km" objects named
// here.
std::string rider(const std::string& trackerFields, const std::string& position) {
    return object("Rider",
                  R"({"type":"WaypointProgressTracker","circuit":"Route","TimerowyText":"Km")" +
                      (trackerFields.empty() ? "" : "," + trackerFields) + "}",
                  R"("tag":"Player","position":)" + position);
}

TEST(Tracker, StandingRiderIsLedUntilThePointIs33UnitsAhead) {
    testkit::Harness h;
    // The 2 units to the side get the progress going: a step is half the distance to the point, so
    // a rider exactly on the point would give steps of zero.
    ASSERT_TRUE(h.load(scene({kRoute, label("Km"), rider("", "[2,0,0]")})));
    h.frame(600);
    auto* t = h.comp<game::WaypointProgressTracker>("Rider");
    const float settled = t->progressDistance;
    EXPECT_GE(settled, 33);
    // Just below a lead of 33 the point is about 33.06 away from this rider, so the final step
    // adds about 16.5 and the distance stays under 50.
    EXPECT_LT(settled, 33 + 17);  // the last step adds half the distance to the point
    h.frame(60);
    EXPECT_FLOAT_EQ(t->progressDistance, settled);
    // The settled distance is far below 145, so the progress and the label still read zero
    // although the point has moved.
    EXPECT_FLOAT_EQ(t->postep, 0);
    EXPECT_EQ(text(h, "Km"), "0.0 km");
    EXPECT_NE(h.engine().findAny("Rider Waypoint Target"), nullptr);
}

TEST(Tracker, RiderToTheSideAdvancesByHalfTheDistanceToThePoint) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(scene({kRoute, label("Km"), rider("", "[30,0,0]")})));
    h.frame();
    auto* t = h.comp<game::WaypointProgressTracker>("Rider");
    EXPECT_FLOAT_EQ(t->progressDistance, 15);
    h.frame();
    // The point already lies sqrt(30² + 15²) = 33.5 units away here and still moves on by 16.8.
    // The lead of 33 therefore can't be the straight-line distance; the sideways part must not
    // count towards it.
    EXPECT_NEAR(t->progressDistance, 15 + 0.5f * std::sqrt(30.0f * 30 + 15 * 15), 1e-3);
}

// One row: the route distance put into the tracker, then the progress and the label text it must
// produce.
struct Threshold {
    float distance;
    float postep;
    const char* shown;
};
class TrackerThreshold : public ::testing::TestWithParam<Threshold> {};

// The threshold is a gate and is not subtracted: with the divisor at 100, a distance of 145 gives
// 0 while 146 gives 1.46, not 0.01. The label rounds to one decimal, hence "1.5 km".
TEST_P(TrackerThreshold, ProgressIsZeroUpTo145UnitsThenTheDistanceOverTheDivisor) {
    testkit::Harness h;
    // The rider stays at the start: every tested point leads by more than 33, so the distance stays as set.
    ASSERT_TRUE(h.load(scene({kRoute, label("Km"), rider(R"("dzielnikprogres":100)", "[0,0,0]")})));
    h.frame();
    auto* t = h.comp<game::WaypointProgressTracker>("Rider");
    t->progressDistance = GetParam().distance;
    h.frame(2);
    EXPECT_FLOAT_EQ(t->progressDistance, GetParam().distance);
    EXPECT_FLOAT_EQ(t->postep, GetParam().postep);
    EXPECT_EQ(text(h, "Km"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Distances, TrackerThreshold,
                         ::testing::Values(Threshold{144.9f, 0, "0.0 km"}, Threshold{145, 0, "0.0 km"}, Threshold{146, 1.46f, "1.5 km"},
                                           Threshold{250, 2.5f, "2.5 km"}));

TEST(Tracker, PointToPointTakesTheNextWaypointAndWraps) {
    testkit::Harness h;
    ASSERT_TRUE(
        h.load(scene({object("W0", "", R"("position":[0,0,0])"), object("W1", "", R"("position":[0,0,50])"),
                      object("W2", "", R"("position":[30,0,50])"), object("Route", R"({"type":"Route","waypoints":["W0","W1","W2"]})"),
                      label("Km"), rider(R"("progressStyle":"PointToPoint")", "[0,0,0]")})));
    auto* t = h.comp<game::WaypointProgressTracker>("Rider");
    engine::SceneObject* r = h.obj("Rider");
    std::vector<int> seen;
    // The rider is put on each waypoint in turn, one frame apiece. Reaching the current one moves
    // progressNum on, so W0 gives 1, W1 gives 2, W2 wraps to 0 and the second visit to W0 gives 1
    // again.
    for (const char* w : {"W0", "W1", "W2", "W0"}) {
        r->setPosition(h.obj(w)->position());
        h.frame();
        seen.push_back(t->progressNum);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // The target already stands on the newly chosen waypoint in the frame that reached the
    // previous one.
    EXPECT_EQ(t->target->position(), h.obj("W1")->position());
}

// The tests drive the checks by writing the tracker's postep directly instead of riding the route.
// The three checkpoints have thresholds 1, 2 and 3, and the banner starts hidden, so seeing it
// active proves that a check raised it.
class DistanceChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests don't meet the
        // null pointers below after a failed load.
        ASSERT_TRUE(h.load(scene({kRoute, label("Km"), rider(R"("Miasto":true)", "[0,0,0]"), object("CP1"), object("CP2"), object("CP3"),
                                  object("Banner", "", R"("active":false)"),
                                  object("Checks", R"({"type":"Przejechanadrogacheck","checkpoint1":"CP1","checkpoint2":"CP2",)"
                                                   R"("checkpoint3":"CP3","warunek1":1,"warunek2":2,"warunek3":3,"check1":"Banner"})")})));
        h.frame();
        tracker = h.comp<game::WaypointProgressTracker>("Rider");
        checks = h.comp<game::Przejechanadrogacheck>("Checks");
    }
    testkit::Harness h;
    game::WaypointProgressTracker* tracker = nullptr;
    game::Przejechanadrogacheck* checks = nullptr;
};

// The comparison is strict: 1 leaves CP1 standing even after three frames. A jump to 2.5 passes
// the thresholds 1 and 2 within one frame and leaves CP3, whose threshold is 3.
TEST_F(DistanceChecks, AThresholdItselfClearsNothingAndOneJumpClearsSeveral) {
    tracker->postep = 1;
    h.frame(3);
    EXPECT_TRUE(active(h, "CP1"));
    EXPECT_FALSE(active(h, "Banner"));
    tracker->postep = 2.5f;
    h.frame();
    EXPECT_FALSE(active(h, "CP1"));
    EXPECT_FALSE(active(h, "CP2"));
    EXPECT_TRUE(active(h, "CP3"));
}

TEST_F(DistanceChecks, AFrozenGameKeepsOneBannerTimerPerCheckpoint) {
    tracker->postep = 3.5f;
    h.frame();
    h.engine().time().timeScale = 0;  // the win panel
    h.seconds(60);
    // With the time scale at zero the one-second timers can't run out. Starting another one per
    // frame would push the count far beyond three during these 60 seconds.
    EXPECT_LE(checks->runningSequences(), 3);
    h.engine().time().timeScale = 1;
    h.seconds(1.1);
    EXPECT_EQ(checks->runningSequences(), 0);
    EXPECT_FALSE(active(h, "Banner"));
    EXPECT_FLOAT_EQ(checks->rutyna2, 1);
}

TEST_F(DistanceChecks, BannerFlashesForOneSecondForTheFirstTwoOnly) {
    tracker->postep = 1.5f;
    h.frame();
    EXPECT_TRUE(active(h, "Banner"));
    h.seconds(0.9);
    EXPECT_TRUE(active(h, "Banner"));
    h.seconds(0.2);
    EXPECT_FALSE(active(h, "Banner"));
    EXPECT_FLOAT_EQ(checks->rutyna, 1);
    // The progress still exceeds the first threshold here, so this extra second shows that the
    // banner isn't raised again for a checkpoint already cleared.
    h.seconds(1);
    EXPECT_FALSE(active(h, "Banner"));
    EXPECT_EQ(checks->runningSequences(), 0);

    tracker->postep = 3.5f;
    h.frame();
    EXPECT_TRUE(active(h, "Banner"));  // checkpoint 2's banner
    h.seconds(1.2);
    EXPECT_FALSE(active(h, "Banner"));
    EXPECT_FLOAT_EQ(checks->rutyna2, 1);
}

}  // namespace
