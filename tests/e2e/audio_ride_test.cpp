// What a headless ride of the test track sounds like, from the WAV that --audio-capture writes:
// quiet while the rider stands (the test track plays no music), then the chain, the freewheel and
// the tyres: ticks and hiss, no motor's hum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_game.h"
#include "platform/audio/wav.h"

namespace {

// Mono samples of [from, to) seconds.
std::vector<float> window(const engine::WavData& w, double from, double to) {
    std::vector<float> out;
    const size_t a = static_cast<size_t>(from * w.sampleRate), b = static_cast<size_t>(to * w.sampleRate);
    for (size_t i = a; i < b && (i + 1) * w.channels <= w.samples.size(); ++i) {
        float s = 0;
        for (int c = 0; c < w.channels; ++c) s += w.samples[i * w.channels + c];
        out.push_back(s / static_cast<float>(w.channels));
    }
    return out;
}

double rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return x.empty() ? 0 : std::sqrt(s / double(x.size()));
}

// The strongest frequency between lo and hi Hz: a Hann-windowed DFT probed every 2 Hz.
double dominant(const std::vector<float>& x, int rate, double lo, double hi) {
    const double pi = 3.14159265358979;
    const size_t n = x.size();
    double best = 0, bestF = 0;
    for (double f = lo; f <= hi; f += 2) {
        const double w = 2 * pi * f / rate;
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n - 1));
            re += x[i] * hann * std::cos(w * double(i));
            im -= x[i] * hann * std::sin(w * double(i));
        }
        const double p = re * re + im * im;
        if (p > best) best = p, bestF = f;
    }
    return bestF;
}

}  // namespace

TEST(AudioRide, StandingStillIsQuietAndTheRideTicksWithoutAHum) {
    const std::string wavPath = e2e::tempFile("ride.wav", "");
    // Three seconds standing, then the throttle key held to the end.
    const std::string script = e2e::tempFile("throttle.json", R"([{"t": 3.0, "key": "w", "down": true}])");
    const e2e::Run r = e2e::runGame({"--scene", "testtrack", "--seconds", "10", "--script", script, "--audio-capture", wavPath});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    engine::WavData w;
    std::string err;
    ASSERT_TRUE(engine::readWav(wavPath, w, &err)) << err;
    ASSERT_EQ(w.sampleRate, 44100);
    ASSERT_NEAR(double(w.samples.size()) / w.channels / w.sampleRate, 10.0, 0.1) << "the WAV keeps step with game time";

    // Standing (after the bicycle has settled on its wheels) against riding.
    const double standing = rms(window(w, 0.4, 2.4));
    const double riding = rms(window(w, 6.0, 9.5));
    EXPECT_GT(riding, 0.02) << "the ride is heard";
    EXPECT_LT(standing, riding / 100) << "standing " << standing << ", riding " << riding;

    // A bicycle is no motor: the strongest sound sits in the ticks and the hiss, not in a low hum,
    // half a second into the push and four seconds later.
    for (double from : {3.5, 7.0}) EXPECT_GT(dominant(window(w, from, from + 0.5), w.sampleRate, 40, 6000), 300) << from << " s";
    std::filesystem::remove(wavPath);
}
