#pragma once

namespace game {
// Registers the rider's controls: keyboard, pad and touch driving, self-righting and restarts.
void registerControls();
}  // namespace game
