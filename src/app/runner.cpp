#include "app/runner.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "app/frontend.h"
#include "app/ride_watch.h"
#if defined(__EMSCRIPTEN__)
#include "app/web_loop.h"
#endif
#include "app/register_game.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/termination.h"
#include "platform/input/script.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particles.h"
#include "platform/store/save_file.h"
#include "platform/store/user_settings.h"
#include "platform/ui/ui_system.h"
#include "platform/world/skid_presenter.h"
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
    if (game::GlobalControl* g = game::GlobalControl::instance(e)) j["credits"] = g->licznik;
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

// One run, held together so the frames can be driven by a loop (the desktop) or handed out one
// at a time by whoever owns the thread (the browser's frame callback).
class Run {
public:
    explicit Run(const RunOptions& opt) : m_opt(opt) {}
    // The settings go before the engine that reads them.
    ~Run() {
        if (m_engine) m_engine->setUserSettings(nullptr);
    }

    // Everything up to the first scene; an exit code when the run cannot go on, else -1.
    int start() {
        // SIGTERM and SIGINT end the loop below, so the save is flushed and the report written.
        engine::installTerminationHandlers();
        game::registerAll();
        makeEngine();
        // Everything the command line names is looked up before the save is opened: a run refused
        // for a wrong scene or script leaves the save as it was.
        std::string startPath;
        if (!findStartScene(startPath) || !loadScript()) return 2;
        openSave();
        applyUserSettings();
        if (m_opt.cabinet) addCabinetKeys();
        installSystems();
        m_front = makeFrontend(*m_engine, m_opt);
        if (!m_front) return 1;
        installAudio();
        return enterFirstScene(startPath) ? -1 : 1;
    }

    // One frame; false once the run is over.
    bool frame() {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        if (eng.quitRequested() || engine::terminationRequested()) return false;
        const float dt = m_front->beginFrame();
        if (m_front->closeRequested()) return false;
        if (m_scripted)
            m_script.apply(
                eng.time().unscaledTime, eng.input(), [&](const std::string& name, bool down) { return m_front->pressButton(name, down); },
                [&](const std::string& name) { return eng.find(name) != nullptr; });
        eng.frame(dt);
        // A frozen game (time scale 0: a shop, a pause, the win panel) still ends a timed run.
        const bool last = (opt.seconds >= 0 && eng.time().time + 1e-9 >= opt.seconds) ||
                          (opt.seconds >= 0 && eng.time().timeScale == 0 && eng.time().unscaledTime > opt.seconds + 5) ||
                          (opt.headless && opt.seconds < 0 && rideDecided(eng, *m_rideWatch, m_startIndex, m_decidedAt));
        m_front->endFrame(last);
        m_loopEnd = std::chrono::steady_clock::now();
        if (!m_firstFrameShown) {
            m_firstFrameShown = true;
            signalFirstFrame();
            m_loopStart = m_loopEnd;
        } else {
            ++m_loopFrames;
        }
        return !last;
    }

    // After the last frame: the outputs asked for, the save flushed; the exit code.
    int finish() {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        // A file asked for and not written fails the run, after everything else is saved.
        bool outputsOk = true;
        if (!opt.screenshot.empty() && !m_front->screenshot(opt.screenshot)) outputsOk = false;
        m_front->shutdown();
        if (m_audio && !m_audio->finishCapture()) outputsOk = false;
        m_audio.reset();  // closes the capture file before the report names it
        m_save->flush(true);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
        if (!opt.report.empty() && !writeReport(wall)) outputsOk = false;
        eng.removeSystem(m_save.get());
        return outputsOk ? 0 : 1;
    }

    engine::Engine& engine() { return *m_engine; }
    engine::SaveFile* save() { return m_save.get(); }

private:
    void makeEngine() {
        engine::EngineConfig cfg;
        cfg.dataDir = m_opt.dataDir;
        m_engine = std::make_unique<engine::Engine>(cfg);
    }

