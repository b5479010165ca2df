// What the engine's per-frame dispatch costs: one frame of 1,000 objects with a trivial frame
// hook, against a plain loop calling the same trivial function 1,000 times.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

int g_sink = 0;
__attribute__((noinline)) void trivial(int& counter) { benchmark::DoNotOptimize(++counter); }

class Tick : public engine::Component {
public:
    int counter = 0;
    void onFrame() override { trivial(counter); }
};

void BM_Frame1000Objects(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < 1000; ++i) e.createObject("o" + std::to_string(i))->addComponent<Tick>();
    e.frame(1.0f / 60.0f);
    for (auto _ : state) e.frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame1000Objects);

void BM_Frame1000Objects_Baseline(benchmark::State& state) {
    std::vector<int> counters(1000);
    for (auto _ : state)
        for (int& c : counters) trivial(c);
    g_sink += counters[0];
}
BENCHMARK(BM_Frame1000Objects_Baseline);

}  // namespace

BENCHMARK_MAIN();
