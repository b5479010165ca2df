#include "app/register_game.h"
#include "platform/core/registry.h"

namespace game {

void registerVehicle() {}

}  // namespace game
