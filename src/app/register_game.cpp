#include "app/register_game.h"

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
}

}  // namespace game
