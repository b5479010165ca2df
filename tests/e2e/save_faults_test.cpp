// The real program on a player's save (1890 coins, a bought top speed and helmet) while things
// go wrong: SIGKILL and SIGTERM at random moments of rides and menu purchases, and a save folder
// that is locked, read-only, unreadable, full or removed. After each, the save must be sound and
// hold everything committed before the fault; after a SIGTERM, everything the game held.
//
// Root ignores permission bits, so the folder is made read-only or unreadable by a small
// library preloaded into the game (tests/tools/fs_fault_shim.cpp), and "full" is a file-size
// limit on the game's process (RLIMIT_FSIZE, raised from outside with prlimit): both work the
// same for root and for a normal user, and neither needs a mount.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "e2e/run_game.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::map<std::string, double>;

const char* const kSeed =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, float_value REAL);"
    "INSERT INTO settings VALUES('Coins','int',1890,NULL),('Coinpoints','int',70,NULL),('TopSpeed','int',82,NULL),"
    "('Traction','int',1,NULL),('FirstTime','int',1,NULL),('Helmet','int',2,NULL);";

void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The save's rows, read as another program would; `ok` false when the file is unsound.
Rows readSave(const std::string& dir, bool* ok) {
    Rows rows;
    *ok = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir + "/progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    bool sound = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        sound = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    st = nullptr;
    if (sound && sqlite3_prepare_v2(db, "SELECT key, type, int_value, float_value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            rows[key] = type == "int" ? static_cast<double>(sqlite3_column_int64(st, 2)) : sqlite3_column_double(st, 3);
        }
        *ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

double at(const Rows& r, const char* k) {
    auto it = r.find(k);
    return it == r.end() ? 0 : it->second;
}

// This run's progress over the seed: coins earned on a ride, energy drinks bought in the garage
// (a level started from an empty store hands out boosts, so boosts do not tell a ride's progress).
double gained(const Rows& r, bool menu) { return menu ? at(r, "LiczbaBoostow") : at(r, "Coinpoints") - 70; }

// The game as a child process: its output through a pipe (a file-size limit must not stop it).
struct Game {
    pid_t pid = -1;
    int out = -1;
    std::string output;  // whole once wait() has returned; while it runs, through printed()
    std::thread reader;
    std::mutex outputMu;
    int status = 0;
    bool reaped = false;

    Game(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env, long fileSizeLimit = -1) {
        int p[2];
        if (pipe(p) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            dup2(p[1], 2);
            close(p[0]);
            close(p[1]);
            setenv("ALSOFT_DRIVERS", "null", 1);
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            if (fileSizeLimit >= 0) {
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
                rlimit r{static_cast<rlim_t>(fileSizeLimit), RLIM_INFINITY};
                setrlimit(RLIMIT_FSIZE, &r);
            }
            std::vector<char*> argv{const_cast<char*>(ROWEREK_BIN)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ROWEREK_BIN, argv.data());
            _exit(127);
        }
        close(p[1]);
        out = p[0];
        reader = std::thread([this] {
            char buf[4096];
            ssize_t n;
            while ((n = read(out, buf, sizeof buf)) > 0) {
                std::lock_guard<std::mutex> l(outputMu);
                output.append(buf, static_cast<size_t>(n));
            }
        });
    }
    // What the running game has printed so far, and whether that holds `text`.
    std::string soFar() {
        std::lock_guard<std::mutex> l(outputMu);
        return output;
    }
    bool printed(const std::string& text) { return soFar().find(text) != std::string::npos; }
    // Whether the game has ended (it is reaped then, and wait() only collects it).
    bool ended() {
        if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return reaped;
    }
    // Exit code, or -signal when a signal ended it.
    int wait() {
        if (!reaped) waitpid(pid, &status, 0);
        reaped = true;
        reader.join();
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    void unlimitFileSize() {
        rlimit r{RLIM_INFINITY, RLIM_INFINITY};
        prlimit(pid, RLIMIT_FSIZE, &r, nullptr);
    }
    // The JSON report printed last (--report -).
    nlohmann::json report() const {
        size_t start = output.rfind("\n{\n");
        if (start != std::string::npos) ++start;
        else if (output.compare(0, 2, "{\n") == 0) start = 0;
        else return nullptr;
        try {
            return nlohmann::json::parse(output.substr(start));
        } catch (const std::exception&) {
            return nullptr;
        }
    }
};

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Waits for `what` to hold, looking every 20 ms, at most `limit` seconds of wall time (a bound
// for a loaded machine only: a sound game gets there in a few seconds); whether it held.
bool waitUntil(const std::function<bool()>& what, double limit = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    for (;;) {
        if (what()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        sleepSeconds(0.02);
    }
}

// Game seconds of a ride of level 1 with the bot and of the garage buying drinks; the runs a fault
// must outlast, or a signal must reach, are open-ended instead (a ride goes at hundreds of game
// seconds a second on a fast machine, the menu at thousands, and faster with every speed-up).
constexpr double kRideSeconds = 200;
constexpr double kMenuSeconds = 6000;
// A run that only ends when it is told to (SIGTERM): once the save holds what is awaited.
constexpr double kOpenEnded = 1e6;
// Game seconds of the garage played in a window, at a player's pace: the save retries on the
// clock, every 3 s, and a headless garage plays all of its script in less than that (its game
// seconds run thousands of times faster than the clock), so purchases meant to come after a
// fault went would all come while it lasts. In a window a game second takes a second or more.
constexpr double kWindowMenuSeconds = 600;

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("rowerek_faults_" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
        // The traction upgrade, then an energy drink every `every` seconds of the script.
        auto buys = [](double every, double until) {
            std::string s = R"([{"t": 0.5, "press": "PartsButton"}, {"t": 0.55, "release": "PartsButton"},
                               {"t": 0.8, "press": "TractionUp"}, {"t": 0.85, "release": "TractionUp"})";
            for (double t = 1.0; t < until - 10; t += every)
                s += ", {\"t\": " + std::to_string(t) + ", \"press\": \"BuyEnergyButton\"}, {\"t\": " + std::to_string(t + 0.05) +
                     ", \"release\": \"BuyEnergyButton\"}";
            return s + "]";
        };
        menuScript = e2e::tempFile("buy_energy.json", buys(20, kMenuSeconds));
        windowMenuScript = e2e::tempFile("buy_energy_window.json", buys(0.5, kWindowMenuSeconds));
        rideScript = e2e::tempFile("ride.json", "[]");
    }
    void TearDown() override { fs::remove_all(base); }

    std::string seeded(const std::string& name) {
        const std::string dir = (base / name).string();
        fs::create_directories(dir);
        exec(dir + "/progress.db", kSeed);
        return dir;
    }
    // A ride of level 1 with the bot, or the garage buying energy drinks every 20 s of game time;
    // in a window (`window`, see windowEnv), the garage buys one every half second.
    std::vector<std::string> args(const std::string& dir, bool menu, double seconds, bool window = false) const {
        std::vector<std::string> a{"--data-dir", dir, "--report", "-", "--seconds", std::to_string(seconds)};
        if (!window) a.insert(a.begin(), "--headless");
        if (menu) a.insert(a.end(), {"--level", "0", "--script", window ? windowMenuScript : menuScript});
        else a.insert(a.end(), {"--level", "1", "--autopilot", "--script", rideScript});
        return a;
    }
    // A small window nobody sees, drawn on two threads.
    static void windowEnv(std::vector<std::pair<std::string, std::string>>& env) {
        env.insert(env.end(), {{"SDL_VIDEODRIVER", "offscreen"}, {"LP_NUM_THREADS", "2"}, {"ROWEREK_WINDOW_SIZE", "320x240"}});
    }

    // Sound, nothing set aside, no coin made or lost, the seeded purchases kept, and nothing of
    // `floor` (committed before the fault) gone.
    void expectSound(const std::string& dir, bool menu, const Rows& floor) {
        bool ok = false;
        const Rows r = readSave(dir, &ok);
        ASSERT_TRUE(ok) << "the save is not sound";
        for (const auto& f : fs::directory_iterator(dir))
            EXPECT_EQ(f.path().filename().string().find(".corrupt-"), std::string::npos) << f.path();
        const double earned = at(r, "Coinpoints") - 70;
        const double spent = menu ? 50 * (at(r, "LiczbaBoostow") / 3) + (at(r, "Traction") == 3 ? 40 : 0) : 0;
        EXPECT_EQ(at(r, "Coins"), 1890 + earned - spent) << "coins made or lost";
        EXPECT_EQ(at(r, "TopSpeed"), 82);
        EXPECT_EQ(at(r, "Helmet"), 2);
        EXPECT_GE(at(r, "Coinpoints"), at(floor, "Coinpoints"));
        EXPECT_GE(at(r, "LiczbaBoostow"), at(floor, "LiczbaBoostow"));
        EXPECT_GE(at(r, "Traction"), at(floor, "Traction"));
        EXPECT_GE(at(r, "przejechaneflofull"), at(floor, "przejechaneflofull"));
        ++checked;
    }
    // After a normal shutdown the file holds exactly what the game held.
    void expectAllSaved(const std::string& dir, const Game& g) {
        const nlohmann::json rep = g.report();
        ASSERT_TRUE(rep.is_object() && rep.contains("store")) << g.output;
        bool ok = false;
        const Rows r = readSave(dir, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(r.size(), rep["store"].size());
        for (const auto& [k, v] : rep["store"].items())
            EXPECT_FLOAT_EQ(static_cast<float>(at(r, k.c_str())), static_cast<float>(v.get<double>())) << k;
    }

    fs::path base;
    std::string menuScript, windowMenuScript, rideScript;
    int checked = 0;
};

}  // namespace

TEST_F(SaveFaults, KillsAndTerminationsDuringRidesAndPurchasesLoseNothingCommitted) {
    std::mt19937 rng(20261224);
    const std::string dirs[2] = {seeded("ride"), seeded("menu")};
    Rows floor[2];
    int kills = 0, terms = 0;
    for (int i = 0; i < 16; ++i) {
        const bool menu = i % 2 == 1;
        const bool term = (i / 2) % 2 == 1;
        const std::string& dir = dirs[menu];
        SCOPED_TRACE((term ? "SIGTERM " : "SIGKILL ") + std::string(menu ? "in the garage" : "on a ride") + " #" + std::to_string(i));
        Game g(args(dir, menu, kOpenEnded), {});  // ends by the signal only
        sleepSeconds(std::uniform_real_distribution<double>(0.15, 1.6)(rng));
        // What is in the file now was committed before the signal.
        bool ok = false;
        const Rows seen = readSave(dir, &ok);
        if (ok) floor[menu] = seen;
        kill(g.pid, term ? SIGTERM : SIGKILL);
        const int code = g.wait();
        if (term) {
            ++terms;
            EXPECT_EQ(code, 0) << g.output;
            expectAllSaved(dir, g);
        } else {
            ++kills;
            EXPECT_EQ(code, -SIGKILL);
        }
        expectSound(dir, menu, floor[menu]);
        floor[menu] = readSave(dir, &ok);
    }
    RecordProperty("kills", kills);
    RecordProperty("terminations", terms);
    std::printf("save faults: %d SIGKILL, %d SIGTERM, %d saves checked, 0 lost, 0 corrupt\n", kills, terms, checked);
}

TEST_F(SaveFaults, AFolderLockedReadOnlyUnreadableFullOrRemovedLosesNothing) {
    struct Case {
        const char* what;
        bool menu;
        double seconds;
        // Sets the fault up before the start and returns what ends it, or for a fault that comes
        // during the run (`duringRun`) what brings it. That is run `liftAfter` seconds after the
        // game met the fault (said it cannot use the save), or after the file first holds this
        // run's progress for one that comes during the run; after the run when the fault holds
        // for the whole run.
        std::function<std::function<void(Game&)>(const std::string& dir, std::vector<std::pair<std::string, std::string>>& env,
                                                 long& fsize)>
            fault;
        double liftAfter;
        bool wholeRun;
        bool duringRun = false;
        bool window = false;  // played at a player's pace (see kWindowMenuSeconds)
    };
    const std::string flag = (base / "fault-on").string();
    auto shim = [&](const char* mode) {
        return [&, mode](const std::string& dir, std::vector<std::pair<std::string, std::string>>& env, long&) {
            std::ofstream(flag) << "1";
            env = {{"LD_PRELOAD", ROWEREK_FS_FAULT_SHIM},
                   {"ROWEREK_FAULT_DIR", dir},
                   {"ROWEREK_FAULT_MODE", mode},
                   {"ROWEREK_FAULT_FLAG", flag}};
            return std::function<void(Game&)>([&](Game&) { fs::remove(flag); });
        };
    };
    auto full = [](const std::string&, std::vector<std::pair<std::string, std::string>>&, long& fsize) {
        fsize = 1;
        return std::function<void(Game&)>([](Game& g) { g.unlimitFileSize(); });
    };
    int lockFd = -1;
    sqlite3* holder = nullptr;
    const Case cases[] = {
        {"the lock file held by another instance", false, 30,
         [&](const std::string& dir, auto&, long&) {
             lockFd = ::open((dir + "/progress.db.lock").c_str(), O_RDWR | O_CREAT, 0644);
             flock(lockFd, LOCK_EX);
             return std::function<void(Game&)>([&](Game&) { close(lockFd); });
         },
         0, true},
        {"the file locked by another program for 1.5 s", false, kRideSeconds,
         [&](const std::string& dir, auto&, long&) {
             sqlite3_open((dir + "/progress.db").c_str(), &holder);
             sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM settings;", nullptr, nullptr, nullptr);
             return std::function<void(Game&)>([&](Game&) {
                 sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(holder);
             });
         },
         1.5, false},
        {"read-only for 1.5 s", false, kRideSeconds, shim("readonly"), 1.5, false},
        {"read-only for the whole run", false, 30, shim("readonly"), 0, true},
        {"unreadable for 1.5 s", false, kRideSeconds, shim("noaccess"), 1.5, false},
        {"unreadable for 1.5 s, in the garage", true, kWindowMenuSeconds, shim("noaccess"), 1.5, false, false, true},
        {"full for 1.5 s", false, kRideSeconds, full, 1.5, false},
        {"full for the whole run", true, 400, full, 0, true},
        {"removed during a ride", false, kRideSeconds,
         [](const std::string& dir, auto&, long&) { return std::function<void(Game&)>([dir](Game&) { fs::remove_all(dir); }); }, 0, false,
         true},
        {"removed during purchases", true, kMenuSeconds,
         [](const std::string& dir, auto&, long&) { return std::function<void(Game&)>([dir](Game&) { fs::remove_all(dir); }); }, 0, false,
         true},
    };
    int faults = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = seeded("case" + std::to_string(faults));
        bool ok = false;
        const Rows before = readSave(dir, &ok);
        const std::string bytesBefore = [&] {
            std::ifstream in(dir + "/progress.db", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        std::vector<std::pair<std::string, std::string>> env;
        long fsize = -1;
        auto lift = c.fault(dir, env, fsize);
        if (c.window) windowEnv(env);
        // A fault that lifts: the run goes on until the game has met the fault, the fault has
        // lasted its time, and the game has written this run's progress again on its own (the
        // save retries every few seconds); then it is ended as a player's closing would. Each
        // step waits for what it needs, however fast or loaded the machine.
        Game g(args(dir, c.menu, c.wholeRun ? c.seconds : kOpenEnded, c.window), env, fsize);
        if (!c.wholeRun) {
            auto inFile = [&] {
                bool sound = false;
                const Rows r = readSave(dir, &sound);
                return sound && gained(r, c.menu) > 0;
            };
            const bool met = waitUntil([&] { return g.ended() || (c.duringRun ? inFile() : g.printed("save: cannot ")); });
            EXPECT_TRUE(met && !g.ended()) << "the game did not meet the fault\n" << g.soFar();
            sleepSeconds(c.liftAfter);
            lift(g);
            EXPECT_TRUE(waitUntil([&] { return g.ended() || inFile(); }) && !g.ended())
                << "this run's progress was not saved after the fault went (only a closing's last attempt might)";
            if (!g.ended()) kill(g.pid, SIGTERM);
        }
        const int code = g.wait();
        if (c.wholeRun) lift(g);
        ++faults;
        EXPECT_EQ(code, 0) << g.output;
        const nlohmann::json rep = g.report();
        ASSERT_TRUE(rep.is_object()) << g.output;
        EXPECT_GE(rep["coins"].get<int>(), c.menu ? 0 : 1890) << "the game played from the save";
        EXPECT_EQ(rep["store"]["TopSpeed"], 82);
        if (c.wholeRun) {
            std::ifstream in(dir + "/progress.db", std::ios::binary);
            const std::string bytesAfter{std::istreambuf_iterator<char>(in), {}};
            EXPECT_TRUE(bytesAfter == bytesBefore) << "a save that could not be written is left as it was";
            expectSound(dir, c.menu, before);
        } else {
            expectAllSaved(dir, g);
            expectSound(dir, c.menu, before);
            bool sound = false;
            EXPECT_GT(gained(readSave(dir, &sound), c.menu), 0) << "this run's progress went on top of the save";
        }
    }
    fs::remove(flag);
    std::printf("save faults: %d faults tried, %d saves checked, 0 lost, 0 corrupt\n", faults, checked);
}
