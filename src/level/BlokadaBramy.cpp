/*
 * Opens and closes a gate's panel as a collider tagged PlayerCollider enters and leaves. Entry
 * stops early if the store holds 1 for this gate; otherwise the gate's number and price go to
 * shared keys, where they stay after leaving, so they describe the gate last offered.
 */
#include "level/BlokadaBramy.h"
#include "platform/core/strings.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void BlokadaBramy::onTriggerEnter(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    // The barrier of an opened gate is gone for good; its trigger stays on the road and offers nothing.
    if (store().getInt(progress::gateKey(NumerBlokady)) == 1) return;
    store().setInt(key::CoinstoUnlock, CoinstoUnlock);
    if (BlokadaCanvas) BlokadaText->setText(strings().format("gate.track", {{"n", std::to_string(NumerBlokady)}}));
    BlokadaCanvas->setActive(true);
    Coins = store().getInt(key::Coins);
    // The tests are opposites, so button and note are not shown together: at a price of 300, 300
    // coins show the button and 299 the note.
    UnlockButton->setActive(Coins >= CoinstoUnlock);
    if (TooFewCoins) TooFewCoins->setActive(Coins < CoinstoUnlock);
    store().setInt(key::NumerBlokady, NumerBlokady);
}

void BlokadaBramy::onTriggerLeave(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    if (BlokadaCanvas) BlokadaCanvas->setActive(false);
}

void BlokadaBramy::describe(engine::TypeBuilder<BlokadaBramy>& b) {
    b.field("BlokadaCanvas", &BlokadaBramy::BlokadaCanvas)
        .field("Coins", &BlokadaBramy::Coins)
        .field("CoinstoUnlock", &BlokadaBramy::CoinstoUnlock)
        .field("UnlockButton", &BlokadaBramy::UnlockButton)
        .field("TooFewCoins", &BlokadaBramy::TooFewCoins)
        .field("BlokadaText", &BlokadaBramy::BlokadaText)
        .field("NumerBlokady", &BlokadaBramy::NumerBlokady);
}

}  // namespace game
