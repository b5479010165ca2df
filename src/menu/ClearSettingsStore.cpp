/*
 * Applies up to three switches to the store once, when its scene starts; with all three off it
 * changes nothing.
 */
#include "menu/ClearSettingsStore.h"

#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

void ClearSettingsStore::onStart() {
    engine::SettingsStore& s = store();
    // Erasing comes first, so the values seeded below survive when switches are combined.
    if (clear) s.eraseAll();
    if (social) s.setInt(progress::key::SocialLevel, 35);
    if (cash) s.setInt(progress::key::Coins, 2000);
}

void ClearSettingsStore::describe(engine::TypeBuilder<ClearSettingsStore>& b) {
    b.field("clear", &ClearSettingsStore::clear).field("social", &ClearSettingsStore::social).field("cash", &ClearSettingsStore::cash);
}

}  // namespace game
