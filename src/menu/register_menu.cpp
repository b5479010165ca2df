/*
 * Adds the menu's component types to the global registry under string names, with the cabinet's
 * StartMenu in a function of its own. Only type and name are given here; Teksturator and StartMenu
 * declare a static describe for their fields.
 */
#include "menu/register_menu.h"

#include "menu/ClearSettingsStore.h"
#include "menu/DzwiekPrzyciskow.h"
#include "menu/MenuGlowne.h"
#include "menu/MuzykaKontroler.h"
#include "menu/PlayGamesScript.h"
#include "menu/SettingsPanel.h"
#include "menu/StartMenu.h"
#include "menu/Teksturator.h"
#include "platform/core/registry.h"

namespace game {

void registerMenu() {
    auto& r = engine::Registry::global();
    r.add<ClearSettingsStore>("ClearSettingsStore");
    r.add<DzwiekPrzyciskow>("DzwiekPrzyciskow");
    r.add<MenuGlowne>("MenuGlowne");
    r.add<SettingsPanel>("SettingsPanel");
    r.add<BindingButton>("BindingButton");
    r.add<PlayGamesScript>("PlayGamesScript");
    r.add<MuzykaKontroler>("MuzykaKontroler");
    r.add<Teksturator>("Teksturator");
}

void registerCabinet() {
    auto& r = engine::Registry::global();
    r.add<StartMenu>("StartMenu");
}

}  // namespace game
