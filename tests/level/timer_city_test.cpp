// City mode of the level clock: the held clock, the first track's set-up, award texts and the
// per-track win test.
#include <gtest/gtest.h>

#include "level/Timer.h"
#include "level/WaypointProgressTracker.h"
#include "level_fixture.h"
#include "platform/core/engine.h"
#include "platform/route/route.h"

using namespace leveltest;

namespace {

// Writes the Timer's city fields with values that grow with the track number, so a value taken
// from the wrong track shows. Track 2, for example, gets 2 minutes 20 seconds, route R2, dzielnik
// 200, award 20 and gate B2. The result goes to clockObjects() as its extra fields.
std::string cityFields(float minutes, float seconds) {
    std::string f = R"("Miasto":true,"BlokadaOdejmowaniaMiasto":true,"AwardText":"Award","Minutes":)" + std::to_string(minutes) +
                    R"(,"Seconds":)" + std::to_string(seconds);
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        f += ",\"Track" + s + "Minutes\":" + s + ",\"Track" + s + "Seconds\":" + std::to_string(10 * n) + ",\"Track" + s + "circuit\":\"R" +
             s + "\",\"Track" + s + "dzielnik\":" + std::to_string(100 * n) + ",\"Track" + s + "Start\":\"T" + s + "S\",\"Track" + s +
             "Finish\":\"T" + s + "F\",\"WygranaTrack" + s + "\":" + std::to_string(10 * n);
        // Track 1 has no gate. cityObjects() leaves out B1 under the same condition, and the two
        // must agree.
        if (n > 1) f += ",\"Track" + s + "Blokada\":\"B" + s + "\"";
    }
    return f;
}

// Adds the objects that the fields from cityFields() name: a route, a start and a finish per
// track, and the gates. A track counts as started or finished once its start or finish object is
// inactive, so tests play a ride by switching these off.
std::vector<std::string> cityObjects(float minutes, float seconds) {
    std::vector<std::string> o = clockObjects(cityFields(minutes, seconds));
    o.push_back(object("GuideArrow", "", R"("tag":"Arrow")"));
    o.push_back(label("Award"));
    o.push_back(label("Km"));
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        o.push_back(object("R" + s, R"({"type":"Route","points":[[0,0,0],[0,0,)" + std::to_string(100 * n) + R"(],[20,0,50]]})"));
        o.push_back(object("T" + s + "S"));
        o.push_back(object("T" + s + "F"));
        if (n > 1) o.push_back(object("B" + s));
    }
    // The tracker begins on R1 with its own Miasto flag set, so a test can see a started track
    // change both.
    o.push_back(object("Rider", R"({"type":"WaypointProgressTracker","Miasto":true,"circuit":"R1","TimerowyText":"Km"})",
                       R"("tag":"Player","position":[3,0,0])"));
    return o;
}

class City : public ::testing::Test {
protected:
    // Stops half a second after the first frame, between two ticks, so that later whole seconds
    // hold whole ticks. Store values that the clock reads at scene start must be set before this
    // call.
    void start(float minutes, float seconds, int buildIndex = 5) {
        ASSERT_TRUE(h.load(scene(cityObjects(minutes, seconds), "Kasmo rowerPoziom5"), buildIndex));
        h.frame();
        h.seconds(0.5);
        timer = h.comp<game::Timer>("Clock");
        tracker = h.comp<game::WaypointProgressTracker>("Rider");
    }
    testkit::Harness h;
    FakeServices services{h.engine()};
    game::Timer* timer = nullptr;
    game::WaypointProgressTracker* tracker = nullptr;
};

TEST_F(City, ClockStandsUntilATrackStarts) {
    start(3, 0);
    // A running clock would show 2:56 by now.
    h.seconds(4);
    EXPECT_EQ(text(h, "TimerText"), "3:00");  // the roll-over's 2 minutes 60 seconds
    EXPECT_FALSE(active(h, "GuideArrow"));
    EXPECT_TRUE(tracker->Miasto);
}

