#pragma once

namespace game {
// Registers the menu's components: main menu, settings, game services, music, rider cosmetics.
void registerMenu();
// Registers the coin-operated cabinet's screens.
void registerCabinet();
}  // namespace game
