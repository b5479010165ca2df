// Our own small synthesizer: every clip the game plays is built here from oscillators, noise and
// envelopes. Looping clips are rendered into a ring so their tails wrap round and the loop point
// cannot click; their tones use whole cycles per loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/audio/clips.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A sine table is several times faster than std::sin and plenty clean for game sounds.
struct SineTable {
    static constexpr int N = 4096;
    std::array<float, N + 1> v;
    SineTable() {
        for (int i = 0; i <= N; ++i) v[size_t(i)] = std::sin(kTwoPi * float(i) / N);
    }
};
const SineTable& sineTable() {
    static const SineTable t;
    return t;
}

inline float sine(double cycles) {
    const SineTable& t = sineTable();
    double frac = cycles - std::floor(cycles);
    const double x = frac * SineTable::N;
    const int i = int(x);
    const float f = float(x - i);
    return t.v[size_t(i)] + (t.v[size_t(i) + 1] - t.v[size_t(i)]) * f;
}

// For phases already in [0, 2): no floor needed.
inline float sineUnit(double cycles) {
    const SineTable& t = sineTable();
    if (cycles >= 1.0) cycles -= 1.0;
    const double x = cycles * SineTable::N;
    const int i = int(x);
    const float f = float(x - i);
    return t.v[size_t(i)] + (t.v[size_t(i) + 1] - t.v[size_t(i)]) * f;
}

struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 1) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.0f - 1.0f;
    }
};

// Two-pole resonant band-pass (state-variable filter), cheap enough to sweep per sample.
struct BandPass {
    float low = 0, band = 0, lastFreq = -1, f = 0;
    float run(float x, float freq, float q, float sr) {
        if (freq != lastFreq) {
            lastFreq = freq;
            f = 2.0f * std::sin(3.14159265f * std::min(freq, sr * 0.2f) / sr);
        }
        low += f * band;
        const float high = x - low - band / q;
        band += f * high;
        return band;
    }
};

struct Buffer {
    std::vector<float> s;
    int sr;
    bool ring;
    Buffer(double seconds, int rate, bool loops) : s(size_t(std::lround(seconds * rate)), 0.0f), sr(rate), ring(loops) {}
    size_t size() const { return s.size(); }
    // Adds at a sample index; a ring wraps, a one-shot drops what falls past its end.
    void add(long i, float v) {
        const long n = long(s.size());
        if (n == 0) return;
        if (ring) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return;
        s[size_t(i)] += v;
    }
    double seconds() const { return double(s.size()) / sr; }
};

float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Attack-decay envelope shapes.
inline float expDecay(float t, float tau) { return std::exp(-t / tau); }
inline float ramp(float t, float attack) { return attack > 0 && t < attack ? t / attack : 1.0f; }

void normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 1e-9f) return;
    const float g = peak / m;
    for (float& v : s) v *= g;
}

// Harmonic stack with amplitude 1/n^rolloff; the fundamental is always the loudest partial.
void harmonics(Buffer& b, float f0, int count, float rolloff, float gain, float amDepth, float amHz) {
    const int n = int(b.size());
    for (int h = 1; h <= count; ++h) {
        const float f = f0 * float(h);
        if (f > b.sr * 0.45f) break;
        const float a = gain / std::pow(float(h), rolloff);
        const double step = double(f) / b.sr;
        for (int i = 0; i < n; ++i) {
            const float am = 1.0f - amDepth * 0.5f * (1.0f + sine(double(amHz) * i / b.sr + 0.25 * h));
            b.s[size_t(i)] += a * am * sine(step * i);
        }
    }
}

// Noise made periodic over the loop: the filters run over the buffer twice and keep the second lap.
void loopedNoise(Buffer& b, std::uint32_t seed, float centre, float q, float gain) {
    Noise rnd(seed);
    std::vector<float> white(b.size());
    for (float& w : white) w = rnd.next();
    BandPass bp;
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < white.size(); ++i) {
            const float y = bp.run(white[i], centre, q, float(b.sr));
            if (lap == 1) b.s[i] += y * gain;
        }
}

