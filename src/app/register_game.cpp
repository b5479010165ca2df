#include "app/register_game.h"

#include "controls/register_controls.h"
#include "level/register_level.h"
#include "menu/register_menu.h"
#include "platform/core/registry.h"
#include "platform/register_platform.h"
#include "presentation/register_presentation.h"
#include "progress/register_progress.h"
#include "vehicle/register_vehicle.h"

namespace game {

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerPlatform();
    registerProgress();
    registerVehicle();
    registerControls();
    registerLevel();
    registerMenu();
    registerPresentation();
    registerCabinet();
    registerVehicleSound();
    // Scene files are read on a loader thread: settle the type questions here, once.
    engine::Registry::global().freeze();
}

}  // namespace game
