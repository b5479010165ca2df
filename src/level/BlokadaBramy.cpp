#include "level/BlokadaBramy.h"

#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void BlokadaBramy::onTriggerEnter(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    store().setInt(key::CoinstoUnlock, CoinstoUnlock);
    if (BlokadaCanvas) BlokadaText->setText("TRACK" + std::to_string(NumerBlokady));
    BlokadaCanvas->setActive(true);
    Coins = store().getInt(key::Coins);
    UnlockButton->setActive(Coins >= CoinstoUnlock);
    store().setInt(key::NumerBlokady, NumerBlokady);
}

void BlokadaBramy::onTriggerLeave(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    if (BlokadaCanvas) BlokadaCanvas->setActive(false);
}

}  // namespace game
