// The whole headless ride of level 1 as a player starts it (`rowerek --headless --fresh --level 1
// --autopilot`): process start, loading, the ride to the finish, exit. Its baseline is the bare
// Bullet world of the same level (the level's own static shapes) stepping one body for as many
// sub-steps as the ride simulated: what the ride would cost if only the rigid-body physics ran.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_binary.h"
#include "harness/physics_harness.h"

namespace {

// Game seconds the last ride simulated; the baseline steps as long.
double g_rideSeconds = 0;

// Runs the ride once: its game seconds, or a negative number when it did not run through.
double rideOnce(const std::string& bin) {
    char report[] = "/tmp/rowerek-bench-ride-XXXXXX";
    const int fd = mkstemp(report);
    if (fd < 0) return -1;
    close(fd);
    std::vector<std::string> args = {bin, "--headless", "--fresh", "--level", "1", "--autopilot", "--report", report};
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        bench::execGame(args, true);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    std::remove(report);
    if (!r.is_object() || r.value("result", "") != "won") return -1;
    return r.value("game_seconds", -1.0);
}

void BM_HeadlessRideLevel1(benchmark::State& state) {
    const std::string bin = bench::gameBinary();
    if (bin.empty()) {
        state.SkipWithError("no rowerek binary next to the benchmarks (set ROWEREK_BIN)");
        return;
    }
    double game = 0;
    for (auto _ : state) {
        game = rideOnce(bin);
        if (game <= 0) {
            state.SkipWithError("the level 1 ride did not run to its win");
            return;
        }
    }
    g_rideSeconds = game;
    state.counters["game_s"] = game;
    // Game seconds per wall second.
    state.counters["x_real_time"] = benchmark::Counter(game, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessRideLevel1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessRideLevel1_Baseline(benchmark::State& state) {
    if (g_rideSeconds <= 0) {
        const std::string bin = bench::gameBinary();
        g_rideSeconds = bin.empty() ? 63.0 : rideOnce(bin);  // the ride's usual length when it cannot be run
        if (g_rideSeconds <= 0) g_rideSeconds = 63.0;
    }
    const int steps = static_cast<int>(std::lround(g_rideSeconds / engine::PhysicsWorld::kSubStep));
    testkit::PhysicsHarness h;
    h.loadFile("level1.json");
    h.frame();
    engine::SceneObject* spawn = h.obj("PunktResetu");
    if (!spawn) {
        state.SkipWithError("level 1 has no PunktResetu to put the body on");
        return;
    }
    for (auto _ : state) state.SetIterationTime(h.world->timeBareSteps(spawn->position(), steps));
    state.counters["steps"] = steps;
}
BENCHMARK(BM_HeadlessRideLevel1_Baseline)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
