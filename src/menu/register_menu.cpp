/*
 * Registers ClearSettingsStore and DzwiekPrzyciskow with the global registry, then calls
 * registerMenuComponents for further menu types, so a caller of registerMenu gets both groups in
 * one call.
 */
#include "app/register_game.h"
#include "menu/ClearSettingsStore.h"
#include "menu/DzwiekPrzyciskow.h"
#include "menu/register_menu_components.h"
#include "platform/core/registry.h"

namespace game {

void registerMenu() {
    engine::Registry::global()
        .add<ClearSettingsStore>("ClearSettingsStore")
        .field("clear", &ClearSettingsStore::clear)
        .field("social", &ClearSettingsStore::social)
        .field("cash", &ClearSettingsStore::cash);
    // The lower-case klik is bound as a clip, the capitalised Klik as a handler.
    engine::Registry::global()
        .add<DzwiekPrzyciskow>("DzwiekPrzyciskow")
        .clip("klik", &DzwiekPrzyciskow::klik)
        .field("glosnosc", &DzwiekPrzyciskow::glosnosc)
        .handler("Klik", &DzwiekPrzyciskow::Klik);
    registerMenuComponents();
}

}  // namespace game
