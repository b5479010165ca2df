#pragma once

namespace game {
// Registers the level's components: the clock, starts, gates, checkpoints, shops, progress and
// arrows, the city's own builder, lamps and signs, and what only the level scenes' content uses.
void registerLevel();
}  // namespace game