// A tone note with a pluck-like envelope, added at time t0.
void note(Buffer& b, double t0, float hz, float len, float gain, float attack, float tau, int partials, float rolloff, float vibratoHz = 0,
          float vibratoDepth = 0) {
    const long start = long(t0 * b.sr);
    const long n = long(len * b.sr);
    float amp[16];
    const int count = std::min(partials, 16);
    for (int h = 1; h <= count; ++h) amp[h - 1] = 1.0f / std::pow(float(h), rolloff);
    const float nyquistGuard = b.sr * 0.45f;
    // The envelope decays by a constant factor per sample.
    const float decayStep = std::exp(-1.0f / (tau * b.sr));
    float decay = 1;
    double phase = 0;
    const long size = long(b.size());
    long at = b.ring && size > 0 ? ((start % size) + size) % size : start;
    for (long i = 0; i < n; ++i, decay *= decayStep, ++at) {
        if (b.ring && at >= size) at = 0;
        const float t = float(i) / b.sr;
        float env = ramp(t, attack) * decay;
        const float tail = len - t;
        if (tail < 0.01f) env *= tail / 0.01f;
        const float f = vibratoDepth > 0 ? hz * (1.0f + vibratoDepth * sine(double(vibratoHz) * t)) : hz;
        phase += double(f) / b.sr;
        if (phase >= 1.0) phase -= 1.0;
        // Higher partials by the Chebyshev recurrence sin(hx) = 2cos(x)sin((h-1)x) - sin((h-2)x):
        // two table look-ups per sample however many partials.
        const float s1 = sineUnit(phase), c2 = 2.0f * sineUnit(phase + 0.25);
        float prev = 0, cur = s1, v = s1 * amp[0];
        for (int h = 2; h <= count && f * h < nyquistGuard; ++h) {
            const float next = c2 * cur - prev;
            prev = cur;
            cur = next;
            v += cur * amp[h - 1];
        }
        if (at >= 0 && at < size) b.s[size_t(at)] += v * env * gain;
    }
}

void noiseBurst(Buffer& b, double t0, float len, float gain, float tau, float centre, float q, std::uint32_t seed) {
    Noise rnd(seed);
    BandPass bp;
    const long start = long(t0 * b.sr);
    const long n = long(len * b.sr);
    for (long i = 0; i < n; ++i) {
        const float t = float(i) / b.sr;
        float env = expDecay(t, tau);
        const float tail = len - t;
        if (tail < 0.005f) env *= tail / 0.005f;
        b.add(start + i, bp.run(rnd.next(), centre, q, float(b.sr)) * env * gain);
    }
}

// Pitch sweep with exponential glide, used by kicks, thuds and whoops.
void sweep(Buffer& b, double t0, float len, float fromHz, float toHz, float glideTau, float gain, float tau) {
    const long start = long(t0 * b.sr);
    const long n = long(len * b.sr);
    double phase = 0;
    for (long i = 0; i < n; ++i) {
        const float t = float(i) / b.sr;
        const float f = toHz + (fromHz - toHz) * expDecay(t, glideTau);
        phase += double(f) / b.sr;
        float env = expDecay(t, tau) * ramp(t, 0.002f);
        const float tail = len - t;
        if (tail < 0.005f) env *= tail / 0.005f;
        b.add(start + i, sine(phase) * env * gain);
    }
}

// ---- ride sounds ----
// Loudness is part of the mix: sounds played at 0.7 (clock, menus, cabinet) are made near full
// scale so they stand clear of the music; those the ride plays at 1.6 are made at half scale, so
// 1.6 times them stays below the rails.

void motor(Buffer& b, float f0, float rolloff, float amHz, float amDepth, std::uint32_t seed) {
    harmonics(b, f0, 12, rolloff, 1.0f, amDepth, amHz);
    loopedNoise(b, seed, f0 * 4, 2.0f, 0.15f);
    normalize(b.s, 0.8f);
}

void rolling(Buffer& b) {
    loopedNoise(b, 11, 350, 0.7f, 1.0f);
    loopedNoise(b, 12, 1400, 1.5f, 0.25f);
    // A slow swell, whole cycles per loop, so the road seems to change under the tyres.
    for (size_t i = 0; i < b.size(); ++i) b.s[i] *= 0.8f + 0.2f * sine(1.0 * double(i) / b.sr);
    normalize(b.s, 0.6f);
}

void slowRide(Buffer& b) {
    // Chain ticking: eight ticks per second, a hard and a soft one in turn.
    for (int k = 0; k < 8; ++k) {
        const double t0 = k / 8.0;
        const float g = (k % 2) ? 0.6f : 1.0f;
        noiseBurst(b, t0, 0.03f, g, 0.004f, 4500, 3, 100 + k);
        note(b, t0, 2900 + 150.0f * (k % 3), 0.05f, 0.4f * g, 0.0005f, 0.008f, 1, 1);
    }
    note(b, 0.0, 90, 1.0f, 0.05f, 0.3f, 10.0f, 3, 1.0f);
    normalize(b.s, 0.7f);
}

