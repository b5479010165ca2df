#pragma once
// The fonts the UI draws its labels with. The game ships DejaVu Sans in <data>/fonts, so labels
// look the same wherever it is installed; a system copy is only a fallback for an incomplete
// data folder.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The TTF file of the regular or bold face: <dataDir>/fonts first, then Debian's DejaVu folder;
// empty when neither has it.
std::string uiFontFile(const std::string& dataDir, bool bold);
// The code points of `wanted` that the TTF file has no glyph for; all of them when the file
// cannot be read as a font.
std::vector<std::uint32_t> missingGlyphs(const std::string& ttfPath, const std::vector<std::uint32_t>& wanted);
// The characters the label atlas bakes at every size, ascending: Latin-1, Latin Extended-A, the
// Slavic languages' Cyrillic, and every other letter a file of <dataDir>/strings uses.
std::vector<std::uint32_t> uiGlyphs(const std::string& dataDir);

}  // namespace engine
