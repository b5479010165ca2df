#include "platform/ui/ui_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

bool gameTexturePixels(std::string_view name, UiPixels& out);  // ui_game_textures.cpp
bool gameTextureSize(std::string_view name, int& w, int& h);

namespace {

// Coverage-based shapes: each pixel's alpha is how far inside the shape its centre lies, over
// about one pixel, which gives smooth edges at any scale the HUD is drawn at.
UiPixels paintAlpha(int w, int h, const std::function<float(float, float)>& inside) {
    UiPixels p;
    p.width = w;
    p.height = h;
    p.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = clamp01(inside(x + 0.5f, y + 0.5f));
            std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return p;
}

float ringCoverage(float x, float y, float size, float inner, float outer) {
    const float c = size * 0.5f;
    const float d = std::hypot(x - c, y - c);
    return std::min(outer - d + 0.5f, d - inner + 0.5f);
}

}  // namespace

bool paintUiTexture(std::string_view name, UiPixels& out) {
    if (name == "ui_white") {
        out = paintAlpha(4, 4, [](float, float) { return 1.0f; });
    } else if (name == "ui_circle") {
        out = paintAlpha(128, 128, [](float x, float y) { return 63.5f - std::hypot(x - 64, y - 64) + 0.5f; });
    } else if (name == "ui_ring") {
        out = paintAlpha(128, 128, [](float x, float y) { return ringCoverage(x, y, 128, 48, 63.5f); });
    } else if (name == "ui_gauge") {
        // A thick ring: a radial fill over it reads as a progress dial.
        out = paintAlpha(256, 256, [](float x, float y) { return ringCoverage(x, y, 256, 86, 127.5f); });
    } else if (name == "ui_rounded") {
        out = paintAlpha(64, 64, [](float x, float y) {
            const float r = 16;
            const float qx = std::max(std::fabs(x - 32) - (32 - r), 0.0f), qy = std::max(std::fabs(y - 32) - (32 - r), 0.0f);
            return r - std::hypot(qx, qy) + 0.5f;
        });
    } else if (name == "ui_arrow") {
        // Points along +x: a shaft and a head, so an overlay turn aims it.
        out = paintAlpha(128, 64, [](float x, float y) {
            const float cy = 32;
            const float shaft = std::min({x - 4 + 0.5f, 76 - x + 0.5f, 10 - std::fabs(y - cy) + 0.5f});
            // The head: inside the triangle (72,4) (124,32) (72,60).
            const float slope = 28.0f / 52.0f;
            const float edge = (124 - x) * slope - std::fabs(y - cy);
            const float head = std::min(x - 72 + 0.5f, edge / std::sqrt(1 + slope * slope) + 0.5f);
            return std::max(shaft, head);
        });
    } else {
        return false;
    }
    return true;
}

bool uiTexturePixels(std::string_view name, UiPixels& out) { return paintUiTexture(name, out) || gameTexturePixels(name, out); }

Vec2 uiTextureSize(const TextureRef& tex) {
    if (tex.empty()) return {0, 0};
    static const std::pair<std::string_view, Vec2> builtin[] = {{"ui_white", {4, 4}},     {"ui_circle", {128, 128}},
                                                                {"ui_ring", {128, 128}},  {"ui_gauge", {256, 256}},
                                                                {"ui_rounded", {64, 64}}, {"ui_arrow", {128, 64}}};
    for (const auto& [n, s] : builtin)
        if (n == tex.name) return s;
    int w = 0, h = 0;
    if (gameTextureSize(tex.name, w, h)) return {static_cast<float>(w), static_cast<float>(h)};
    return {0, 0};
}

}  // namespace engine
