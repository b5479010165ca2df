#pragma once
// One run of the game: the options of the command line and the loop around the engine.
#include <string>

namespace app {

struct RunOptions {
    std::string dataDir;
    int level = -1;     // --level N
    std::string scene;  // --scene NAME
    bool cabinet = false;
    bool headless = false;
    bool autopilot = false;
    double seconds = -1;  // game seconds; < 0 runs until quit
    std::string saveDir;  // --data-dir
    bool fresh = false;
    std::string report;  // file or "-"
    std::string screenshot;
    std::string audioCapture;
    std::string script;
    int width = 1280, height = 720;
    bool sizeGiven = false;   // the size was asked for: it wins over the one the player left
    std::string language;     // --lang: the strings file for this run; empty: the player's setting
    float renderScale = 0;    // --render-scale: 3D view resolution; 0 chosen for the GL driver
    bool noFrameCap = false;  // --no-frame-cap: neither vsync nor the frame cap (measuring)
};

// Runs the game; returns the process exit code.
int run(const RunOptions& opt);

}  // namespace app
