// Whole rides of levels 1 to 4 with the real program: the autopilot wins each level and is paid
// as the clock's rules say, and a rider who never moves runs out of time and is sent back to the
// menu. Every number the tests expect is read from the level's own scene file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "e2e/run_game.h"

namespace {

using nlohmann::json;

json readJson(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return in ? json::parse(in) : json();
}

std::string sceneFile(int index) {
    const json list = readJson(std::string(ROWEREK_DATA_DIR) + "/config/scenes.json");
    return std::string(ROWEREK_DATA_DIR) + "/scenes/" + list["scenes"][index].get<std::string>();
}

const json* component(const json& scene, const std::string& type) {
    for (const json& o : scene["objects"])
        if (o.contains("components"))
            for (const json& c : o["components"])
                if (c.value("type", "") == type) return &c;
    return nullptr;
}

double num(const json& c, const char* field) { return c.contains(field) ? c[field].get<double>() : 0.0; }

struct Level {
    std::string name;
    double budget = 0;      // seconds on the clock of a fresh save (default difficulty, no free time)
    double fullBudget = 0;  // the same with the two checkpoint bonuses
    int award = 0, reward = 0;
    double lapMetres = 0;
};

Level level(int index) {
    const json scene = readJson(sceneFile(index));
    Level l;
    l.name = scene.value("name", "");
    const json* timer = component(scene, "Timer");
    const json* route = component(scene, "Route");
    EXPECT_TRUE(timer && route) << "level " << index;
    if (!timer || !route) return l;
    l.budget = (num(*timer, "Minutes") + num(*timer, "easyMinutes")) * 60 + num(*timer, "Seconds") + num(*timer, "easySeconds");
    l.fullBudget = l.budget + 2 * 60 * num(*timer, "czasdodany");
    l.award = static_cast<int>(num(*timer, "Wygrana"));
    l.reward = static_cast<int>(num(*timer, "Nagrodacheck"));
    const json& p = (*route)["points"];
    for (size_t i = 0; i < p.size(); ++i) {
        const json &a = p[i], &b = p[(i + 1) % p.size()];
        l.lapMetres += std::hypot(b[0].get<double>() - a[0].get<double>(), b[1].get<double>() - a[1].get<double>(),
                                  b[2].get<double>() - a[2].get<double>());
    }
    return l;
}

class LevelRide : public ::testing::TestWithParam<int> {};

TEST_P(LevelRide, TheAutopilotWinsWithTimeToSpareAndIsPaidTheAwardAndTwoRewards) {
    const int n = GetParam();
    const Level l = level(n);
    ASSERT_GT(l.fullBudget, 0);
    // Longer than the clock could ever run: the ride ends by the level's own rules.
    const e2e::Run r = e2e::runGame({"--level", std::to_string(n), "--autopilot", "--seconds", std::to_string(l.fullBudget + 5)});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["scene"], l.name);
    ASSERT_EQ(rep["result"], "won") << rep.dump(1);
    EXPECT_GT(rep["time_left_seconds"].get<double>(), 0);
    EXPECT_LT(rep["game_seconds"].get<double>(), l.fullBudget);
    // The win pays the award; the first two checkpoints paid their rewards on the way. The third
    // checkpoint's reward is cut short by the frozen win, as the clock's rules have it.
    EXPECT_EQ(rep["coins"].get<int>(), l.award + 2 * l.reward) << rep.dump(1);
    EXPECT_EQ(rep["coinpoints"], rep["coins"]);
    // A whole lap was ridden, not a short cut to the thresholds.
    EXPECT_GT(rep["distance_km"].get<double>() * 1000, l.lapMetres * 0.95);
    EXPECT_EQ(rep["upright"], true);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRide, ::testing::Values(1, 2, 3, 4),
                         [](const auto& tc) { return "Level" + std::to_string(tc.param); });

TEST(LevelTimeUp, ARiderWhoNeverStartsRunsOutOfTimeAndIsSentToTheMenu11SecondsLater) {
    const Level l = level(1);
    ASSERT_GT(l.budget, 0);
    const std::string menu = readJson(sceneFile(0)).value("name", "");

    // Still in the level while the game-over and statistics panels show.
    const e2e::Run during = e2e::runGame({"--level", "1", "--seconds", std::to_string(l.budget + 9)});
    ASSERT_EQ(during.exitCode, 0) << during.output;
    ASSERT_TRUE(during.report.is_object()) << during.output;
    EXPECT_EQ(during.report["result"], "time-up");
    EXPECT_EQ(during.report["scene"], l.name);
    EXPECT_EQ(during.report["coins"], 0);

    const e2e::Run after = e2e::runGame({"--level", "1", "--seconds", std::to_string(l.budget + 14)});
    ASSERT_EQ(after.exitCode, 0) << after.output;
    ASSERT_TRUE(after.report.is_object()) << after.output;
    EXPECT_EQ(after.report["scene"], menu);
    EXPECT_TRUE(after.report["result"].is_null()) << "the menu has no ride of its own";
    ASSERT_EQ(after.report["rides"].size(), 1u) << after.report.dump(1);
    EXPECT_EQ(after.report["rides"][0]["scene"], l.name);
    EXPECT_EQ(after.report["rides"][0]["result"], "time-up");
    EXPECT_EQ(after.report["rides"][0]["time_left_seconds"], 0);
}

}  // namespace
