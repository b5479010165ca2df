// The game's generated textures, seen by the UI. Kept in its own file: the texture library's
// pixel type shares a name with the canvas Image component.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/render/textures.h"
#include "platform/ui/ui_pixels.h"

namespace engine {

bool gameTexturePixels(std::string_view name, UiPixels& out) {
    auto& lib = TextureLibrary::global();
    if (!lib.has(name)) return false;
    auto img = lib.image(name);
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->rgba.size() < static_cast<size_t>(img->width) * static_cast<size_t>(img->height) * 4)
        return false;
    out.width = img->width;
    out.height = img->height;
    out.rgba = img->rgba;
    return true;
}

bool gameTextureSize(std::string_view name, int& w, int& h) {
    auto& lib = TextureLibrary::global();
    if (!lib.has(name)) return false;
    auto img = lib.image(name);
    if (!img) return false;
    w = img->width;
    h = img->height;
    return true;
}

}  // namespace engine
