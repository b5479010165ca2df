#pragma once
// How big a canvas label is when drawn: the painter's fonts, without a GL context, so layout
// checks and tools can tell whether a text fits its rect.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// Width of the widest line and the height of all lines, in screen pixels, of `text` drawn at
// `fontSize` screen pixels. Lines break at '\n' only; each is `fontSize` tall.
Vec2 measureText(std::string_view text, float fontSize, bool bold);
// The characters of `text` the painter's fonts have no glyph for (they would draw as '?').
std::vector<std::uint32_t> missingTextGlyphs(std::string_view text, bool bold);
// The data folder whose fonts the measures use (the painter names its own); before any measure.
// Without one the measures use the system's copy of the same font.
void useTextMetricsData(const std::string& dataDir);

}  // namespace engine
