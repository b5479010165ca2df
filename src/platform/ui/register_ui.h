#pragma once

namespace engine {
// Registers rects, texts, images, panels and buttons, and the UI's own texture names.
void registerUi();
}  // namespace engine
