/*
 * Opens the shop panel and stops game time when the rider's collider enters, and undoes both when
 * it leaves. The shop's kind goes into the store, where SklepCanvas picks it up for the answer.
 */
#include "level/Sklep.h"
#include "platform/core/strings.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "progress/keys.h"

namespace game {

void Sklep::onTriggerEnter(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    if (ShopCanvas) ShopCanvas->setActive(true);
    // Any other kind leaves the text as it was, but the game still freezes and the kind is still
    // stored.
    switch (RodzajSklepu) {
        case 1: ShopText->setText(strings().text("shop.change_bicycle")); break;
        case 2: ShopText->setText(strings().text("shop.change_gokart")); break;
        case 3: ShopText->setText(strings().text("shop.energy_drink")); break;
        default: break;
    }
    engine().time().timeScale = 0;
    store().setInt(progress::key::RodzajSklepu, RodzajSklepu);
}

void Sklep::onTriggerLeave(const engine::TriggerContact& c) {
    if (c.tag() != "PlayerCollider") return;
    if (ShopCanvas) ShopCanvas->setActive(false);
    engine().time().timeScale = 1;
}

void Sklep::describe(engine::TypeBuilder<Sklep>& b) {
    b.field("ShopCanvas", &Sklep::ShopCanvas).field("ShopText", &Sklep::ShopText).field("RodzajSklepu", &Sklep::RodzajSklepu);
}

}  // namespace game
