// A rendered frame of a representative level (terrain, a road loop, fifty boxes, a vehicle made
// of primitives, the sun with its shadow map) against a frame that only clears and presents, and
// the busiest view of each real level and the city with its HUD (BM_RenderLevel).
// Drawn at 1280x720 in an invisible window; on a machine without GL the benchmarks are skipped.
// BENCH_RENDER_SCALE, BENCH_SHADOW_SIZE and BENCH_NO_SHADOWS try the renderer's options,
// BENCH_NO_UI leaves the HUD out of the level views; with LP_NUM_THREADS the software renderer's
// thread count.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/autopilot.h"
#include "harness/physics_harness.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "progress/keys.h"

namespace {

std::string levelScene() {
    std::string objs = R"(
  {"name": "Camera", "position": [-7, 4.6, -81], "rotation": [12, 84, 0], "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 600}]},
  {"name": "Sun", "rotation": [45, 170, 0], "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1]}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "sun": "Sun", "ambientColor": [0.5, 0.55, 0.62, 1], "fogStart": 80, "fogEnd": 450}]},
  {"name": "Road", "components": [{"type": "RoadBuilder", "width": 9, "collider": false, "banking": 200,
    "points": [[-70, 1, -70], [0, 2, -80], [70, 1, -70], [85, 3, 0], [70, 4, 70], [0, 3, 85], [-70, 2, 70], [-85, 1, 0]]}]},
  {"name": "Ground", "components": [{"type": "TerrainBuilder", "size": 500, "height": 18, "resolution": 128, "road": "Road", "collider": false}]},
  {"name": "Kart", "position": [4, 2.45, -79.4], "rotation": [0, 82, 0]},
  {"name": "Body", "parent": "Kart", "components": [{"type": "MeshRenderer", "primitive": "box", "size": [1.2, 0.3, 2.0], "color": [0.9, 0.2, 0.15, 1]}]},
  {"name": "Seat", "parent": "Kart", "position": [0, 0.35, -0.3], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [0.6, 0.5, 0.5], "color": [0.15, 0.15, 0.15, 1]}]},
  {"name": "Rider", "parent": "Kart", "position": [0, 0.8, -0.2], "components": [{"type": "SkinnedMeshRenderer", "primitive": "capsule", "size": [0.45, 1.0, 0.35], "textures": ["body1"]}]},
  {"name": "Helmet", "parent": "Kart", "position": [0, 1.45, -0.2], "components": [{"type": "MeshRenderer", "primitive": "sphere", "size": [0.38, 0.38, 0.38], "texture": "helmet3"}]},
  {"name": "Headlight", "parent": "Kart", "position": [0, 0.3, 1.1], "components": [{"type": "Light", "lightType": "Spot", "range": 25, "spotAngle": 50, "intensity": 1.5}]})";
    const float wheels[4][2] = {{-0.65f, 0.7f}, {0.65f, 0.7f}, {-0.65f, -0.7f}, {0.65f, -0.7f}};
    for (int i = 0; i < 4; ++i)
        objs +=
            R"(,
  {"name": "Wheel)" +
            std::to_string(i) + R"(", "parent": "Kart", "position": [)" + std::to_string(wheels[i][0]) + ", -0.1, " +
            std::to_string(wheels[i][1]) +
            R"(], "rotation": [0, 0, 90], "components": [{"type": "MeshRenderer", "primitive": "cylinder", "size": [0.5, 0.25, 0.5], "color": [0.1, 0.1, 0.1, 1]}]})";
    const char* tex[5] = {"wood", "concrete", "white", "kerb", "rock"};
    for (int i = 0; i < 50; ++i) {
        const float a = static_cast<float>(i) * 0.1256f;
        const float r = (i % 2) ? 100.0f : 60.0f;
        objs += R"(,
  {"name": "Crate)" +
                std::to_string(i) + R"(", "position": [)" + std::to_string(std::cos(a) * r) + ", " + std::to_string(4 + (i % 3)) + ", " +
                std::to_string(std::sin(a) * r) + R"(], "rotation": [0, )" + std::to_string(i * 37 % 360) +
                R"(, 0], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [2, 2, 2], "texture": ")" + tex[i % 5] +
                R"("}]})";
    }
    return R"({"name": "bench level", "objects": [)" + objs + "]}";
}

