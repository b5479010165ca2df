#pragma once
// Screenshots the player takes (F12): where they go and their names.
#include <string>

namespace engine {

class Renderer;

// $XDG_PICTURES_DIR/rowerek when that folder is set and exists, else ~/Pictures/rowerek when
// ~/Pictures exists, else `fallbackDir` (the save folder). Reads the environment each call.
std::string screenshotFolder(const std::string& fallbackDir);

// Writes what the renderer drew this frame as rowerek-YYYYMMDD-HHMMSS.png (a number added when
// taken within the same second) in screenshotFolder(fallbackDir); the path, or empty on failure.
std::string saveScreenshot(const Renderer& r, const std::string& fallbackDir);

}  // namespace engine
