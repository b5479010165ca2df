// The real program rides the city headless: from the main start to track 1's start line, one lap
// of track 1 to its finish, and the track's award.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <vector>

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

// Distance in the ground plane from (x, z) to the route of that object (closed or open).
double routeDistance(const nlohmann::json& scene, const std::string& name, double x, double z, bool closed) {
    const auto& pts = (*component(*findObject(scene, name), "Route"))["points"];
    double best = 1e30;
    const size_t n = pts.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const auto &a = pts[i], &b = pts[(i + 1) % n];
        const double ax = a[0].get<double>(), az = a[2].get<double>(), dx = b[0].get<double>() - ax, dz = b[2].get<double>() - az;
        const double l2 = dx * dx + dz * dz;
        const double t = l2 > 1e-9 ? std::clamp(((x - ax) * dx + (z - az) * dz) / l2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - ax - dx * t, z - az - dz * t));
    }
    return best;
}

// The streets are dressed (parked cars, trees and furniture, all shared meshes of the two prop
// files), and nothing of it stands on a track or the way to track 1: every prop's solid box
// stays outside the lane the rider follows, half a street either side of each line.
TEST(City, StreetPropsDressEveryKindAndStandClearOfEveryTrack) {
    const nlohmann::json scene = cityScene();
    const std::map<std::string, int> least = {{"city.glb#car", 40},     {"props.glb#tree_round", 40}, {"city.glb#bench", 5},
                                              {"city.glb#bin", 5},      {"city.glb#bus_shelter", 3},  {"city.glb#kiosk", 3},
                                              {"city.glb#bollard", 10}, {"city.glb#street_sign", 10}};
    std::map<std::string, int> seen;
    const double lane = 5.0;  // the tracks' roads are 10 m wide, the streets 12
    for (const auto& o : scene["objects"]) {
        if (!o.contains("components") || !o.contains("position")) continue;
        const nlohmann::json* mr = component(o, "MeshRenderer");
        if (!mr || !mr->contains("model")) continue;
        const std::string model = (*mr)["model"];
        if (!least.count(model)) continue;
        const nlohmann::json* box = component(o, "BoxCollider");
        ASSERT_NE(box, nullptr) << o["name"] << " is not solid";
        const double s = o.contains("scale") ? o["scale"][0].get<double>() : 1.0;
        const double reach = 0.5 * s * std::hypot((*box)["size"][0].get<double>(), (*box)["size"][2].get<double>());
        const double x = o["position"][0].get<double>(), z = o["position"][2].get<double>();
        ++seen[model];
        for (const char* route : {"Trasa1", "Trasa2", "Trasa3", "Trasa4"})
            EXPECT_GT(routeDistance(scene, route, x, z, true) - reach, lane) << o["name"] << " stands on " << route;
        EXPECT_GT(routeDistance(scene, "AutopilotApproach1", x, z, false) - reach, lane) << o["name"] << " is in the way to track 1";
    }
    for (const auto& [model, n] : least) EXPECT_GE(seen[model], n) << model;
}

}  // namespace
