#pragma once
// The game's program for benchmarks that run it whole: ROWEREK_BIN, else the one of this build
// tree (../src/app/rowerek beside the benchmark program); empty when there is none.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

inline std::string gameBinary() {
    if (const char* b = std::getenv("ROWEREK_BIN")) return b;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto p = self.parent_path().parent_path() / "src" / "app" / "rowerek";
    return std::filesystem::exists(p) ? p.string() : std::string{};
}

// In a forked child: runs the game with `args` (args[0] is the binary), without a sound device,
// in SDL's offscreen window unless a display is set (always offscreen when `offscreen`), its
// output dropped. Never returns.
[[noreturn]] inline void execGame(std::vector<std::string> args, bool offscreen) {
    if (offscreen || !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace bench
