// The cabinet from the waiting screen to a level, driven by a script as a player at the machine.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/run_game.h"

namespace {

std::string levelName(int cabinetIndex) {
    std::ifstream list(std::string(ROWEREK_DATA_DIR) + "/config/cabinet.json");
    const auto j = nlohmann::json::parse(list);
    std::ifstream scene(std::string(ROWEREK_DATA_DIR) + "/scenes/" + j["scenes"][cabinetIndex].get<std::string>());
    return nlohmann::json::parse(scene)["name"].get<std::string>();
}

const char* kTwoCoinsAndStart = R"([
  {"t": 0.5, "key": "joystick button 0", "down": true}, {"t": 0.6, "key": "joystick button 0", "down": false},
  {"t": 1.0, "key": "joystick button 0", "down": true}, {"t": 1.1, "key": "joystick button 0", "down": false},
  {"t": 2.0, "key": "joystick button 3", "down": true}, {"t": 2.1, "key": "joystick button 3", "down": false}])";

}  // namespace

TEST(CabinetFlow, TwoCoinsThenStartRunTheInstructionsAndLoadTheEasyLevel) {
    const std::string script = e2e::tempFile("cabinet.json", kTwoCoinsAndStart);
    // Before the instructions end the title screen is still up, holding one credit of two.
    e2e::Run early = e2e::runGame({"--cabinet", "--script", script, "--seconds", "32"});
    ASSERT_EQ(early.exitCode, 0) << early.output;
    EXPECT_EQ(early.report["scene"], "Cabinet title screen");
    EXPECT_EQ(early.report["credits"], 1);
    // Thirty-one seconds after the start press the easy level is running.
    e2e::Run late = e2e::runGame({"--cabinet", "--script", script, "--seconds", "34"});
    ASSERT_EQ(late.exitCode, 0) << late.output;
    EXPECT_EQ(late.report["scene"], levelName(2));
    EXPECT_EQ(late.report["credits"], 1);
}

// The cabinet never shows the phone's menu: a fresh save still rides with the first-run top
// speed (without it the cap is 0 and the bike creeps along, reset after reset).
TEST(CabinetFlow, AFreshSaveCoinAndStartRideAtANormalSpeed) {
    const std::string script = e2e::tempFile("cabinet_ride.json", R"([
      {"t": 0.5, "key": "joystick button 0", "down": true}, {"t": 0.6, "key": "joystick button 0", "down": false},
      {"t": 2.0, "key": "joystick button 3", "down": true}, {"t": 2.1, "key": "joystick button 3", "down": false}])");
    e2e::Run run = e2e::runGame({"--cabinet", "--autopilot", "--script", script, "--seconds", "60"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.report["scene"], levelName(2));
    EXPECT_EQ(run.report["store"]["TopSpeed"], 76);
    EXPECT_EQ(run.report["store"]["Traction"], 1);
    EXPECT_GT(run.report["max_speed"].get<double>(), 60.0);
    EXPECT_LT(run.report["max_speed"].get<double>(), 77.0) << "held at the first-run cap";
}
