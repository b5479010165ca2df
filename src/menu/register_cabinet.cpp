// The coin-operated cabinet's screens.
#include "app/register_game.h"
#include "menu/StartMenu.h"
#include "platform/core/registry.h"

namespace game {

// Binds StartMenu's object references, clips, handlers and sequences by name. Counters and flags
// such as licznik and wrzucone are not bound here; wrzucone has -1 as its initialiser in the
// class.
void registerCabinet() {
    auto& r = engine::Registry::global();
    // The compiler checks each member pointer but not the string beside it, so renaming a C++
    // member does not rename its key. Change a string only together with whatever looks it up.
    r.add<StartMenu>("StartMenu")
        .field("start", &StartMenu::start)
        .field("press", &StartMenu::press)
        .field("wait", &StartMenu::wait)
        .field("film1", &StartMenu::film1)
        .field("film2", &StartMenu::film2)
        .field("filmy", &StartMenu::filmy)
        .field("instrukcjatlo", &StartMenu::instrukcjatlo)
        .field("kierownica", &StartMenu::kierownica)
        .field("hamulec", &StartMenu::hamulec)
        .field("pedaly", &StartMenu::pedaly)
        .field("przycisk", &StartMenu::przycisk)
        .field("czasomierz", &StartMenu::czasomierz)
        .field("przerzutki", &StartMenu::przerzutki)
        .field("easyButton", &StartMenu::easyButton)
        .field("normalButton", &StartMenu::normalButton)
        .field("creditsText", &StartMenu::creditsText)
        .clip("monety", &StartMenu::monety)
        .clip("insert", &StartMenu::insert)
        .clip("wybor", &StartMenu::wybor)
        .handler("StartLevel", &StartMenu::StartLevel)
        .handler("SavePlayer", &StartMenu::SavePlayer)
        .sequence("instrukcja", &StartMenu::instrukcja)
        .sequence("waitfilmc", &StartMenu::waitfilmc);
}

}  // namespace game
