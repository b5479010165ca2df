#include "platform/ui/ui_fonts.h"

#include "platform/core/log.h"
#include "platform/ui/ui_font_set.h"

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
// Glyphs are rasterised at these sizes and scaled from the nearest larger one.
constexpr float kFontSizes[] = {16, 26, 40, 64, 100};
// Every language the strings folder may hold in these scripts: Basic Latin and Latin-1, Latin
// Extended-A (Polish, Czech, Hungarian, ...), and Cyrillic.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x04FF, 0};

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

void UiFontSet::load(ImFontAtlas& atlas, const std::string& dataDir) {
    const std::string regular = uiFontFile(dataDir, false), boldPath = uiFontFile(dataDir, true);
    const bool haveFiles = !regular.empty() && !boldPath.empty();
    if (!haveFiles) logWarn("UI: no DejaVu Sans in " + dataDir + "/fonts; labels use ImGui's built-in font");
    for (int bold = 0; bold < 2; ++bold)
        for (float size : kFontSizes) {
            // The biggest labels (clock, coin prompt, arrows) are bold; big plain text is drawn
            // from the next size down, scaled.
            if (!bold && size > 64) continue;
            ImFont* f = nullptr;
            if (haveFiles) {
                ImFontConfig cfg;
                // One sample per pixel: the texture is half the size, the text as sharp at the
                // sizes drawn.
                cfg.OversampleH = 1;
                cfg.OversampleV = 1;
                f = atlas.AddFontFromFileTTF((bold ? boldPath : regular).c_str(), size, &cfg, kGlyphRanges);
            }
            if (!f) {
                ImFontConfig cfg;
                cfg.SizePixels = size;
                f = atlas.AddFontDefault(&cfg);
            }
            fonts[bold].push_back(f);
        }
}

ImFont* UiFontSet::pick(bool bold, float size) const {
    const auto& list = fonts[bold ? 1 : 0];
    for (ImFont* f : list)
        if (f->FontSize >= size) return f;
    return list.back();
}

}  // namespace engine
