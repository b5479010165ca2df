#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 picture for the UI, rows top to bottom.
struct UiPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace engine