void skid(Buffer& b) {
    loopedNoise(b, 21, 1200, 6.0f, 1.0f);
    harmonics(b, 900, 3, 1.5f, 0.3f, 0.4f, 6.0f);
    normalize(b.s, 0.7f);
}

// The bicycle's drive: chain links running over the sprockets, a soft rattle of short clicks
// over a faint whirr. Twelve links a second at pitch 1; the pitch follows the pedalling.
void bikeChain(Buffer& b) {
    for (int k = 0; k < 12; ++k) {
        const double t0 = k / 12.0;
        const float g = 0.55f + 0.3f * float((k * 7) % 5) / 4.0f;
        noiseBurst(b, t0, 0.02f, g, 0.0025f, 2200 + 250.0f * float(k % 3), 4, 200 + std::uint32_t(k));
        note(b, t0, 1150 + 60.0f * float(k % 4), 0.03f, 0.25f * g, 0.0005f, 0.006f, 1, 1);
    }
    loopedNoise(b, 13, 1600, 1.2f, 0.12f);
    normalize(b.s, 0.45f);
}

// The freewheel's pawls ticking over the ratchet while the rider coasts: crisp, high, even.
void bikeFreewheel(Buffer& b) {
    for (int k = 0; k < 10; ++k) {
        const double t0 = k / 10.0;
        const float g = (k % 2) ? 0.8f : 1.0f;
        noiseBurst(b, t0, 0.012f, g, 0.0012f, 3400, 6, 300 + std::uint32_t(k));
        note(b, t0, 2600 + 90.0f * float(k % 3), 0.02f, 0.5f * g, 0.0003f, 0.003f, 1, 1);
    }
    normalize(b.s, 0.45f);
}

// Narrow tyres on tarmac: a fine hiss with a little grit, no tone anywhere.
void bikeTyres(Buffer& b) {
    loopedNoise(b, 14, 1600, 0.9f, 0.7f);
    loopedNoise(b, 15, 450, 0.8f, 0.5f);
    loopedNoise(b, 16, 5000, 1.0f, 0.15f);
    for (size_t i = 0; i < b.size(); ++i) b.s[i] *= 0.85f + 0.15f * sine(1.5 * double(i) / b.sr);
    normalize(b.s, 0.6f);
}

// Air rushing past the rider: low, broad noise with slow gusts (whole cycles per loop).
void wind(Buffer& b) {
    loopedNoise(b, 17, 320, 0.6f, 1.0f);
    loopedNoise(b, 18, 900, 1.1f, 0.45f);
    loopedNoise(b, 19, 2200, 1.5f, 0.12f);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / b.sr;
        b.s[i] *= 0.7f + 0.2f * sine(0.5 * t) + 0.1f * sine(1.25 * t + 0.3);
    }
    normalize(b.s, 0.6f);
}

// A hoof on hard ground: a hollow knock with a short scuff.
void hoof(Buffer& b, float hz, std::uint32_t seed) {
    note(b, 0.0, hz, 0.1f, 0.9f, 0.0008f, 0.018f, 1, 1);
    note(b, 0.0, hz * 2.3f, 0.08f, 0.45f, 0.0005f, 0.010f, 1, 1);
    sweep(b, 0.0, 0.1f, 260, 120, 0.02f, 0.7f, 0.025f);
    noiseBurst(b, 0.0, 0.05f, 0.5f, 0.008f, 2500, 1.5f, seed);
    normalize(b.s, 0.9f);
}

