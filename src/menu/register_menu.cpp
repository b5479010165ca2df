#include "app/register_game.h"
#include "menu/ClearSettingsStore.h"
#include "menu/register_menu_components.h"
#include "platform/core/registry.h"

namespace game {

void registerMenu() {
    engine::Registry::global()
        .add<ClearSettingsStore>("ClearSettingsStore")
        .field("clear", &ClearSettingsStore::clear)
        .field("social", &ClearSettingsStore::social)
        .field("cash", &ClearSettingsStore::cash);
    registerMenuComponents();
}

}  // namespace game
