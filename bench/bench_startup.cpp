// Start-up: the wall time of `rowerek --seconds 0 --fresh` from exec to exit, one frame of the
// menu drawn, in a window (SDL's offscreen driver where there is no display) and headless; the
// time from exec to that first frame being shown (the game writes a byte to the pipe named in
// ROWEREK_FIRST_FRAME_FD once it is); and the peak resident memory of the windowed run. The game binary is found next to this one in the
// build tree (../src/app/rowerek) or through ROWEREK_BIN.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

using bench::gameBinary;

// Runs the game once; false if it could not run or failed. peakKb: its peak resident set;
// firstFrameMs: exec to the first frame shown (negative if the game never said).
bool runOnce(const std::string& bin, bool headless, long& peakKb, double& firstFrameMs) {
    std::vector<std::string> args = {bin, "--seconds", "0", "--fresh"};
    if (headless) args.emplace_back("--headless");
    int fds[2];
    if (pipe(fds) != 0) return false;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        setenv("ROWEREK_FIRST_FRAME_FD", std::to_string(fds[1]).c_str(), 1);
        bench::execGame(args, false);
    }
    close(fds[1]);
    char byte = 0;
    firstFrameMs =
        read(fds[0], &byte, 1) == 1 ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() : -1.0;
    close(fds[0]);
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    peakKb = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void startup(benchmark::State& state, bool headless) {
    const std::string bin = gameBinary();
    if (bin.empty()) {
        state.SkipWithError("no rowerek binary next to the benchmarks (set ROWEREK_BIN)");
        return;
    }
    long peak = 0, worst = 0;
    double first = 0, firstSum = 0;
    int firstRuns = 0;
    if (!runOnce(bin, headless, peak, first)) {  // warms the page cache and the driver's shader cache
        state.SkipWithError("rowerek --seconds 0 --fresh failed");
        return;
    }
    for (auto _ : state) {
        if (!runOnce(bin, headless, peak, first)) {
            state.SkipWithError("rowerek --seconds 0 --fresh failed");
            return;
        }
        worst = std::max(worst, peak);
        if (first >= 0) {
            firstSum += first;
            ++firstRuns;
        }
    }
    state.counters["peak_rss_mib"] = static_cast<double>(worst) / 1024.0;
    if (firstRuns > 0) state.counters["first_frame_ms"] = firstSum / firstRuns;
}

void BM_StartupWindow(benchmark::State& state) { startup(state, false); }
BENCHMARK(BM_StartupWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_StartupHeadless(benchmark::State& state) { startup(state, true); }
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace
