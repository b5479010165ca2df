#pragma once
// Listening by numbers: level, peak, clipping and spectrum of a captured mix (--audio-capture),
// per window or over a stretch, and how far each one-shot the capture marks stands above the
// mix around it. The sound tests and the sound_report tool share it.
#include <cstdint>
#include <string>
#include <vector>

namespace soundcheck {

// Decibels relative to full scale of a linear amplitude (-200 for silence).
double dbfs(double linear);

struct Marker {
    double seconds = 0;
    std::string clip;
};

struct Capture {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;   // interleaved
    std::vector<Marker> markers;  // where the game started each one-shot
    double seconds() const;
    size_t frames() const;
};

// False with a message when the file cannot be read.
bool load(const std::string& path, Capture& out, std::string* error = nullptr);

struct Stats {
    double from = 0, to = 0;
    double rmsDb = -200;    // of the mono mix (L + R) / 2
    double peakDb = -200;   // of any channel
    int fullScale = 0;      // samples at the int16 rails (clipped), any channel
    double dominantHz = 0;  // strongest frequency of the mono mix above 30 Hz
    double centroidHz = 0;  // spectral centroid: where the energy sits
    // How far the strongest partial stands above the average of 50 Hz - 8 kHz, in dB: a held
    // tone reads 30 and more, noise and clicks around 10 to 20.
    double toneDb = 0;
};

// Figures of [from, to) seconds (clamped to the capture).
Stats stats(const Capture& c, double from, double to);
// Consecutive windows of `step` seconds over [from, to).
std::vector<Stats> windows(const Capture& c, double step, double from = 0, double to = 1e9);
// Level of the mono mix in a frequency band, in dB relative to a full-scale sine (an FFT of at
// most 1.5 s from `from`).
double bandDb(const Capture& c, double from, double to, double loHz, double hiHz);

struct Prominence {
    Marker marker;
    double shotPeakDb = -200;    // peak of the mix while the one-shot sounds
    double aroundPeakDb = -200;  // peak of the mix just before it
    double marginDb() const { return shotPeakDb - aroundPeakDb; }
};
// The one-shot (its clip's length, at most a second; or `shotSeconds` when given) against the
// `aroundSeconds` of mix that end `gapSeconds` before it.
Prominence prominence(const Capture& c, const Marker& m, double shotSeconds = 0, double aroundSeconds = 1.0, double gapSeconds = 0.05);

// The first marker of that clip at or after `after` seconds; null if none.
const Marker* find(const Capture& c, const std::string& clip, double after = 0);

// One line of figures.
std::string describe(const Stats& s);

}  // namespace soundcheck
