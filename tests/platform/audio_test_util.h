/*
 * Turns rendered samples into numbers a test can compare: level, a stereo to mono mixdown, and
 * frequency content. Frequency questions go through spectrum(), which windows and transforms the
 * start of a signal; the Spectrum it returns takes frequencies in Hz and converts them to bins
 * with binHz. dominantHz does both steps in one call. The functions keep no state between calls.
 */
#pragma once
// Signal measures shared by the audio tests.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace audiotest {

// On interleaved stereo, step 2 with offset 0 or 1 measures one channel. With no samples to read
// the result is 0, not a division by zero.
inline double rms(const std::vector<float>& s, size_t step = 1, size_t offset = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = offset; i < s.size(); i += step, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

inline float peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

// Left + right of an interleaved stereo buffer.
inline std::vector<float> mono(const std::vector<float>& stereo) {
    std::vector<float> m(stereo.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return m;
}

// Magnitudes of a Hann-windowed FFT of the first 2^k samples (at most 65536); bin k is k * rate / n Hz.
struct Spectrum {
    std::vector<double> mag;
    double binHz = 0;
    // Adding 0.5 rounds to the nearest bin: at 48000 Hz and 65536 samples a bin is about 0.732 Hz,
    // so 440 Hz reads bin 601. Frequencies past the end read the last bin.
    double at(double hz) const { return mag.empty() ? 0 : mag[std::min(mag.size() - 1, size_t(hz / binHz + 0.5))]; }
    // The strongest bin between two frequencies, with parabolic interpolation, in Hz.
    double strongest(double loHz, double hiHz) const {
        // Starting at bin 1 or above keeps a constant offset in the signal from winning.
        const size_t lo = std::max<size_t>(1, size_t(loHz / binHz)), hi = std::min(mag.size() - 1, size_t(hiHz / binHz));
        size_t best = lo;
        for (size_t k = lo; k < hi; ++k)
            if (mag[k] > mag[best]) best = k;
        double shift = 0;
        if (best > 1 && best + 1 < mag.size()) {
            // A parabola through the peak and its neighbours places the top between bins:
            // magnitudes 2, 4, 3 give d = -3 and a shift of about +0.17 bin.
            const double l = mag[best - 1], c = mag[best], r = mag[best + 1];
            const double d = l - 2 * c + r;
            if (d != 0) shift = 0.5 * (l - r) / d;
        }
        return (double(best) + shift) * binHz;
    }
    double maxBetween(double loHz, double hiHz) const {
        double m = 0;
        for (size_t k = std::max<size_t>(1, size_t(loHz / binHz)); k < mag.size() && k * binHz < hiHz; ++k) m = std::max(m, mag[k]);
        return m;
    }
};

inline Spectrum spectrum(const std::vector<float>& s, int rate) {
    size_t n = 1;
    while (n * 2 <= s.size() && n < (1u << 16)) n *= 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n && i < s.size(); ++i) a[i] = s[i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
    // Puts the samples in bit-reversed order, which the in-place passes below need; with n = 8,
    // index 1 trades places with 4. The test i < j swaps each pair once, as a second swap would
    // undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    Spectrum sp;
    sp.binHz = double(rate) / double(n);
    // For real input the upper half mirrors the lower, so half the bins suffice. Magnitudes are
    // not divided by n, so compare them only between transforms of equal length.
    sp.mag.resize(n / 2);
    for (size_t k = 0; k < n / 2; ++k) sp.mag[k] = std::abs(a[k]);
    return sp;
}

inline double dominantHz(const std::vector<float>& s, int rate, double minHz = 20) {
    return spectrum(s, rate).strongest(minHz, rate / 2.0);
}

}  // namespace audiotest
