// Prints what a captured mix sounds like, in figures: one line per window (level, peak, clipped
// samples, strongest frequency, spectral centroid) and one per one-shot the capture marks (its
// peak over the mix just before it).
//   sound_report FILE.wav [WINDOW_SECONDS] [FROM] [TO]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/sound_analysis.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.wav [WINDOW_SECONDS] [FROM] [TO]\n", argv[0]);
        return 2;
    }
    soundcheck::Capture c;
    std::string err;
    if (!soundcheck::load(argv[1], c, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    const double step = argc > 2 ? std::atof(argv[2]) : 1.0;
    const double from = argc > 3 ? std::atof(argv[3]) : 0.0;
    const double to = argc > 4 ? std::atof(argv[4]) : c.seconds();
    const soundcheck::Stats all = soundcheck::stats(c, from, to);
    std::printf("%s: %.2f s, %d Hz, %d channels\nwhole %s\n", argv[1], c.seconds(), c.rate, c.channels, soundcheck::describe(all).c_str());
    if (step > 0)
        for (const soundcheck::Stats& s : soundcheck::windows(c, step, from, to))
            std::printf("      %s\n", soundcheck::describe(s).c_str());
    for (const soundcheck::Marker& m : c.markers) {
        if (m.seconds < from || m.seconds > to) continue;
        const soundcheck::Prominence p = soundcheck::prominence(c, m);
        std::printf("shot %8.2f s  %-14s peak %6.1f dBFS over %6.1f dBFS before: %+5.1f dB\n", m.seconds, m.clip.c_str(), p.shotPeakDb,
                    p.aroundPeakDb, p.marginDb());
    }
    return 0;
}