// The level is won: a bright rising fanfare ending on a held major chord.
void win(Buffer& b) {
    const float notes[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) note(b, 0.12 * k, midiHz(notes[k]), 0.14f, 0.55f, 0.004f, 0.3f, 7, 1.1f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
        note(b, 0.38, midiHz(n), 1.5f, n == 84.0f ? 0.5f : 0.3f, 0.01f, 0.7f, 7, 1.2f, 5.0f, 0.006f);
    sweep(b, 0.38, 0.3f, 160, 60, 0.04f, 0.5f, 0.1f);
    noiseBurst(b, 0.38, 0.6f, 0.25f, 0.2f, 7000, 1.0f, 91);
    normalize(b.s, 0.95f);
}

void brake(Buffer& b, float hz, float vibHz, std::uint32_t seed) {
    const float len = float(b.seconds());
    note(b, 0.0, hz, len, 0.6f, 0.03f, 0.6f, 3, 1.3f, vibHz, 0.012f);
    noiseBurst(b, 0.0, len, 0.5f, 0.3f, hz * 1.1f, 8, seed);
    noiseBurst(b, 0.0, len, 0.3f, 0.5f, 600, 1, seed + 1);
    normalize(b.s, 0.5f);
}

void shock(Buffer& b) {
    sweep(b, 0.0, float(b.seconds()), 110, 45, 0.05f, 1.0f, 0.09f);
    noiseBurst(b, 0.0, 0.2f, 0.35f, 0.03f, 2200, 4, 31);
    noiseBurst(b, 0.07, 0.15f, 0.2f, 0.03f, 2600, 6, 32);
    normalize(b.s, 0.5f);
}

void takeoff(Buffer& b) {
    Noise rnd(41);
    BandPass bp;
    const float len = float(b.seconds());
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / b.sr;
        const float u = t / len;
        const float env = std::sin(3.14159265f * u) * (1.0f - 0.5f * u);
        b.s[i] = bp.run(rnd.next(), 300 + 1800 * u, 3.0f, float(b.sr)) * env;
    }
    normalize(b.s, 0.8f);
}

// A "yee-haa": a voiced tone gliding up and down, its partials shaped by a moving vowel.
void cheer(Buffer& b) {
    const float len = float(b.seconds());
    double phase = 0;
    Noise rnd(51);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / b.sr;
        const float u = t / len;
        const float contour = u < 0.3f ? 320 + 300 * (u / 0.3f) : 620 - 180 * ((u - 0.3f) / 0.7f);
        const float f0 = contour * (1.0f + 0.02f * sine(6.0 * t));
        phase += double(f0) / b.sr;
        const float f1 = u < 0.35f ? 300.0f : 300.0f + 500.0f * std::min(1.0f, (u - 0.35f) / 0.2f);
        const float f2 = u < 0.35f ? 2300.0f : 2300.0f - 1100.0f * std::min(1.0f, (u - 0.35f) / 0.2f);
        float v = 0;
        for (int h = 1; h <= 14; ++h) {
            const float fh = f0 * h;
            if (fh > 5000) break;
            const float d1 = (fh - f1) / 120.0f, d2 = (fh - f2) / 200.0f;
            const float a = 0.25f / h + std::exp(-d1 * d1) + 0.6f * std::exp(-d2 * d2);
            v += a * sine(phase * h);
        }
        float env = ramp(t, 0.03f) * (u > 0.8f ? (1 - u) / 0.2f : 1.0f);
        b.s[i] = (v + 0.05f * rnd.next()) * env;
    }
    normalize(b.s, 0.5f);
}

void knock(Buffer& b) {
    note(b, 0.0, 180, 0.2f, 1.0f, 0.001f, 0.04f, 1, 1);
    note(b, 0.0, 410, 0.2f, 0.6f, 0.001f, 0.025f, 1, 1);
    note(b, 0.0, 730, 0.2f, 0.4f, 0.001f, 0.015f, 1, 1);
    noiseBurst(b, 0.0, 0.02f, 0.6f, 0.003f, 3000, 1, 61);
    normalize(b.s, 0.97f);
}

void canPickup(Buffer& b) {
    noiseBurst(b, 0.0, 0.02f, 0.8f, 0.004f, 1500, 2, 71);     // the tab's pop
    noiseBurst(b, 0.01, 0.35f, 0.5f, 0.12f, 6000, 1.2f, 72);  // fizz
    Buffer up(0.3, b.sr, false);
    double phase = 0;
    for (size_t i = 0; i < up.size(); ++i) {
        const float t = float(i) / b.sr;
        phase += (400.0 + 900.0 * t / 0.3) / b.sr;
        up.s[i] = sine(phase) * std::sin(3.14159265f * t / 0.3f) * 0.5f;
    }
    for (size_t i = 0; i < up.size(); ++i) b.add(long(0.05 * b.sr) + long(i), up.s[i]);
    normalize(b.s, 0.97f);
}

// ---- menu and cabinet sounds ----

