// The real program rides the test track headless with the autopilot and reports the ride, and
// each vehicle's ride of level 1 is heard without the mix reaching full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "e2e/run_game.h"
#include "platform/audio/wav.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"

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

// A save folder whose garage choice is that vehicle (0 bicycle, 1 go-kart, 2 goat).
std::string saveWithVehicle(int vehicle) { return e2e::seededSave("clip_vehicle" + std::to_string(vehicle), {{"NumerPojazdu", vehicle}}); }

TEST(RideAutopilot, EachVehiclesRideOfLevelOneStaysBelowFullScale) {
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
        const std::string wavPath = e2e::tempFile("clip" + std::to_string(vehicle) + ".wav", "");
        const e2e::Run r = e2e::runGame(
            {"--data-dir", saveWithVehicle(vehicle), "--level", "1", "--autopilot", "--seconds", "20", "--audio-capture", wavPath});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        engine::WavData w;
        std::string err;
        ASSERT_TRUE(engine::readWav(wavPath, w, &err)) << err;
        int full = 0;
        float peak = 0;
        for (float s : w.samples) {
            full += std::fabs(s) >= 0.999f;
            peak = std::max(peak, std::fabs(s));
        }
        // The ride sits a little above the music, the one-shots above both: -20 dBFS is clearly heard.
        EXPECT_GT(peak, 0.1f) << r.report["vehicle"] << ": the ride is heard";
        EXPECT_EQ(full, 0) << r.report["vehicle"] << ": samples at full scale, peak " << peak;
        std::filesystem::remove(wavPath);
    }
}

}  // namespace
