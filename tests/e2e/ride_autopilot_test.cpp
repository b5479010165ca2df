// The real program rides the test track headless with the autopilot and reports the ride.
#include <gtest/gtest.h>

#include "e2e/run_game.h"

namespace {

nlohmann::json ride(double seconds) {
    const e2e::Run r = e2e::runGame({"--scene", "testtrack", "--autopilot", "--seconds", std::to_string(seconds)});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.report;
}

TEST(RideAutopilot, RidesTheTestTrackUprightNearTheCapWithoutResets) {
    const nlohmann::json r = ride(60);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["scene"], "testtrack");
    EXPECT_NEAR(r["game_seconds"].get<double>(), 60, 0.1);
    // A fresh save rides with the first-run cap of 76 km/h; downhill the label may show a little more.
    EXPECT_GT(r["max_speed"].get<double>(), 72);
    EXPECT_LT(r["max_speed"].get<double>(), 85);
    EXPECT_GT(r["distance_km"].get<double>(), 0.9);  // more than a lap of the 840 m loop
    EXPECT_EQ(r["resets"].get<double>(), 0);
    EXPECT_EQ(r["upright"], true);
}

TEST(RideAutopilot, AHeadlessRideRepeatsExactly) {
    const nlohmann::json a = ride(20), b = ride(20);
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_GT(a["distance_km"].get<double>(), 0.2);
    EXPECT_EQ(a["distance_km"], b["distance_km"]);
    EXPECT_EQ(a["max_speed"], b["max_speed"]);
}

}  // namespace