void squareNote(Buffer& b, double t0, float hz, float len, float gain, float tau) { note(b, t0, hz, len, gain, 0.002f, tau, 9, 1.0f); }

void coin(Buffer& b) {
    squareNote(b, 0.0, 988, 0.07f, 0.5f, 1.0f);
    squareNote(b, 0.07, 1319, 0.33f, 0.5f, 0.12f);
    normalize(b.s, 0.97f);
}

void gameover(Buffer& b) {
    const float notes[] = {67, 66, 65};
    for (int k = 0; k < 3; ++k) note(b, 0.3 * k, midiHz(notes[k]), 0.32f, 0.6f, 0.01f, 0.5f, 6, 1.2f);
    note(b, 0.9, midiHz(64), 0.9f, 0.6f, 0.01f, 0.8f, 6, 1.2f, 5.0f, 0.015f);
    normalize(b.s, 0.97f);
}

void bought(Buffer& b) {
    const float notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) note(b, 0.08 * k, midiHz(notes[k]), 0.6f - 0.08f * k, 0.45f, 0.003f, 0.15f, 5, 1.3f);
    normalize(b.s, 0.97f);
}

void notEnough(Buffer& b) {
    note(b, 0.0, 150, 0.17f, 0.5f, 0.005f, 1.0f, 9, 1.0f);
    note(b, 0.22, 120, 0.22f, 0.5f, 0.005f, 1.0f, 9, 1.0f);
    normalize(b.s, 0.97f);
}

void insertCoin(Buffer& b) {
    for (int k = 0; k < 4; ++k) note(b, 0.2 * k, k % 2 ? 880.0f : 660.0f, 0.15f, 0.5f, 0.004f, 0.3f, 3, 1.5f);
    normalize(b.s, 0.97f);
}

void selectBeep(Buffer& b) {
    note(b, 0.0, 1200, float(b.seconds()), 0.5f, 0.003f, 0.05f, 2, 2.0f);
    normalize(b.s, 0.97f);
}

// A menu button: a short bright tick with a little body under it.
void click(Buffer& b) {
    note(b, 0.0, 1760, float(b.seconds()), 0.6f, 0.001f, 0.018f, 3, 1.5f);
    note(b, 0.0, 880, float(b.seconds()), 0.4f, 0.001f, 0.025f, 2, 1.5f);
    noiseBurst(b, 0.0, 0.015f, 0.5f, 0.003f, 4000, 2, 95);
    normalize(b.s, 0.97f);
}

void bell(Buffer& b, double t0, float hz, float gain) {
    const float ratios[] = {1.0f, 2.76f, 5.40f};
    const float amps[] = {1.0f, 0.4f, 0.2f};
    for (int k = 0; k < 3; ++k) note(b, t0, hz * ratios[k], float(b.seconds() - t0), gain * amps[k], 0.001f, 0.25f / (k + 1), 1, 1);
}

void coinAccepted(Buffer& b) {
    bell(b, 0.0, 1568, 0.5f);
    bell(b, 0.12, 2093, 0.5f);
    normalize(b.s, 0.97f);
}

// ---- music: 16 bars at 120 beats a minute, C major, bass, off-beat chords, lead and drums ----

