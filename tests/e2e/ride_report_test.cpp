// The run report names the vehicle ridden and how far the chase camera ever was from it once
// the ride was live, for a ride by the autopilot and for one by plain (scripted) input alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_game.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"

namespace {

// A save folder whose garage choice is that vehicle (0 bicycle, 1 go-kart, 2 goat).
std::string saveWithVehicle(int vehicle) { return e2e::seededSave("save_vehicle" + std::to_string(vehicle), {{"NumerPojazdu", vehicle}}); }

void expectFollowed(const e2e::Run& r, const char* vehicle) {
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["vehicle"], vehicle);
    ASSERT_TRUE(r.report["camera_gap_m"].is_number()) << r.report.dump();
    // The anchor rides 3.6 m behind and 2 m above the vehicle's root.
    EXPECT_GT(r.report["camera_gap_m"].get<double>(), 3);
    EXPECT_LT(r.report["camera_gap_m"].get<double>(), 6);
}

}  // namespace

TEST(RideReport, NamesTheVehicleAndTheChaseCamerasLargestGap) {
    const e2e::Run goat = e2e::runGame({"--data-dir", saveWithVehicle(2), "--level", "1", "--autopilot", "--seconds", "25"});
    expectFollowed(goat, "goat");
    EXPECT_GT(goat.report["distance_km"].get<double>(), 0.2) << "the ride went somewhere";

    // No autopilot: the throttle key held from the third second on.
    const std::string script = e2e::tempFile("hold_throttle.json", R"([{"t": 3.0, "key": "w", "down": true}])");
    const e2e::Run kart = e2e::runGame({"--data-dir", saveWithVehicle(1), "--level", "1", "--script", script, "--seconds", "25"});
    expectFollowed(kart, "go-kart");
    EXPECT_GT(kart.report["store"]["kalorie"].get<double>(), 0.3) << "the kart was driven";
}

TEST(RideReport, AMenuRunHasNoVehicleAndNoGap) {
    const e2e::Run r = e2e::runGame({"--seconds", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.contains("vehicle") && r.report.contains("camera_gap_m")) << r.report.dump();
    EXPECT_TRUE(r.report["vehicle"].is_null());
    EXPECT_TRUE(r.report["camera_gap_m"].is_null());
}

TEST(RideReport, TheTurnFollowsTheTiltOfTheMotionSensor) {
    // Throttle held on the bicycle (tilt steering, the default), the device tipped one way or
    // the other, or held flat; the acceleration is in g along the screen's axes.
    const struct {
        const char* name;
        float x;
    } tilts[] = {{"left", -0.6f}, {"flat", 0.0f}, {"right", 0.6f}};
    double turned[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(tilts[i].name);
        const std::string script =
            e2e::tempFile(std::string("tilt_") + tilts[i].name + ".json", R"([{"t": 3.0, "key": "w", "down": true}, {"t": 3.0, "tilt": [)" +
                                                                              std::to_string(tilts[i].x) + R"(, 0, -0.8]}])");
        const e2e::Run r = e2e::runGame({"--data-dir", saveWithVehicle(0), "--level", "1", "--script", script, "--seconds", "9"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report["turned_deg"].is_number()) << r.report.dump();
        turned[i] = r.report["turned_deg"].get<double>();
        EXPECT_GT(r.report["distance_km"].get<double>(), 0.01) << "the bike rode";
    }
    EXPECT_LT(turned[0], turned[1] - 20) << "tipped left turns left of the flat ride";
    EXPECT_GT(turned[2], turned[1] + 20) << "tipped right turns right of it";
}
