#pragma once

namespace game {
// Registers every component type of the engine layer and of the game with the registry.
void registerAll();
// One registration function per game folder.
void registerProgress();
void registerVehicle();
void registerControls();
void registerLevel();
void registerMenu();
void registerPresentation();
void registerCabinet();
void registerVehicleSound();
}  // namespace game
