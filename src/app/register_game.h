#pragma once

namespace game {
// Registers every component type of the engine layer and of the game with the registry: each
// folder's own registration function, in a fixed order.
void registerAll();
}  // namespace game
