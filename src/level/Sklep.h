#pragma once
// A roadside shop's trigger: opens the shop panel with its question and freezes the game while
// the rider stands in it.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace game {

class Sklep : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Sklep>& b);

    engine::ObjRef ShopCanvas;
    engine::Ref<engine::Text> ShopText;
    int RodzajSklepu = 0;

    void onTriggerEnter(const engine::TriggerContact& c) override;
    void onTriggerLeave(const engine::TriggerContact& c) override;
};

}  // namespace game