void music(Buffer& b) {
    constexpr double beat = 0.5;
    constexpr double bar = beat * 4;
    // Chord roots as MIDI notes with their quality (0 major, 1 minor).
    struct Chord {
        int root;
        int minor;
    };
    const Chord prog[16] = {{60, 0}, {67, 0}, {69, 1}, {65, 0}, {60, 0}, {67, 0}, {65, 0}, {67, 0},
                            {69, 1}, {65, 0}, {60, 0}, {67, 0}, {65, 0}, {67, 0}, {60, 0}, {60, 0}};
    // Lead motif in chord-tone steps (0 root, 1 third, 2 fifth, 3 octave), per eighth; -1 rests.
    const int motifA[8] = {2, -1, 1, 2, 3, -1, 2, 1};
    const int motifB[8] = {3, 2, 1, -1, 0, 1, 2, -1};
    const int motifC[8] = {0, -1, 0, 1, 2, 2, 3, -1};
    auto chordTone = [](const Chord& c, int step) {
        const int third = c.minor ? 3 : 4;
        const int offs[4] = {0, third, 7, 12};
        return c.root + offs[step & 3];
    };
    for (int k = 0; k < 16; ++k) {
        const Chord& c = prog[k];
        const double t = bar * k;
        // Bass: root, root, fifth, octave in quarters.
        const int bassNotes[4] = {c.root - 24, c.root - 24, c.root - 17, c.root - 12};
        for (int q = 0; q < 4; ++q) note(b, t + q * beat, midiHz(float(bassNotes[q])), 0.45f, 0.35f, 0.005f, 0.25f, 4, 1.4f);
        // Chords on the off-beats.
        for (int q = 0; q < 4; ++q)
            for (int s = 0; s < 3; ++s)
                note(b, t + q * beat + beat / 2, midiHz(float(chordTone(c, s))), 0.2f, 0.08f, 0.004f, 0.08f, 3, 1.5f);
        // Lead: the motif changes with the phrase; the last bar of each phrase holds a long note.
        const int* motif = (k / 4) % 2 == 0 ? motifA : (k < 12 ? motifB : motifC);
        if (k % 4 == 3) {
            note(b, t, midiHz(float(chordTone(c, 2) + 12)), 1.4f, 0.22f, 0.01f, 0.9f, 5, 1.6f, 5.5f, 0.006f);
        } else {
            for (int e = 0; e < 8; ++e) {
                if (motif[e] < 0) continue;
                note(b, t + e * beat / 2, midiHz(float(chordTone(c, motif[e]) + 12)), 0.24f, 0.2f, 0.005f, 0.2f, 5, 1.6f, 5.5f, 0.004f);
            }
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int q = 0; q < 4; ++q) {
            const double tq = t + q * beat;
            if (q % 2 == 0) sweep(b, tq, 0.2f, 140, 48, 0.03f, 0.6f, 0.09f);
            else {
                noiseBurst(b, tq, 0.15f, 0.5f, 0.05f, 1800, 0.8f, std::uint32_t(1000 + k * 4 + q));
                note(b, tq, 190, 0.1f, 0.15f, 0.001f, 0.04f, 1, 1);
            }
            for (int h = 0; h < 2; ++h)
                noiseBurst(b, tq + h * beat / 2, 0.04f, h ? 0.12f : 0.18f, 0.012f, 8000, 1.5f, std::uint32_t(5000 + k * 8 + q * 2 + h));
        }
    }
    normalize(b.s, 0.8f);
}

using Maker = std::function<void(Buffer&)>;

struct Recipe {
    std::string_view name;
    Maker make;
};

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> r = {
        {"motor_low_accel", [](Buffer& b) { motor(b, 55, 1.1f, 10, 0.3f, 1); }},
        {"motor_low_decel", [](Buffer& b) { motor(b, 55, 2.0f, 5, 0.2f, 2); }},
        {"motor_high_accel", [](Buffer& b) { motor(b, 220, 1.3f, 12, 0.3f, 3); }},
        {"motor_high_decel", [](Buffer& b) { motor(b, 110, 1.8f, 6, 0.2f, 4); }},
        {"rolling", rolling},
        {"slow_ride", slowRide},
        {"brake1", [](Buffer& b) { brake(b, 2400, 7, 81); }},
        {"brake2", [](Buffer& b) { brake(b, 1900, 5, 82); }},
        {"shock", shock},
        {"takeoff", takeoff},
        {"cheer", cheer},
        {"knock", knock},
        {"coin", coin},
        {"gameover", gameover},
        {"bought", bought},
        {"notenough", notEnough},
        {"insert_coin", insertCoin},
        {"select_beep", selectBeep},
        {"coin_accepted", coinAccepted},
        {"can_pickup", canPickup},
        {"skid", skid},
        {"bike_chain", bikeChain},
        {"bike_freewheel", bikeFreewheel},
        {"bike_tyres", bikeTyres},
        {"wind", wind},
        {"hoof1", [](Buffer& b) { hoof(b, 820, 401); }},
        {"hoof2", [](Buffer& b) { hoof(b, 700, 402); }},
        {"win", win},
        {"click", click},
        {"music", music},
    };
    return r;
}

}  // namespace

std::vector<float> synthesizeClip(std::string_view name, int sampleRate) {
    const ClipInfo* info = ClipLibrary::info(name);
    if (!info || sampleRate < 8000 || sampleRate > 192000) return {};
    for (const Recipe& r : recipes()) {
        if (r.name != name) continue;
        Buffer b(info->seconds, sampleRate, info->loops);
        r.make(b);
        for (float& v : b.s) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        return std::move(b.s);
    }
    return {};
}

}  // namespace engine
