#include "app/runner.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/frontend.h"
#include "app/ride_watch.h"
#include "app/register_game.h"
#include "platform/render/model_library.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/script.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"
#include "platform/render/particles.h"
#include "platform/render/skid_presenter.h"
#include "platform/store/save_file.h"
#include "platform/store/user_settings.h"
#include "platform/core/termination.h"
#include "presentation/GlobalControl.h"
#include "progress/keys.h"

namespace app {

namespace {

// The start-up benchmark hands its end of a pipe in ROWEREK_FIRST_FRAME_FD and times the byte
// written once the first frame is on the screen.
void signalFirstFrame() {
    const char* fd = std::getenv("ROWEREK_FIRST_FRAME_FD");
    if (!fd) return;
    const int n = std::atoi(fd);
    if (n <= 2) return;
    const char one = 1;
    if (::write(n, &one, 1) != 1) engine::logWarn("the start-up benchmark's pipe is gone");
    ::close(n);
}

nlohmann::json rideJson(const RideWatch::Ride& ride) {
    using nlohmann::json;
    json j = json::object();
    j["scene"] = ride.scene;
    j["track"] = ride.track > 0 ? json(ride.track) : json(nullptr);
    j["result"] = ride.result;
    j["time_left_seconds"] = ride.timeLeft ? json(*ride.timeLeft) : json(nullptr);
    j["coins_earned"] = ride.coinsEarned;
    j["distance_km"] = ride.distance / 1000.0;
    j["max_speed"] = ride.maxSpeed;
    j["resets"] = ride.resets;
    return j;
}

// `loopFrames` frames were drawn in `loopSeconds` of the main loop (start-up and shutdown left out).
nlohmann::json reportJson(engine::Engine& e, const RideWatch& watch, double wallSeconds, long loopFrames, double loopSeconds,
                          bool withStore) {
    using nlohmann::json;
    json j = json::object();
    auto& r = e.report();
    auto num = [&](const char* k) -> json {
        auto v = r.number(k);
        return v ? json(*v) : json(nullptr);
    };
    // The scene the run ended in and its ride; a scene without a level clock (the menu) has none.
    const RideWatch::Ride* ride = watch.currentRide();
    j["scene"] = e.scenes().activeSceneName();
    j["result"] = ride ? json(ride->result) : json(nullptr);
    j["time_left_seconds"] = ride && ride->timeLeft ? json(*ride->timeLeft) : json(nullptr);
    j["game_seconds"] = e.time().time;
    j["wall_seconds"] = wallSeconds;
    j["frames"] = e.time().frameCount;
    j["fps"] = loopSeconds > 0 ? loopFrames / loopSeconds : 0.0;
    j["coins"] = e.store().getInt(progress::key::Coins, 0);
    j["coinpoints"] = e.store().getInt(progress::key::Coinpoints, 0);
    // Over the whole run, measured on the live vehicle whoever rides it.
    j["distance_km"] = watch.distanceKm();
    j["resets"] = watch.resets();
    j["max_speed"] = watch.maxSpeed();
    const auto vehicle = r.text("vehicle");
    j["vehicle"] = vehicle ? json(*vehicle) : json(nullptr);
    j["camera_gap_m"] = num("camera_gap_m");
    // The cabinet's credits live in the run-long holder, not in the save.
    if (game::GlobalControl* g = game::GlobalControl::Instance.get()) j["credits"] = g->licznik;
    // Anything else the game reported (time left, upright ...).
    for (const auto& [k, v] : r.values()) {
        if (j.contains(k) || std::holds_alternative<std::monostate>(v)) continue;
        if (std::holds_alternative<double>(v)) j[k] = std::get<double>(v);
        else if (std::holds_alternative<std::string>(v)) j[k] = std::get<std::string>(v);
        else if (std::holds_alternative<bool>(v)) j[k] = std::get<bool>(v);
    }
    json rides = json::array();
    for (const auto& rd : watch.rides()) rides.push_back(rideJson(rd));
    j["rides"] = rides;
    if (withStore) {
        json s = json::object();
        for (const auto& it : e.store().items()) {
            if (it.type == engine::SettingsStore::Type::Int) s[it.key] = it.i;
            else s[it.key] = it.f;
        }
        j["store"] = s;
    }
    return j;
}

// A headless run without a time limit ends by itself once the ride is decided: a second after
// a win (the game stands still on the win panel), or back in the menu after the clock ran out.
// An hour of frames is the last resort for a rider that never gets anywhere.
bool rideDecided(engine::Engine& eng, const RideWatch& watch, int startIndex, double& decidedAt) {
    const RideWatch::Ride* ride = watch.currentRide();
    const double now = eng.time().unscaledTime;
    if (ride && ride->result == "won") {
        if (decidedAt < 0) decidedAt = now;
        if (now - decidedAt >= 1.0) return true;
    }
    const auto& rides = watch.rides();
    if (!rides.empty() && rides.back().result == "time-up" && startIndex != 0 && eng.scenes().loadedIndex() == 0) return true;
    return now > 3600;
}

}  // namespace

int run(const RunOptions& opt) {
    const auto wallStart = std::chrono::steady_clock::now();
    // SIGTERM and SIGINT end the loop below, so the save is flushed and the report written.
    engine::installTerminationHandlers();
    game::registerAll();

    engine::EngineConfig cfg;
    cfg.dataDir = opt.dataDir;
    engine::Engine eng(cfg);
    engine::ModelLibrary::global().setFolder(opt.dataDir + "/models");

    // Everything the command line names is looked up before the save is opened: a run refused
    // for a wrong scene or script leaves the save as it was.
    std::string err;
    if (!eng.scenes().loadBuildList(opt.dataDir, opt.cabinet ? "cabinet" : "scenes", &err)) {
        engine::logError(err);
        return 2;
    }
    std::string startPath;
    int startIndex = 0;
    if (opt.level >= 0) {
        const int levels = static_cast<int>(eng.scenes().buildList().size());
        if (opt.level >= levels) {
            engine::logError("no level " + std::to_string(opt.level) + " in the scene list (0 to " + std::to_string(levels - 1) + ")");
            return 2;
        }
        startIndex = opt.level;
        startPath = eng.scenes().buildList()[opt.level];
    } else if (!opt.scene.empty()) {
        startPath = eng.scenes().pathOfName(opt.scene);
        startIndex = eng.scenes().indexOfName(opt.scene);
        if (startPath.empty()) {
            engine::logError("no scene named '" + opt.scene + "' in " + opt.dataDir + "/scenes");
            return 2;
        }
    } else {
        if (eng.scenes().buildList().empty()) {
            engine::logError("the scene list is empty");
            return 2;
        }
        startPath = eng.scenes().buildList()[0];
    }

    engine::InputScript script;
    const bool scripted = !opt.script.empty();
    if (scripted && !script.loadFile(opt.script, &err)) {
        engine::logError(err);
        return 2;
    }

    engine::SaveFile::Options so;
    so.dir = opt.saveDir.empty() ? engine::defaultSaveDir() : opt.saveDir;
    so.fresh = opt.fresh;
    so.merge = progress::saveMergeRule;
    auto save = engine::SaveFile::open(so, eng.store());
    save->attachTo(eng);  // leaves the engine by itself, also on an early return
    // The player's settings sit beside the save, apart from the progress an erase wipes. The
    // cabinet's buttons are wired, not the player's to bind.
    engine::UserSettings userSettings((std::filesystem::path(save->path()).parent_path() / engine::UserSettings::kFileName).string());
    if (!opt.cabinet) userSettings.attachInput(&eng.input());

    if (opt.cabinet) {
        // A keyboard stands in for the cabinet's coin, start and brake buttons.
        eng.input().addAlias("c", "joystick button 0");
        eng.input().addAlias("return", "joystick button 3");
        eng.input().addAlias("b", "joystick button 1");
    }

    // Every run simulates and lays out its HUD, headless or not; the window frontend draws the UI.
    auto physics = engine::PhysicsWorld::install(eng);
    auto ui = engine::UiSystem::install(eng);
    // Skid marks and smoke only where something draws them; the skid sound in every run.
    const bool visuals = !opt.headless || !opt.screenshot.empty();
    // The ride's particles (smoke, dust, sparks, confetti) live only where something draws them.
    auto particles = visuals ? engine::Particles::install(eng) : nullptr;
    auto skids = engine::SkidPresenter::install(eng, visuals);
    auto rideWatch = RideWatch::install(eng);
    std::unique_ptr<Autopilot> autopilot = opt.autopilot ? Autopilot::install(eng) : nullptr;

    auto front = makeFrontend(eng, opt);
    if (!front) return 1;

    // Headless runs stay off the sound device; a capture renders the mix itself, also headless.
    engine::AudioOptions audioOpt;
    audioOpt.device = !opt.headless;
    audioOpt.captureWav = opt.audioCapture;
    auto audio = engine::AudioSystem::install(eng, audioOpt);

    // A level or scene entered from the command line sees the store as the menu would have
    // left it.
    if (opt.level >= 0 || !opt.scene.empty()) {
        progress::applyFirstRun(eng.store());
        progress::applyMenuVisitResets(eng.store());
    }
    // A headless run repeats exactly: background loads step with its frames, not with the clock.
    eng.scenes().setFrameSteppedLoads(opt.headless);
    if (!eng.scenes().loadNow(startPath, startIndex, &err)) return 1;
    front->sceneStarted();

    double decidedAt = -1;
    bool firstFrameShown = false;
    // The frame rate counts from the end of the first frame (the scene's shaders built, its
    // textures uploaded) to the end of the loop.
    auto loopStart = std::chrono::steady_clock::now(), loopEnd = loopStart;
    long loopFrames = 0;
    while (!eng.quitRequested() && !engine::terminationRequested()) {
        const float dt = front->beginFrame();
        if (front->closeRequested()) break;
        if (scripted)
            script.apply(eng.time().unscaledTime, eng.input(),
                         [&](const std::string& name, bool down) { return front->pressButton(name, down); },
                         [&](const std::string& name) { return eng.find(name) != nullptr; });
        eng.frame(dt);
        front->endFrame();
        loopEnd = std::chrono::steady_clock::now();
        if (!firstFrameShown) {
            firstFrameShown = true;
            signalFirstFrame();
            loopStart = loopEnd;
        } else {
            ++loopFrames;
        }
        if (opt.seconds >= 0 && eng.time().time + 1e-9 >= opt.seconds) break;
        // A frozen game (time scale 0: a shop, a pause, the win panel) still ends a timed run.
        if (opt.seconds >= 0 && eng.time().timeScale == 0 && eng.time().unscaledTime > opt.seconds + 5) break;
        if (opt.headless && opt.seconds < 0 && rideDecided(eng, *rideWatch, startIndex, decidedAt)) break;
    }

    // A file asked for and not written fails the run, after everything else is saved.
    bool outputsOk = true;
    if (!opt.screenshot.empty() && !front->screenshot(opt.screenshot)) outputsOk = false;
    front->shutdown();
    if (audio && !audio->finishCapture()) outputsOk = false;
    audio.reset();  // closes the capture file before the report names it
    save->flush(true);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!opt.report.empty()) {
        nlohmann::json j = reportJson(eng, *rideWatch, wall, loopFrames, std::chrono::duration<double>(loopEnd - loopStart).count(), scripted);
        // The screens a script waited for and saw, in order.
        if (scripted) j["script_reached"] = script.reached();
        const std::string text = j.dump(2) + "\n";
        bool written = false;
        if (opt.report == "-") written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        else {
            std::ofstream out(opt.report);
            out << text;
            out.close();
            written = !out.fail();
        }
        if (!written) {
            engine::logError("cannot write the report to " + opt.report);
            outputsOk = false;
        }
    }
    eng.removeSystem(save.get());
    return outputsOk ? 0 : 1;
}

}  // namespace app
