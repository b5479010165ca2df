#pragma once

namespace game {
// Registers the vehicles: the controller, the rider's model and calorie count, the chase camera.
void registerVehicle();
// Registers the ride's continuous sound: engine or wheels, and the goat's hooves.
void registerVehicleSound();
}  // namespace game
