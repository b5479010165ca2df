// rowerek: ride a bicycle, a go-kart or a goat against the level clock.
#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/check.h"
#include "app/runner.h"

#ifndef ROWEREK_DATA_DIR
#define ROWEREK_DATA_DIR "data"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"rowerek - a 3D riding game: ride a bicycle, a go-kart or a goat against the level clock"};
    cli.require_subcommand(0, 1);
    app::RunOptions opt;
    opt.dataDir = ROWEREK_DATA_DIR;
    if (const char* d = std::getenv("ROWEREK_DATA")) opt.dataDir = d;

    cli.add_option("--level", opt.level, "Start in level N (0 is the menu), as if entered from the menu")->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", opt.scene, "Start in any scene of data/scenes, by file or scene name");
    cli.add_flag("--cabinet", opt.cabinet, "Use the coin-operated cabinet arrangement of scenes");
    cli.add_flag("--headless", opt.headless, "No window and no sound device; fixed 1/60 s frames, as fast as possible");
    cli.add_flag("--autopilot", opt.autopilot, "Let the bot ride: throttle, brake and steering toward the route");
    cli.add_option("--seconds", opt.seconds, "Stop after S seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", opt.saveDir, "Folder of the save (default $XDG_DATA_HOME/rowerek)");
    cli.add_flag("--fresh", opt.fresh, "Play with an empty save in a temporary folder");
    cli.add_option("--report", opt.report, "Write a JSON summary at exit to FILE, or - for standard output");
    cli.add_option("--screenshot", opt.screenshot, "Write the last frame as PNG to FILE");
    cli.add_option("--audio-capture", opt.audioCapture, "Write what was heard as WAV to FILE");
    cli.add_option("--script", opt.script, "Replay timed input from a JSON file; the report then carries the store");
    cli.add_option("--game-data", opt.dataDir, "Folder of the game's data (scenes, prefabs, config)");
    cli.add_option("--render-scale", opt.renderScale, "Draw the 3D view at this fraction of the window's size (1: full; default: by GL driver)")
        ->check(CLI::Range(0.0, 1.0));

    std::vector<std::string> checkFiles;
    CLI::App* check = cli.add_subcommand("check", "Validate scene files (default: every scene and prefab under data/)");
    check->add_option("files", checkFiles, "Scene files to check");

    CLI11_PARSE(cli, argc, argv);
    if (*check) return app::checkScenes(opt.dataDir, checkFiles);
    if (opt.level >= 0 && !opt.scene.empty()) {
        std::cerr << "--level and --scene cannot be used together\n";
        return 2;
    }
    return app::run(opt);
}