TEST_F(City, FirstStartedTrackSetsTheVisitsBudgetAndRoute) {
    h.store().setInt("FreeTime", 30);
    start(3, 0);
    // Switching off T2S starts track 2. Its own 2:20 replaces the 3:00 of the scene, and the
    // stored 30 free seconds come on top, which gives 2:50. The free time is used up by this and
    // reads 0 afterwards.
    setActive(h, "T2S", false);
    h.frame(2);  // the arrow follows the set-up one frame later
    EXPECT_FLOAT_EQ(timer->Minutes, 2);
    EXPECT_FLOAT_EQ(timer->Seconds, 20 + 30);
    EXPECT_EQ(h.store().getInt("FreeTime"), 0);
    EXPECT_EQ(tracker->circuit.get(), h.comp<engine::Route>("R2"));
    EXPECT_FLOAT_EQ(tracker->dzielnikprogres, 200);
    EXPECT_FALSE(tracker->Miasto);
    EXPECT_TRUE(active(h, "GuideArrow"));
    EXPECT_EQ(text(h, "Award"), "AWARD \n 100");

    // The first track also releases the held clock, so two ticks take 50 seconds to 48.
    h.seconds(2);
    EXPECT_FLOAT_EQ(timer->Seconds, 48);

    // A second started track changes only the award text. Budget and route stay with track 2, or a
    // rider could refill the clock by starting another track.
    setActive(h, "T3S", false);
    h.frame();
    EXPECT_EQ(text(h, "Award"), "AWARD \n 150");
    EXPECT_FLOAT_EQ(timer->Minutes, 2);
    EXPECT_FLOAT_EQ(timer->Seconds, 48);
    EXPECT_EQ(tracker->circuit.get(), h.comp<engine::Route>("R2"));
}

// The objects a case switches off, and the coins that should have been paid in total.
struct Finish {
    std::vector<std::string> cleared;
    int coins;
};
class CityWin : public City, public ::testing::WithParamInterface<Finish> {};

TEST_P(CityWin, PaysEveryTrackWhoseStartAndFinishAreReached) {
    start(3, 0, 2);  // even at a level-2 build index a city track unlocks nothing
    // The objects all go off before the next tick, so one refresh sees them together. Tracks 2 and
    // 4 then pay 20 + 40 = 60. A finish without its own start pays nothing, as with T3F beside
    // T2S.
    for (const auto& name : GetParam().cleared) setActive(h, name, false);
    h.seconds(3);
    EXPECT_EQ(h.store().getInt("Coins"), GetParam().coins);
    EXPECT_EQ(h.store().getInt("Coinpoints"), GetParam().coins);
    EXPECT_EQ(active(h, "YouWin"), GetParam().coins > 0);
    EXPECT_TRUE(services.achievements.empty());
}

INSTANTIATE_TEST_SUITE_P(Tracks, CityWin,
                         ::testing::Values(Finish{{"T1S", "T1F"}, 10}, Finish{{"T1F"}, 0}, Finish{{"T3F", "T2S"}, 0},
                                           Finish{{"T2S", "T2F", "T4S", "T4F"}, 60}));

TEST_F(City, PauseAndContinueOnTheWinPanelPayTheTrackOnce) {
    start(3, 0);
    setActive(h, "T1S", false);
    setActive(h, "T1F", false);
    h.seconds(2);
    ASSERT_TRUE(active(h, "YouWin"));
    // Each ContinueGame() lets time run until the next refresh finds the finished track and
    // freezes the game again. Paying on each of those refreshes would bring the 10 coins to 60
    // after five rounds.
    for (int i = 0; i < 5; ++i) {
        timer->PauseGame();
        h.frame();
        timer->ContinueGame();
        h.seconds(2);
    }
    EXPECT_EQ(h.store().getInt("Coins"), 10);
    EXPECT_EQ(h.store().getInt("Coinpoints"), 10);
    EXPECT_EQ(text(h, "Cointext"), "10");
    EXPECT_EQ(h.engine().time().timeScale, 0);
}

TEST_F(City, OpenedGatesStayOpen) {
    // Stored before the load because gates are opened at scene start. Only B3 may go, and its
    // neighbours must still stand.
    h.store().setInt("BlokadaOtwarta3", 1);
    start(3, 0);
    EXPECT_TRUE(active(h, "B2"));
    EXPECT_FALSE(active(h, "B3"));
    EXPECT_TRUE(active(h, "B4"));
}

}  // namespace
