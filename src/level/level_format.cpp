#include "level/level_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string formatGeneral(float v) {
    if (v == 0.0f) return "0";  // no "-0" on the clock
    char buf[64];
#if defined(__EMSCRIPTEN__)
    // The browser build's library has no floating-point to_chars: the fewest decimals that read
    // back as the same float, in the same fixed notation.
    for (int decimals = 0; decimals <= 45; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#else
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#endif
}

std::string formatOneDecimal(float v) {
    double r = std::round(static_cast<double>(v) * 10.0) / 10.0;
    if (r == 0.0) r = 0.0;  // drops the sign of -0
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    return buf;
}

}  // namespace game
