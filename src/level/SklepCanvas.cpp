/*
 * Turns the panel's yes into a vehicle number and a start point number in the store, which Starter
 * reads when a level starts; no closes the panel and lets time run again.
 */
#include "level/SklepCanvas.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void SklepCanvas::onEnable() { RodzajSklepu = store().getInt(key::RodzajSklepu); }

void SklepCanvas::Tak() {
    // Read again because the shop's trigger stores its kind only after activating its panel, so
    // the value from onEnable can be out of date.
    RodzajSklepu = store().getInt(key::RodzajSklepu);
    if (RodzajSklepu == 1) {
        store().setInt(key::NumerPojazdu, 0);
        store().setInt(key::NumerStartera, 1);
    } else if (RodzajSklepu == 2) {
        store().setInt(key::NumerPojazdu, 1);
        store().setInt(key::NumerStartera, 2);
    }
}

void SklepCanvas::Nie() {
    if (ShopCanvas) engine().time().timeScale = 1;
    ShopCanvas->setActive(false);
}

void SklepCanvas::describe(engine::TypeBuilder<SklepCanvas>& b) {
    b.field("RodzajSklepu", &SklepCanvas::RodzajSklepu)
        .field("ShopCanvas", &SklepCanvas::ShopCanvas)
        .handler("Tak", &SklepCanvas::Tak)
        .handler("Nie", &SklepCanvas::Nie);
}

}  // namespace game
