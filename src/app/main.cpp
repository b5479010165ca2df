// rowerek: ride a bicycle, a go-kart or a goat against the level clock.
#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "app/check.h"
#include "app/data_path.h"
#include "app/runner.h"

#ifndef ROWEREK_DATA_DIR
#define ROWEREK_DATA_DIR "data"
#endif
#ifndef ROWEREK_BUILD_APP_DIR
#define ROWEREK_BUILD_APP_DIR ""
#endif
#ifndef ROWEREK_VERSION
#define ROWEREK_VERSION "0"
#endif

namespace {

// A standard stream closed by the caller would be handed to the next file the game opens, and a
// report or a log line would land in that file. Each closed one is held by /dev/null instead;
// returns whether standard output was closed.
bool holdClosedStandardStreams() {
    bool stdoutClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        if (fd == 1) stdoutClosed = true;
        const int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (n >= 0 && n != fd) {
            ::dup2(n, fd);
            ::close(n);
        }
    }
    return stdoutClosed;
}
bool g_stdoutClosed = false;

// NaN passes every comparison-based range check; a number option must be finite as well.
CLI::Validator finiteIn(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& s) -> std::string {
            double v = 0;
            try {
                size_t used = 0;
                v = std::stod(s, &used);
                if (used != s.size()) return "not a number: " + s;
            } catch (const std::exception&) {
                return "not a number: " + s;
            }
            if (!std::isfinite(v) || v < lo || v > hi)
                return "must be a number from " + CLI::detail::to_string(lo) + " to " + CLI::detail::to_string(hi);
            return {};
        },
        "NUMBER in [" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]");
}

// An output named on the command line must be writable before the run spends its time; the
// write at the end is checked again where it happens.
bool writable(const std::string& what, const std::string& path) {
    if (path == "-" && what == "--report") {
        if (!g_stdoutClosed) return true;
        std::cerr << "--report -: standard output is closed\n";
        return false;
    }
    if (path.empty()) {
        std::cerr << what << " needs a file name\n";
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << what << " " << path << ": is a folder\n";
        return false;
    }
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        std::cerr << what << " " << path << ": no folder " << parent.string() << "\n";
        return false;
    }
    return true;
}

// The window's size for screenshots of other screens ("2340x1080"). A size no screen has is
// ignored.
void readWindowSize(app::RunOptions& opt) {
    const char* w = std::getenv("ROWEREK_WINDOW_SIZE");
    if (!w) return;
    int width = 0, height = 0;
    if (std::sscanf(w, "%dx%d", &width, &height) == 2 && width >= 320 && width <= 8192 && height >= 240 && height <= 8192) {
        opt.width = width;
        opt.height = height;
        opt.sizeGiven = true;
    }
}

void addRunOptions(CLI::App& cli, app::RunOptions& opt) {
    cli.add_option("--level", opt.level, "Start in level N (0 is the menu), as if entered from the menu")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", opt.scene, "Start in any scene of data/scenes, by file or scene name");
    cli.add_flag("--cabinet", opt.cabinet, "Use the coin-operated cabinet arrangement of scenes");
    cli.add_flag("--headless", opt.headless, "No window and no sound device; fixed 1/60 s frames, as fast as possible");
    cli.add_flag("--autopilot", opt.autopilot, "Let the bot ride: throttle, brake and steering toward the route");
    cli.add_option("--seconds", opt.seconds, "Stop after S seconds of game time")->check(finiteIn(0, 1e9));
    cli.add_option("--save-dir,--data-dir", opt.saveDir, "Folder of the save (default $XDG_DATA_HOME/rowerek); --data-dir is its old name");
    cli.add_flag("--fresh", opt.fresh, "Play with an empty save in a temporary folder");
    cli.add_option("--report", opt.report, "Write a JSON summary at exit to FILE, or - for standard output");
    cli.add_option("--screenshot", opt.screenshot, "Write the last frame as PNG to FILE");
    cli.add_option("--audio-capture", opt.audioCapture, "Write what was heard as WAV to FILE");
    cli.add_option("--script", opt.script, "Replay timed input from a JSON file; the report then carries the store");
    cli.add_option("--data,--game-data", opt.dataDir,
                   "Folder of the game's data: scenes, prefabs, config (default: $ROWEREK_DATA, else the game's own data folder); "
                   "--game-data is its old name");
    cli.add_option(
        "--lang", opt.language,
        "Read the game's texts in this language: a file of <data>/strings (en, pl, ru; default: the settings' language, else en)");
    cli.add_option("--render-scale", opt.renderScale,
                   "Draw the 3D view at this fraction of the window's size (1: full; default: by GL driver)")
        ->check(finiteIn(0.0, 1.0));
    cli.add_flag("--no-frame-cap", opt.noFrameCap,
                 "Draw as fast as the machine can: no vsync and no frame cap (for measuring the frame rate)");
}

