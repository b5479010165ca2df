#pragma once
// Pictures the UI can show: its own procedural ones ("ui_*") and the game's generated textures.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/ui/ui_pixels.h"

namespace engine {

// Paints a built-in UI picture; false for names that are not the UI's own.
bool paintUiTexture(std::string_view name, UiPixels& out);
// Pixels of any texture the UI may draw: built-in first, then the game's texture library.
bool uiTexturePixels(std::string_view name, UiPixels& out);
// The picture's size in pixels, (0, 0) when no texture of that name exists.
Vec2 uiTextureSize(const TextureRef& tex);

}  // namespace engine
