#include "platform/ui/ui_fonts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

// Debian's ImGui reads fonts through the system's stb library; the same one answers here.
#include <stb_truetype.h>

namespace engine {

namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu";

}  // namespace

std::string uiFontFile(const std::string& dataDir, bool bold) {
    const char* name = bold ? kBold : kRegular;
    std::error_code ec;
    for (const std::filesystem::path& dir : {std::filesystem::path(dataDir) / "fonts", std::filesystem::path(kSystemDir)}) {
        const auto p = dir / name;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::vector<std::uint32_t> missingGlyphs(const std::string& ttfPath, const std::vector<std::uint32_t>& wanted) {
    std::ifstream in(ttfPath, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) return wanted;
    std::vector<std::uint32_t> missing;
    for (std::uint32_t c : wanted)
        if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) missing.push_back(c);
    return missing;
}

}  // namespace engine
