/*
 * Turns a captured mix into figures that tests can compare. A capture is loaded once, and the
 * measuring functions then cut a stretch of seconds out of it as a clamped range of frames. Peaks
 * are read from the separate channels, while level and spectrum come from a mono average.
 * Stretches outside the capture yield silence figures instead of errors.
 */
#include "harness/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/clips.h"
#include "platform/audio/wav.h"
#include "platform/audio_test_util.h"

namespace soundcheck {

double dbfs(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0; }

double Capture::seconds() const { return rate > 0 ? double(frames()) / rate : 0.0; }
size_t Capture::frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }

bool load(const std::string& path, Capture& out, std::string* error) {
    engine::WavData w;
    if (!engine::readWav(path, w, error)) return false;
    // Cleared only after a successful read, so a failed load leaves the caller's capture as it
    // was.
    out = {};
    out.rate = w.sampleRate;
    out.channels = w.channels;
    out.samples = std::move(w.samples);
    for (const engine::WavMarker& m : w.markers) out.markers.push_back({double(m.frame) / out.rate, m.label});
    return true;
}

namespace {

struct Span {
    size_t a = 0, b = 0;
};
// Clamping happens before the cast because a negative double has no valid size_t value. A reversed
// range becomes empty at its start, so b - a can't wrap around.
Span span(const Capture& c, double from, double to) {
    const double n = double(c.frames());
    const auto a = size_t(std::clamp(from * c.rate, 0.0, n));
    const auto b = size_t(std::clamp(to * c.rate, 0.0, n));
    return {a, std::max(a, b)};
}

std::vector<float> mono(const Capture& c, Span s) {
    std::vector<float> m(s.b - s.a);
    for (size_t i = s.a; i < s.b; ++i) {
        float v = 0;
        for (int ch = 0; ch < c.channels; ++ch) v += c.samples[i * size_t(c.channels) + size_t(ch)];
        m[i - s.a] = v / float(c.channels);
    }
    return m;
}

// Reads the channels separately, as opposite signals would cancel in the mono average and hide a
// loud peak.
float peakOf(const Capture& c, Span s) {
    float p = 0;
    for (size_t i = s.a * size_t(c.channels); i < s.b * size_t(c.channels); ++i) p = std::max(p, std::abs(c.samples[i]));
    return p;
}

}  // namespace

Stats stats(const Capture& c, double from, double to) {
    Stats st;
    const Span s = span(c, from, to);
    st.from = double(s.a) / std::max(1, c.rate);
    st.to = double(s.b) / std::max(1, c.rate);
    if (s.b <= s.a) return st;
    const std::vector<float> m = mono(c, s);
    st.rmsDb = dbfs(audiotest::rms(m));
    st.peakDb = dbfs(peakOf(c, s));
    // int16 captures read back as v / 32768: the rails are -1 and 32767 / 32768.
    for (size_t i = s.a * size_t(c.channels); i < s.b * size_t(c.channels); ++i)
        if (std::abs(c.samples[i]) >= 32766.5f / 32768.0f) ++st.fullScale;
    const audiotest::Spectrum sp = audiotest::spectrum(m, c.rate);
    if (!sp.mag.empty()) {
        st.dominantHz = sp.strongest(30, c.rate / 2.0);
        double e = 0, ef = 0;
        // Bin 0, the constant offset, is left out. The centroid is the power-weighted mean
        // frequency: power 3 at 100 Hz and 1 at 300 Hz gives 150 Hz.
        for (size_t k = 1; k < sp.mag.size(); ++k) {
            const double p = sp.mag[k] * sp.mag[k];
            e += p;
            ef += p * double(k) * sp.binHz;
        }
        st.centroidHz = e > 0 ? ef / e : 0;
        double sum = 0, top = 0;
        int bins = 0;
        for (size_t k = size_t(50 / sp.binHz) + 1; k < sp.mag.size() && double(k) * sp.binHz < 8000; ++k, ++bins) {
            const double p = sp.mag[k] * sp.mag[k];
            sum += p;
            top = std::max(top, p);
        }
        // Peak bin against mean bin: if one of 1000 bins held all the power, this would read 30
        // dB.
        st.toneDb = sum > 0 ? 10 * std::log10(top / (sum / bins)) : 0;
    }
    return st;
}

std::vector<Stats> windows(const Capture& c, double step, double from, double to) {
    std::vector<Stats> out;
    to = std::min(to, c.seconds());
    // A remainder of half a step or less is dropped. With a step of 1, a capture of 2.6 s ends in
    // a window from 2 to 2.6, while one of 2.4 s ends at 2. The step must be positive or the loop
    // never finishes.
    for (double t = from; t + step * 0.5 < to; t += step) out.push_back(stats(c, t, std::min(to, t + step)));
    return out;
}

double bandDb(const Capture& c, double from, double to, double loHz, double hiHz) {
    const Span s = span(c, from, std::min(to, from + 1.5));
    const std::vector<float> m = mono(c, s);
    if (m.size() < 64) return -200;
    const audiotest::Spectrum sp = audiotest::spectrum(m, c.rate);
    // Sum of the band's power; a full-scale sine in a Hann window reads N/4 in its bin, and the
    // window spreads it over about 1.5 bins' worth of power.
    const double n = double(sp.mag.size() * 2);
    double p = 0;
    // Starts at bin 1 at the lowest, so a band from 0 Hz still skips the constant offset.
    for (size_t k = std::max<size_t>(1, size_t(loHz / sp.binHz)); k < sp.mag.size() && double(k) * sp.binHz <= hiHz; ++k)
        p += sp.mag[k] * sp.mag[k];
    return dbfs(std::sqrt(p / 1.5) / (n / 4));
}

Prominence prominence(const Capture& c, const Marker& m, double shotSeconds, double aroundSeconds, double gapSeconds) {
    Prominence pr;
    pr.marker = m;
    if (shotSeconds <= 0) shotSeconds = std::min(1.0, std::max(0.05, engine::ClipLibrary::length(m.clip)));
    pr.shotPeakDb = dbfs(peakOf(c, span(c, m.seconds, m.seconds + shotSeconds)));
    // With the defaults, a marker at 3 s is compared with 1.95 to 2.95 s. A marker within the gap
    // of the capture's start has nothing before it, so this reads -200 and the margin comes out
    // very large.
    pr.aroundPeakDb = dbfs(peakOf(c, span(c, m.seconds - aroundSeconds - gapSeconds, m.seconds - gapSeconds)));
    return pr;
}

// Returns the first match in stored order; the pointer is good only while the capture's marker
// list stays unchanged.
const Marker* find(const Capture& c, const std::string& clip, double after) {
    for (const Marker& m : c.markers)
        if (m.clip == clip && m.seconds >= after) return &m;
    return nullptr;
}

std::string describe(const Stats& s) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%6.2f-%6.2f s  rms %6.1f dBFS  peak %6.1f dBFS  clipped %4d  strongest %6.0f Hz  tone %4.0f dB  centroid %6.0f Hz",
                  s.from, s.to, s.rmsDb, s.peakDb, s.fullScale, s.dominantHz, s.toneDb, s.centroidHz);
    return line;
}

}  // namespace soundcheck
