#include "platform/input/key_positions.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {

std::string keyPositionName(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return {};
    // SDL names every position after the US key found there.
    std::string n = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Names the game uses where SDL says it differently.
    if (n == "keypad enter") return "enter";
    return n;
}

}  // namespace engine
