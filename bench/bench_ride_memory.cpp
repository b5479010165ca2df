// Memory of a windowed ride: the peak resident set of `rowerek --fresh --level N --autopilot
// --seconds 30` in a window (the display in DISPLAY, else SDL's offscreen driver), for every level
// and the city (level 5). On a software GL driver the GPU's textures and buffers live in the
// game's own memory, so this is the game's whole footprint. ROWEREK_RIDE_SECONDS shortens or
// lengthens the ride; the game binary is found as for the start-up benchmark.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

// Runs one ride; false if it could not run or failed. peakKb: its peak resident set.
bool ride(const std::string& bin, int level, const std::string& seconds, long& peakKb) {
    std::vector<std::string> args = {bin, "--fresh", "--level", std::to_string(level), "--autopilot", "--seconds", seconds};
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        bench::execGame(args, false);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    peakKb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_RideMemory(benchmark::State& state) {
    const std::string bin = bench::gameBinary();
    if (bin.empty()) {
        state.SkipWithError("no rowerek binary next to the benchmarks (set ROWEREK_BIN)");
        return;
    }
    const char* s = std::getenv("ROWEREK_RIDE_SECONDS");
    const std::string seconds = s && *s ? s : "30";
    const int level = static_cast<int>(state.range(0));
    long worst = 0;
    for (auto _ : state) {
        long peak = 0;
        if (!ride(bin, level, seconds, peak)) {
            state.SkipWithError("the windowed ride failed");
            return;
        }
        worst = std::max(worst, peak);
    }
    state.counters["peak_rss_mib"] = static_cast<double>(worst) / 1024.0;
}
BENCHMARK(BM_RideMemory)->DenseRange(1, 5)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