void addExitCodes(CLI::App& cli) {
    cli.footer(R"(Exit codes:
  0  the run or the check went through
  1  the run failed: an output (--report, --screenshot, --audio-capture) was not written, the
     start scene could not be loaded, or the check found problems or nothing to check
  2  the command line cannot be used: an unknown option, a value out of range, an unknown
     --level or --scene, an unreadable --script, an output path with no folder; nothing was
     played and the save was not touched
Log lines go to standard error; standard output carries only what was asked for (--report -,
the check's summary).
)");
}

// An option given an empty value would silently mean its default.
bool noEmptyValues(const CLI::App& cli, int argc, char** argv) {
    for (const char* name : {"--save-dir", "--scene", "--data", "--script", "--lang"}) {
        const CLI::Option* o = cli.get_option(name);
        if (o->count() == 0) continue;
        const std::string v = o->as<std::string>();
        if (v.empty()) {
            // Named as it was given, old name or new.
            std::string given = name;
            for (const auto& n : o->get_lnames())
                for (int i = 1; i < argc; ++i)
                    if (std::string(argv[i]) == "--" + n || std::string(argv[i]).rfind("--" + n + "=", 0) == 0) given = "--" + n;
            std::cerr << given << " needs a value, got an empty one\n";
            return false;
        }
    }
    return true;
}

// The options of a run that the parser cannot judge: outputs with a folder, a language the game
// has, not both a level and a scene.
bool usableRunOptions(const CLI::App& cli, const app::RunOptions& opt) {
    if ((cli.count("--report") && !writable("--report", opt.report)) ||
        (cli.count("--screenshot") && !writable("--screenshot", opt.screenshot)) ||
        (cli.count("--audio-capture") && !writable("--audio-capture", opt.audioCapture)))
        return false;
    if (!opt.language.empty() && !app::languageAvailable(opt.dataDir, opt.language)) {
        std::cerr << "--lang " << opt.language << ": no such language; the game has " << app::languagesOf(opt.dataDir) << "\n";
        return false;
    }
    if (opt.level >= 0 && !opt.scene.empty()) {
        std::cerr << "--level and --scene cannot be used together\n";
        return false;
    }
    return true;
}

int runCommandLine(int argc, char** argv) {
    g_stdoutClosed = holdClosedStandardStreams();
    CLI::App cli{"rowerek - a 3D riding game: ride a bicycle, a go-kart or a goat against the level clock"};
    cli.require_subcommand(0, 1);
    app::RunOptions opt;
    const char* envData = std::getenv("ROWEREK_DATA");
    opt.dataDir = app::findGameData({app::ownExecutable(), envData ? envData : "", ROWEREK_BUILD_APP_DIR, ROWEREK_DATA_DIR});
    cli.set_version_flag("--version", "rowerek " ROWEREK_VERSION, "Print the game's version and exit");
    readWindowSize(opt);
    addRunOptions(cli, opt);

    std::vector<std::string> checkFiles;
    CLI::App* check = cli.add_subcommand("check", "Validate scene files (default: every scene and prefab under data/)");
    check->add_option("files", checkFiles, "Scene files to check");
    check->fallthrough();  // `rowerek check --data DIR` names the folder after the subcommand too
    addExitCodes(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a parse "error" that exits 0; every real one is a wrong command line.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (!noEmptyValues(cli, argc, argv)) return 2;
    if (opt.dataDir.empty()) {
        std::cerr << "no game data: none in ../share/rowerek/data beside the program, in ROWEREK_DATA or given by --game-data\n";
        return 2;
    }
    if (*check) return app::checkScenes(opt.dataDir, checkFiles);
    if (!usableRunOptions(cli, opt)) return 2;
    return app::run(opt);
}

}  // namespace

// Anything thrown that nothing caught ends the run with its message rather than an abort.
int main(int argc, char** argv) {
    try {
        return runCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rowerek: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "rowerek: stopped by an unknown error\n";
    }
    return 1;
}
