#include "app/register_game.h"

#include "platform/core/registry.h"
#include "platform/register_platform.h"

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
