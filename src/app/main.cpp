// rowerek: ride a bicycle, a go-kart or a goat against the level clock.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/check.h"
#include "app/runner.h"

#ifndef ROWEREK_DATA_DIR
#define ROWEREK_DATA_DIR "data"
#endif

namespace {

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
            if (!std::isfinite(v) || v < lo || v > hi) return "must be a number from " + CLI::detail::to_string(lo) + " to " + CLI::detail::to_string(hi);
            return {};
        },
        "NUMBER in [" + CLI::detail::to_string(lo) + " - " + CLI::detail::to_string(hi) + "]");
}

// An output named on the command line must be writable before the run spends its time; the
// write at the end is checked again where it happens.
bool writable(const std::string& what, const std::string& path) {
    if (path == "-" && what == "--report") return true;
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"rowerek - a 3D riding game: ride a bicycle, a go-kart or a goat against the level clock"};
    cli.require_subcommand(0, 1);
    app::RunOptions opt;
    opt.dataDir = ROWEREK_DATA_DIR;
    if (const char* d = std::getenv("ROWEREK_DATA")) opt.dataDir = d;
    // The window's size for screenshots of other screens ("2340x1080").
    if (const char* w = std::getenv("ROWEREK_WINDOW_SIZE")) std::sscanf(w, "%dx%d", &opt.width, &opt.height);

    cli.add_option("--level", opt.level, "Start in level N (0 is the menu), as if entered from the menu")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", opt.scene, "Start in any scene of data/scenes, by file or scene name");
    cli.add_flag("--cabinet", opt.cabinet, "Use the coin-operated cabinet arrangement of scenes");
    cli.add_flag("--headless", opt.headless, "No window and no sound device; fixed 1/60 s frames, as fast as possible");
    cli.add_flag("--autopilot", opt.autopilot, "Let the bot ride: throttle, brake and steering toward the route");
    cli.add_option("--seconds", opt.seconds, "Stop after S seconds of game time")->check(finiteIn(0, 1e9));
    cli.add_option("--data-dir", opt.saveDir, "Folder of the save (default $XDG_DATA_HOME/rowerek)");
    cli.add_flag("--fresh", opt.fresh, "Play with an empty save in a temporary folder");
    cli.add_option("--report", opt.report, "Write a JSON summary at exit to FILE, or - for standard output");
    cli.add_option("--screenshot", opt.screenshot, "Write the last frame as PNG to FILE");
    cli.add_option("--audio-capture", opt.audioCapture, "Write what was heard as WAV to FILE");
    cli.add_option("--script", opt.script, "Replay timed input from a JSON file; the report then carries the store");
    cli.add_option("--game-data", opt.dataDir, "Folder of the game's data (scenes, prefabs, config)");
    cli.add_option("--render-scale", opt.renderScale, "Draw the 3D view at this fraction of the window's size (1: full; default: by GL driver)")
        ->check(finiteIn(0.0, 1.0));

    std::vector<std::string> checkFiles;
    CLI::App* check = cli.add_subcommand("check", "Validate scene files (default: every scene and prefab under data/)");
    check->add_option("files", checkFiles, "Scene files to check");

    CLI11_PARSE(cli, argc, argv);
    // An option given an empty value would silently mean its default.
    for (const char* name : {"--data-dir", "--scene", "--game-data", "--script"}) {
        if (cli.count(name) == 0) continue;
        const std::string v = cli.get_option(name)->as<std::string>();
        if (v.empty()) {
            std::cerr << name << " needs a value, got an empty one\n";
            return 2;
        }
    }
    if (*check) return app::checkScenes(opt.dataDir, checkFiles);
    if ((cli.count("--report") && !writable("--report", opt.report)) ||
        (cli.count("--screenshot") && !writable("--screenshot", opt.screenshot)) ||
        (cli.count("--audio-capture") && !writable("--audio-capture", opt.audioCapture)))
        return 2;
    if (opt.level >= 0 && !opt.scene.empty()) {
        std::cerr << "--level and --scene cannot be used together\n";
        return 2;
    }
    return app::run(opt);
}