    // The scene the command line asks for (a level, a scene by name, else the menu); false, said
    // in the log, when there is none.
    bool findStartScene(std::string& startPath) {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        std::string err;
        if (!eng.scenes().loadBuildList(opt.dataDir, opt.cabinet ? "cabinet" : "scenes", &err)) {
            engine::logError(err);
            return false;
        }
        int startIndex = 0;
        if (opt.level >= 0) {
            const int levels = static_cast<int>(eng.scenes().buildList().size());
            if (opt.level >= levels) {
                engine::logError("no level " + std::to_string(opt.level) + " in the scene list (0 to " + std::to_string(levels - 1) + ")");
                return false;
            }
            startIndex = opt.level;
            startPath = eng.scenes().buildList()[opt.level];
        } else if (!opt.scene.empty()) {
            startPath = eng.scenes().pathOfName(opt.scene);
            startIndex = eng.scenes().indexOfName(opt.scene);
            if (startPath.empty()) {
                engine::logError("no scene named '" + opt.scene + "' in " + opt.dataDir + "/scenes");
                return false;
            }
        } else {
            if (eng.scenes().buildList().empty()) {
                engine::logError("the scene list is empty");
                return false;
            }
            startPath = eng.scenes().buildList()[0];
        }
        m_startIndex = startIndex;
        return true;
    }

    bool loadScript() {
        std::string err;
        m_scripted = !m_opt.script.empty();
        if (m_scripted && !m_script.loadFile(m_opt.script, &err)) {
            engine::logError(err);
            return false;
        }
        return true;
    }

    void openSave() {
        engine::Engine& eng = *m_engine;
        engine::SaveFile::Options so;
        so.dir = m_opt.saveDir.empty() ? engine::defaultSaveDir() : m_opt.saveDir;
        so.fresh = m_opt.fresh;
        so.merge = progress::saveMergeRule;
        m_save = engine::SaveFile::open(so, eng.store());
        m_save->attachTo(eng);  // leaves the engine by itself, also on an early return
    }

    void applyUserSettings() {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        // The player's settings sit beside the save, apart from the progress an erase wipes. The
        // cabinet's buttons are wired, not the player's to bind.
        m_userSettings = std::make_unique<engine::UserSettings>(
            (std::filesystem::path(m_save->path()).parent_path() / engine::UserSettings::kFileName).string());
        eng.setUserSettings(m_userSettings.get());
        if (!opt.cabinet) m_userSettings->attachInput(&eng.input());
        // The words in the language asked for on the command line, else in the player's own; what
        // cannot be read (said in the log) reads in English.
        const std::string language = opt.language.empty() ? m_userSettings->language() : opt.language;
        if (language != eng.strings().language()) eng.strings().load(opt.dataDir, language);
        eng.report().set("language", eng.strings().language());
    }

    // A keyboard stands in for the cabinet's coin, start and brake buttons.
    void addCabinetKeys() {
        engine::Engine& eng = *m_engine;
        eng.input().addAlias("c", "joystick button 0");
        eng.input().addAlias("return", "joystick button 3");
        eng.input().addAlias("b", "joystick button 1");
    }

    void installSystems() {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        // Every run simulates and lays out its HUD, headless or not; the window frontend draws the UI.
        m_physics = engine::PhysicsWorld::install(eng);
        m_ui = engine::UiSystem::install(eng);
        // Skid marks and smoke only where something draws them; the skid sound in every run.
        const bool visuals = !opt.headless || !opt.screenshot.empty();
        // The ride's particles (smoke, dust, sparks, confetti) live only where something draws them.
        if (visuals) m_particles = engine::Particles::install(eng);
        m_skids = engine::SkidPresenter::install(eng, visuals);
        m_rideWatch = RideWatch::install(eng);
        if (opt.autopilot) m_autopilot = Autopilot::install(eng);
    }

    // Headless runs stay off the sound device; a capture renders the mix itself, also headless.
    void installAudio() {
        engine::AudioOptions audioOpt;
        audioOpt.device = !m_opt.headless;
        audioOpt.captureWav = m_opt.audioCapture;
        m_audio = engine::AudioSystem::install(*m_engine, audioOpt);
    }

