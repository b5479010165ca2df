#pragma once

namespace game {
// Registers the presentation: the level-start fly-in, its triggers and the follow views; lights,
// day and night, contact cues, debug views and the run-long holder.
void registerPresentation();
}  // namespace game
