// The ride on the test track: how fast a headless ride runs (game seconds per wall second), and
// what one fixed step of the whole game costs against the bare physics step of the same world.
// Both rides are steered by the autopilot so the bicycle keeps lapping the loop; the baseline
// times the physics world's own step inside the very same game steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/autopilot.h"
#include "harness/physics_harness.h"
#include "vehicle/CarController.h"

namespace {

constexpr float kStep = 0.02f;

struct TrackRide {
    testkit::PhysicsHarness h;
    std::unique_ptr<app::Autopilot> pilot;
    explicit TrackRide(float frame) {
        h.dt = frame;
        h.store().setInt("TopSpeed", 76);
        h.store().setInt("Traction", 1);
        pilot = app::Autopilot::install(h.engine());
        h.loadFile("testtrack.json");
        pilot->sceneLoaded();
    }
    ~TrackRide() { pilot.reset(); }
};

void BM_RideTestTrack(benchmark::State& state) {
    constexpr double kSeconds = 30;
    for (auto _ : state) {
        TrackRide ride(1.0f / 60.0f);
        ride.h.seconds(kSeconds);
        benchmark::DoNotOptimize(ride.pilot->distanceKm());
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RideTestTrack)->Unit(benchmark::kMillisecond);

// One frame of 0.02 s runs exactly one fixed step: components, physics, triggers, frame hooks,
// sequences and the UI layout.
void BM_RideFixedStep(benchmark::State& state) {
    TrackRide ride(kStep);
    ride.h.seconds(5);  // under way
    for (auto _ : state) ride.h.frame();
    state.counters["km/h"] = ride.h.comp<game::CarController>("Rower")->m_CurrentSpedo;
}
BENCHMARK(BM_RideFixedStep);

// The same ride, timing only the physics world's own step inside each game step: two stopwatch
// systems sit just before and just after the world in the engine's system order.
struct Stopwatch final : engine::System {
    std::chrono::steady_clock::time_point* mark;
    explicit Stopwatch(std::chrono::steady_clock::time_point* m) : mark(m) {}
    void fixedStep(double) override { *mark = std::chrono::steady_clock::now(); }
};

void BM_RideFixedStep_Baseline(benchmark::State& state) {
    TrackRide ride(kStep);
    ride.h.seconds(5);
    engine::Engine& e = ride.h.engine();
    std::chrono::steady_clock::time_point before, after;
    Stopwatch start(&before), stop(&after);
    e.removeSystem(ride.h.world.get());
    e.addSystem(&start);
    e.addSystem(ride.h.world.get());
    e.addSystem(&stop);
    for (auto _ : state) {
        ride.h.frame();
        state.SetIterationTime(std::chrono::duration<double>(after - before).count());
    }
    e.removeSystem(&start);
    e.removeSystem(&stop);
}
BENCHMARK(BM_RideFixedStep_Baseline)->UseManualTime();

}  // namespace
