#include "app/register_game.h"
#include "platform/core/registry.h"

namespace game {

void registerMenu() {}

}  // namespace game
