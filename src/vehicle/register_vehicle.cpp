/*
 * Enters the vehicle component types in the global registry under their string names, in two
 * groups that are registered by separate calls.
 */
#include "vehicle/register_vehicle.h"

#include "platform/core/registry.h"
#include "vehicle/CalorieCounter.h"
#include "vehicle/CameraMoja.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarController.h"
#include "vehicle/Kopyta.h"
#include "vehicle/RiderFigure.h"

namespace game {

void registerVehicle() {
    auto& r = engine::Registry::global();
    r.add<CarController>("CarController");
    r.add<CalorieCounter>("CalorieCounter");
    r.add<RiderFigure>("RiderFigure");
    r.add<CameraMoja>("CameraMoja");
}

// CarAudio and Kopyta are not added by registerVehicle, so a program with ride sound calls both.
void registerVehicleSound() {
    auto& r = engine::Registry::global();
    r.add<CarAudio>("CarAudio");
    r.add<Kopyta>("Kopyta");
}

}  // namespace game