// CPU time of every thread of the process (the software renderer's workers too), in ms. On a
// machine shared with other work the wall time swings; this is the work a frame costs.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct GlWorld {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<testkit::Harness> harness;
    std::unique_ptr<engine::Renderer> renderer;
    double startupMs = 0;
    static GlWorld& get() {
        static GlWorld w;
        return w;
    }
    GlWorld() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const auto t0 = std::chrono::steady_clock::now();
        engine::WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        window = engine::Window::create(o);
        if (!window) return;
        harness = std::make_unique<testkit::Harness>();
        harness->engine().screen().set(window->drawableWidth(), window->drawableHeight());
        engine::Window::setFor(harness->engine(), window.get());
        engine::RendererOptions ro{window->gles()};
        if (std::getenv("BENCH_NO_SHADOWS")) ro.shadows = false;
        if (const char* v = std::getenv("BENCH_SHADOW_SIZE")) ro.shadowMapSize = std::atoi(v);
        if (const char* v = std::getenv("BENCH_RENDER_SCALE")) ro.renderScale = static_cast<float>(std::atof(v));
        renderer = std::make_unique<engine::Renderer>(harness->engine(), ro);
        if (!renderer->init()) {
            renderer.reset();
            return;
        }
        // Start-up ends when every generated texture is on the GPU.
        for (const char* t : {"road", "grass", "kerb", "wood", "concrete", "white", "rock", "body1", "helmet3", "goat"})
            renderer->textureId(t);
        renderer->finish();
        startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!harness->load(levelScene())) renderer.reset();
        harness->frame();
        if (const char* dir = std::getenv("ROWEREK_RENDER_DUMP")) {
            renderer->render();
            int w, h;
            std::vector<std::uint8_t> px;
            if (renderer->readPixels(w, h, px)) engine::writePng(std::string(dir) + "/bench_level.png", w, h, px);
        }
    }
};

