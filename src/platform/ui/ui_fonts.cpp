#include "platform/ui/ui_fonts.h"

#include "platform/core/log.h"
#include "platform/ui/ui_font_set.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

// Debian's ImGui reads fonts through the system's stb library; the same one answers here.
#include <stb_truetype.h>

namespace engine {

namespace {

constexpr const char* kRegular = "DejaVuSans.ttf";
constexpr const char* kBold = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu";
// Glyphs are rasterised at these sizes and scaled from the nearest larger one.
constexpr float kFontSizes[] = {16, 26, 40, 64, 100};
// The letters of the languages the game is written in and of their neighbours: Basic Latin and
// Latin-1, Latin Extended-A (Polish, Czech, Hungarian, ...), and the Cyrillic of the Slavic
// languages (Russian, Ukrainian with its Ґ, Belarusian, Serbian, ...). The rest of the Cyrillic
// block (old and non-Slavic letters) is baked only when a strings file uses it: every glyph
// costs its box at every size in the atlas, on the GPU and so, on a software renderer, in our
// own memory.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x045F, 0x0490, 0x0491, 0};

// Every letter the game's texts use, whatever its script: the strings files' values.
void addStringsLetters(ImFontGlyphRangesBuilder& b, const std::string& dataDir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dataDir) / "strings", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keys and the JSON around them are ASCII, so the file's text as it is names the same
        // letters as its values; one that does not parse bakes nothing it could not show.
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) continue;
        std::vector<const nlohmann::json*> todo{&doc};
        while (!todo.empty()) {
            const nlohmann::json* j = todo.back();
            todo.pop_back();
            if (j->is_string()) b.AddText(j->get_ref<const std::string&>().c_str());
            else if (j->is_structured())
                for (const auto& v : *j) todo.push_back(&v);
        }
    }
}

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

std::vector<std::uint32_t> uiGlyphs(const std::string& dataDir) {
    ImFontGlyphRangesBuilder b;
    b.AddRanges(kGlyphRanges);
    addStringsLetters(b, dataDir);
    std::vector<std::uint32_t> out;
    for (std::uint32_t c = 1; c <= IM_UNICODE_CODEPOINT_MAX; ++c)
        if (b.GetBit(c)) out.push_back(c);
    return out;
}

void UiFontSet::load(ImFontAtlas& atlas, const std::string& dataDir) {
    // Runs of consecutive characters, as the atlas takes them.
    ranges.clear();
    for (std::uint32_t c : uiGlyphs(dataDir)) {
        if (!ranges.empty() && ranges.back() + 1u == c) {
            ranges.back() = static_cast<ImWchar>(c);
        } else {
            ranges.push_back(static_cast<ImWchar>(c));
            ranges.push_back(static_cast<ImWchar>(c));
        }
    }
    ranges.push_back(0);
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
                f = atlas.AddFontFromFileTTF((bold ? boldPath : regular).c_str(), size, &cfg, ranges.Data);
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
