#include "platform/ui/ui_fonts.h"

#include <filesystem>

#include "platform/core/log.h"

namespace engine {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are rasterised at these sizes and scaled from the nearest larger one.
constexpr float kFontSizes[] = {16, 26, 40, 64, 100};
// Basic Latin, Latin-1 and the Polish letters of Latin Extended-A (Ą Ć Ę Ł Ń Ś Ź Ż): the game's
// names and labels. The whole of Extended-A would double the font texture.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0104, 0x0107, 0x0118, 0x0119, 0x0141, 0x0144, 0x015A, 0x015B, 0x0179, 0x017C, 0};

}  // namespace

void UiFontSet::load(ImFontAtlas& atlas) {
    const bool haveFiles = std::filesystem::exists(kRegularFont) && std::filesystem::exists(kBoldFont);
    if (!haveFiles) logWarn("UI: DejaVu fonts not found; labels use ImGui's built-in font");
    for (int bold = 0; bold < 2; ++bold)
        for (float size : kFontSizes) {
            // The biggest labels (clock, coin prompt, arrows) are bold; big plain text is
            // drawn from the next size down, scaled.
            if (!bold && size > 64) continue;
            ImFont* f = nullptr;
            if (haveFiles) {
                ImFontConfig cfg;
                // One sample per pixel: the texture is half the size, the text as sharp at
                // the sizes drawn.
                cfg.OversampleH = 1;
                cfg.OversampleV = 1;
                f = atlas.AddFontFromFileTTF(bold ? kBoldFont : kRegularFont, size, &cfg, kGlyphRanges);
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
