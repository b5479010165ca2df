// What mirroring sources into the mixer costs per frame: a frame of 32 playing sources on moving
// objects with the audio system mixing through the loopback device (rendering one frame of
// samples), against the same frame with no audio system.
#include <benchmark/benchmark.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace {

void addSources(engine::Engine& e) {
    const char* clips[] = {"motor_low_accel", "motor_high_accel", "rolling", "slow_ride"};
    for (int i = 0; i < 32; ++i) {
        auto* o = e.createObject("s" + std::to_string(i));
        o->setPosition(engine::Vec3(float(i), 0, 10));
        auto* s = o->addComponent<engine::AudioSource>();
        s->setClip(engine::ClipRef{clips[i % 4]});
        s->setLoop(true);
        s->setSpatialBlend(1);
        s->play();
    }
}

void step(engine::Engine& e) {
    e.forEachObject([](engine::SceneObject& o) { o.setPosition(o.position() + engine::Vec3(0, 0, 0.3f)); });
    e.frame(1.0f / 60.0f);
}

void BM_AudioFrame32Sources(benchmark::State& state) {
    engine::Engine e;
    engine::AudioOptions opt;
    opt.device = false;
    opt.loopback = true;
    opt.keepMix = false;
    opt.warmClips = false;
    auto sys = engine::AudioSystem::install(e, opt);
    addSources(e);
    step(e);
    for (auto _ : state) {
        step(e);
        benchmark::DoNotOptimize(sys->renderMix(735));
    }
}
BENCHMARK(BM_AudioFrame32Sources);

void BM_AudioFrame32Sources_Baseline(benchmark::State& state) {
    engine::Engine e;
    addSources(e);
    step(e);
    for (auto _ : state) step(e);
}
BENCHMARK(BM_AudioFrame32Sources_Baseline);

}  // namespace