    bool enterFirstScene(const std::string& startPath) {
        const RunOptions& opt = m_opt;
        engine::Engine& eng = *m_engine;
        // A level or scene entered from the command line sees the store as the menu would have
        // left it.
        if (opt.level >= 0 || !opt.scene.empty()) {
            progress::applyFirstRun(eng.store());
            progress::applyMenuVisitResets(eng.store());
        }
        // A headless run repeats exactly: background loads step with its frames, not with the clock.
        eng.scenes().setFrameSteppedLoads(opt.headless);
        std::string err;
        if (!eng.scenes().loadNow(startPath, m_startIndex, &err)) return false;
        m_front->sceneStarted();
        return true;
    }

    // The report file, or stdout for "-"; false, said in the log, when it cannot be written.
    bool writeReport(double wallSeconds) {
        const RunOptions& opt = m_opt;
        nlohmann::json j = reportJson(*m_engine, *m_rideWatch, wallSeconds, m_loopFrames,
                                      std::chrono::duration<double>(m_loopEnd - m_loopStart).count(), m_scripted);
        // The screens a script waited for and saw, in order.
        if (m_scripted) j["script_reached"] = m_script.reached();
        const std::string text = j.dump(2) + "\n";
        bool written = false;
        if (opt.report == "-") written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
        else {
            std::ofstream out(opt.report);
            out << text;
            out.close();
            written = !out.fail();
        }
        if (!written) engine::logError("cannot write the report to " + opt.report);
        return written;
    }

    const RunOptions m_opt;
    const std::chrono::steady_clock::time_point m_wallStart = std::chrono::steady_clock::now();
    // Made in this order and torn down in the reverse, the engine last.
    std::unique_ptr<engine::Engine> m_engine;
    engine::InputScript m_script;
    std::unique_ptr<engine::SaveFile> m_save;
    std::unique_ptr<engine::UserSettings> m_userSettings;
    std::unique_ptr<engine::PhysicsWorld> m_physics;
    std::unique_ptr<engine::UiSystem> m_ui;
    std::unique_ptr<engine::Particles> m_particles;
    std::unique_ptr<engine::SkidPresenter> m_skids;
    std::unique_ptr<RideWatch> m_rideWatch;
    std::unique_ptr<Autopilot> m_autopilot;
    std::unique_ptr<Frontend> m_front;
    std::unique_ptr<engine::AudioSystem> m_audio;
    bool m_scripted = false;
    int m_startIndex = 0;
    double m_decidedAt = -1;
    bool m_firstFrameShown = false;
    // The frame rate counts from the end of the first frame (the scene's shaders built, its
    // textures uploaded) to the end of the last.
    std::chrono::steady_clock::time_point m_loopStart = std::chrono::steady_clock::now(), m_loopEnd = m_loopStart;
    long m_loopFrames = 0;
};

}  // namespace

#if !defined(__EMSCRIPTEN__)
int run(const RunOptions& opt) {
    Run r(opt);
    if (const int rc = r.start(); rc >= 0) return rc;
    while (r.frame()) {}
    return r.finish();
}
#else
// The browser owns the thread: the run lives for the page and its frames are handed out by the
// page's frame callback (see app/web_loop.h).
int run(const RunOptions& opt) {
    auto* r = new Run(opt);
    if (const int rc = r->start(); rc >= 0) {
        delete r;
        return rc;
    }
    WebLoopHooks hooks;
    hooks.frame = [r] { return r->frame(); };
    hooks.finish = [r] {
        const int rc = r->finish();
        delete r;
        return rc;
    };
    hooks.flushSave = [r] {
        if (engine::SaveFile* s = r->save()) s->flush(true);
    };
    hooks.scene = [r] { return r->engine().scenes().activeSceneName(); };
    runWebLoop(std::move(hooks));
    return 0;
}
#endif

}  // namespace app