void BM_RenderFrame(benchmark::State& state) {
    GlWorld& w = GlWorld::get();
    if (!w.renderer) {
        state.SkipWithError("no OpenGL context here");
        return;
    }
    const double cpu0 = processCpuMs();
    double tr = 0, ts = 0, tf = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.renderer->render();
        auto t1 = std::chrono::steady_clock::now();
        w.window->swap();
        auto t2 = std::chrono::steady_clock::now();
        w.renderer->finish();
        auto t3 = std::chrono::steady_clock::now();
        tr += std::chrono::duration<double, std::milli>(t1 - t0).count();
        ts += std::chrono::duration<double, std::milli>(t2 - t1).count();
        tf += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    // t_render: what the drawing thread spends (on a software renderer, vertex and triangle set-up);
    // t_finish: the wait for the pixels still being filled after it.
    state.counters["t_render"] = tr / state.iterations();
    state.counters["t_swap"] = ts / state.iterations();
    state.counters["t_finish"] = tf / state.iterations();
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / std::max<double>(static_cast<double>(state.iterations()), 1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = w.renderer->stats().drawCalls;
    state.counters["tris"] = static_cast<double>(w.renderer->stats().triangles);
    state.counters["startup_ms"] = w.startupMs;
    state.counters["shadow_map"] = w.renderer->shadowMapSize();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderFrame_Baseline(benchmark::State& state) {
    GlWorld& w = GlWorld::get();
    if (!w.renderer) {
        state.SkipWithError("no OpenGL context here");
        return;
    }
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        w.renderer->clear(0.5f, 0.7f, 0.9f);
        w.window->swap();
        w.renderer->finish();
    }
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / std::max<double>(static_cast<double>(state.iterations()), 1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// A real level ridden by the autopilot, with its own renderer and HUD on the shared window.
// The ride is the same every time (fixed frame time, loads stepped with the frames), so the
// busiest moment found on one ride is reached again on the next.
struct LevelRide {
    testkit::PhysicsHarness h;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<app::Autopilot> pilot;
    std::unique_ptr<engine::Renderer> renderer;
    LevelRide(GlWorld& w, int level) {
        h.dt = 1.0f / 60.0f;
        ui = engine::UiSystem::install(h.engine());
        pilot = app::Autopilot::install(h.engine());
        engine::RendererOptions ro{w.window->gles()};
        if (const char* v = std::getenv("BENCH_RENDER_SCALE")) ro.renderScale = static_cast<float>(std::atof(v));
        if (std::getenv("BENCH_NO_SHADOWS")) ro.shadows = false;
        if (const char* v = std::getenv("BENCH_SHADOW_SIZE")) ro.shadowMapSize = std::atoi(v);
        renderer = std::make_unique<engine::Renderer>(h.engine(), ro);
        if (!renderer->init()) return;
        // As the menu leaves a fresh save for a level entered from it.
        progress::applyFirstRun(h.store());
        progress::applyMenuVisitResets(h.store());
        if (!h.loadFile("level" + std::to_string(level) + ".json", level)) return;
        for (engine::System* s : h.engine().systems()) s->sceneLoaded();
        pilot->sceneLoaded();
        ui->initGraphics(w.window->nativeWindow(), w.window->glContext());
    }
    ~LevelRide() {
        ui->shutdownGraphics();
        h.engine().unloadScene();
        renderer.reset();
        pilot.reset();
        ui.reset();
    }
    void drawFrame(GlWorld& w) {
        renderer->render();
        ui->render();
        w.window->swap();
    }
};

// Frames from the start of the ride to its busiest view: the one with the most triangles (the
// view's and the shadow map's) among views half a second apart over the first 45 seconds.
int busiestFrame(GlWorld& w, int level) {
    LevelRide ride(w, level);
    int best = 0;
    std::int64_t most = -1;
    for (int f = 1; f <= 45 * 60; ++f) {
        ride.h.frame();
        if (f % 30) continue;
        ride.renderer->render();
        ride.renderer->finish();
        if (ride.renderer->stats().triangles > most) {
            most = ride.renderer->stats().triangles;
            best = f;
        }
    }
    ride.renderer->finish();
    return best;
}

void BM_RenderLevel(benchmark::State& state) {
    GlWorld& w = GlWorld::get();
    if (!w.renderer) {
        state.SkipWithError("no OpenGL context here");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    // The test track's camera stays out of the level's frames.
    engine::SceneObject* trackCamera = w.harness->obj("Camera");
    trackCamera->setActive(false);
    const int at = busiestFrame(w, level);
    LevelRide ride(w, level);
    ride.h.frame(at);
    ride.drawFrame(w);
    ride.renderer->finish();
    if (const char* dir = std::getenv("ROWEREK_RENDER_DUMP")) {
        ride.renderer->render();
        ride.ui->render();
        int pw, ph;
        std::vector<std::uint8_t> px;
        if (ride.renderer->readPixels(pw, ph, px))
            engine::writePng(std::string(dir) + "/bench_level" + std::to_string(level) + ".png", pw, ph, px);
    }
    const double cpu0 = processCpuMs();
    double t3d = 0, tui = 0, ts = 0, tf = 0;
    const bool withUi = !std::getenv("BENCH_NO_UI");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ride.renderer->render();
        auto t1 = std::chrono::steady_clock::now();
        if (withUi) ride.ui->render();
        auto t2 = std::chrono::steady_clock::now();
        w.window->swap();
        auto t3 = std::chrono::steady_clock::now();
        ride.renderer->finish();
        auto t4 = std::chrono::steady_clock::now();
        t3d += std::chrono::duration<double, std::milli>(t1 - t0).count();
        tui += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ts += std::chrono::duration<double, std::milli>(t3 - t2).count();
        tf += std::chrono::duration<double, std::milli>(t4 - t3).count();
    }
    const double n = std::max<double>(static_cast<double>(state.iterations()), 1);
    const auto& st = ride.renderer->stats();
    state.counters["t_render"] = t3d / n;
    state.counters["t_ui"] = tui / n;
    state.counters["t_swap"] = ts / n;
    state.counters["t_finish"] = tf / n;
    state.counters["cpu_ms"] = (processCpuMs() - cpu0) / n;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = st.drawCalls;
    state.counters["tris"] = static_cast<double>(st.triangles);
    state.counters["caster_tris"] = static_cast<double>(st.casterTriangles);
    state.counters["at_s"] = at / 60.0;
    trackCamera->setActive(true);
}
BENCHMARK(BM_RenderLevel)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
