#pragma once

namespace game {
// The progress folder has no component types of its own; its save keys are plain code.
void registerProgress();
}  // namespace game
