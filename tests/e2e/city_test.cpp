// The real program rides the city headless: from the main start to track 1's start line, one lap
// of track 1 to its finish, and the track's award.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "e2e/run_game.h"
#include "harness/harness.h"

namespace {

nlohmann::json cityScene() {
    std::ifstream f(testkit::dataDir() + "/scenes/level5.json");
    return nlohmann::json::parse(f);
}

const nlohmann::json* findObject(const nlohmann::json& scene, const std::string& name) {
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const nlohmann::json* component(const nlohmann::json& o, const std::string& type) {
    for (const auto& c : o["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Length of the closed route of that object.
double loopLength(const nlohmann::json& scene, const std::string& name) {
    const auto& pts = (*component(*findObject(scene, name), "Route"))["points"];
    double len = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto &a = pts[i], &b = pts[(i + 1) % pts.size()];
        len += std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
    }
    return len;
}

TEST(City, TheAutopilotRidesFromTheMainStartRoundTrackOneAndWinsItsAward) {
    const nlohmann::json scene = cityScene();
    const nlohmann::json& clock = *component(*findObject(scene, "LevelClock"), "Timer");
    const int award = clock["WygranaTrack1"].get<int>();
    const double budget = 60.0 * clock["Track1Minutes"].get<double>() + clock["Track1Seconds"].get<double>();
    const double lap = loopLength(scene, "Trasa1");

    const e2e::Run r = e2e::runGame({"--level", "5", "--autopilot", "--seconds", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    EXPECT_EQ(r.report["scene"], "Kasmo rowerPoziom5");
    EXPECT_EQ(r.report["result"], "won");
    EXPECT_EQ(r.report["coins"].get<int>(), award);
    EXPECT_EQ(r.report["coinpoints"].get<int>(), award);
    // The win freezes the game: the clock stops well before the run's end and inside the budget.
    EXPECT_LT(r.report["game_seconds"].get<double>(), 300);
    EXPECT_GT(r.report["time_left_seconds"].get<double>(), 0);
    EXPECT_LE(r.report["time_left_seconds"].get<double>(), budget);
    // A whole lap ridden, with no reset and never on its side.
    EXPECT_GT(r.report["distance_km"].get<double>() * 1000, lap * 0.9);
    EXPECT_EQ(r.report["resets"].get<double>(), 0);
    EXPECT_EQ(r.report["upright"], true);
}

}  // namespace
