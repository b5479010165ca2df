/*
 * Turns a touch or a purchase into one more boost in the saved store. The trigger and BuyCan both
 * end in addBoost, which raises the stored count, shows the boost button and rewrites the number
 * on screen. Touches are limited by blokada, purchases by the coin balance alone.
 */
#include "level/EnergyCanPicker.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void EnergyCanPicker::onStart() {
    // Found among active objects only: a boost button the controls already hid stays unknown,
    // and pickups then leave it hidden until the next level start.
    BoostButton = findWithTag("Boost");
    audioO = object().getComponent<engine::AudioSource>();
}

void EnergyCanPicker::onTriggerEnter(const engine::TriggerContact&) {
    if (blokada || Sklep) return;
    audioO->play();
    addBoost();
    blokada = true;
}

// The can disappears on the way out; the boost was already counted on entry.
void EnergyCanPicker::onTriggerLeave(const engine::TriggerContact&) { Puszka->setActive(false); }

void EnergyCanPicker::BuyCan() {
    Coins = store().getInt(key::Coins);
    // Exactly 10 coins are enough and leave 0; with 9 the call ends silently and the store is
    // unchanged.
    if (Coins < kPrice) return;
    store().setInt(key::Coins, store().getInt(key::Coins) - kPrice);
    audioO->play();
    addBoost();
}

void EnergyCanPicker::addBoost() {
    LiczbaBoostow = progress::addToCounter(store(), key::LiczbaBoostow, 1);
    if (BoostButton) BoostButton->setActive(true);
    // Looked up after the button is switched on, because the search sees active objects only and
    // would miss a text lying under a hidden button.
    BoostText = findWithTag("BoostText");
    IloscPuszek = BoostText->getComponent<engine::Text>();
    IloscPuszek->setText(std::to_string(LiczbaBoostow));
}

void EnergyCanPicker::describe(engine::TypeBuilder<EnergyCanPicker>& b) {
    b.field("BoostButton", &EnergyCanPicker::BoostButton)
        .field("BoostText", &EnergyCanPicker::BoostText)
        .field("Puszka", &EnergyCanPicker::Puszka)
        .field("IloscPuszek", &EnergyCanPicker::IloscPuszek)
        .field("LiczbaBoostow", &EnergyCanPicker::LiczbaBoostow)
        .field("blokada", &EnergyCanPicker::blokada)
        .field("Coins", &EnergyCanPicker::Coins)
        .field("Sklep", &EnergyCanPicker::Sklep)
        .field("audioO", &EnergyCanPicker::audioO)
        .handler("BuyCan", &EnergyCanPicker::BuyCan);
}

}  // namespace game
