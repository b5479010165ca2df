// The run report of every ride, whoever rides it: odometer, top speed and resets measured on the
// live vehicle, and one entry per ride of the run, while the top of the report describes the
// scene the run ended in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_game.h"

// A rider with no autopilot: the throttle held from the third second on, then let go so the
// game's stuck rule puts the standing bicycle back on the road.
TEST(RunReport, MeasuresEveryRideNotOnlyTheAutopilots) {
    const std::string script =
        e2e::tempFile("ride_then_stand.json", R"([{"t": 3.0, "key": "w", "down": true}, {"t": 12.0, "key": "w", "down": false}])");
    const e2e::Run r = e2e::runGame({"--level", "1", "--script", script, "--seconds", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    ASSERT_TRUE(r.report["distance_km"].is_number()) << r.report.dump(1);
    ASSERT_TRUE(r.report["max_speed"].is_number()) << r.report.dump(1);
    ASSERT_TRUE(r.report["resets"].is_number()) << r.report.dump(1);
    EXPECT_GT(r.report["distance_km"].get<double>(), 0.03);
    EXPECT_GT(r.report["max_speed"].get<double>(), 15);
    EXPECT_GE(r.report["resets"].get<double>(), 1) << "standing still for seconds resets the bicycle";
    ASSERT_EQ(r.report["rides"].size(), 1u) << r.report.dump(1);
    const auto& ride = r.report["rides"][0];
    EXPECT_EQ(ride["scene"], r.report["scene"]);
    EXPECT_EQ(ride["result"], "running");
    EXPECT_EQ(ride["distance_km"], r.report["distance_km"]);
    EXPECT_EQ(ride["resets"], r.report["resets"]);
}

// Level 1 won by the autopilot, back to the menu from the win panel, on to the bought level 2:
// the report is level 2's, and both rides are listed.
TEST(RunReport, ListsEachRideAndDescribesTheSceneTheRunEndedIn) {
    // The buttons are pressed every 10 s; each is there only at its step of the flow.
    std::string script = "[";
    for (int t = 20; t < 150; t += 10) {
        for (const auto& [name, dt] : {std::pair{"WinEndButton", 0.0}, {"NastepnyEtapButton", 3.0}, {"StartButon", 3.2}}) {
            if (script.size() > 1) script += ",";
            script += "{\"t\": " + std::to_string(t + dt) + ", \"press\": \"" + name + "\"}, {\"t\": " + std::to_string(t + dt + 0.05) +
                      ", \"release\": \"" + name + "\"}";
        }
    }
    script += "]";
    const std::string save = e2e::seededSave("save_level2_bought", {{"Level2", 2}});
    const e2e::Run r = e2e::runGame(
        {"--data-dir", save, "--level", "1", "--autopilot", "--script", e2e::tempFile("one_then_two.json", script), "--seconds", "100"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const auto& rides = r.report["rides"];
    ASSERT_EQ(rides.size(), 2u) << r.report.dump(1);
    EXPECT_EQ(rides[0]["scene"], "Kasmo rowerPoziom1");
    EXPECT_EQ(rides[0]["result"], "won");
    EXPECT_GT(rides[0]["time_left_seconds"].get<double>(), 0);
    EXPECT_GT(rides[0]["coins_earned"].get<int>(), 0);
    EXPECT_GT(rides[0]["distance_km"].get<double>(), 0.8);

    EXPECT_EQ(rides[1]["scene"], r.report["scene"]);
    EXPECT_NE(r.report["scene"], "Kasmo rowerPoziom1");
    EXPECT_EQ(rides[1]["result"], "running");
    EXPECT_EQ(r.report["result"], "running") << "level 2 is still being ridden";
    EXPECT_EQ(r.report["time_left_seconds"], rides[1]["time_left_seconds"]);
    EXPECT_EQ(r.report["coins"], rides[0]["coins_earned"].get<int>() + rides[1]["coins_earned"].get<int>());
}
