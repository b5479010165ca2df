#pragma once
// A city gate's trigger: shows the gate panel with the track's name and, when the balance covers
// the price, the unlock button; hands the gate number and price to Timer.Unlock via the store.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace game {

class BlokadaBramy : public engine::Component {
public:
    static void describe(engine::TypeBuilder<BlokadaBramy>& b);

    engine::ObjRef BlokadaCanvas;
    int Coins = 0;
    int CoinstoUnlock = 0;
    engine::ObjRef UnlockButton;
    // Shown in the panel instead of the button when the balance cannot pay (optional).
    engine::ObjRef TooFewCoins;
    engine::Ref<engine::Text> BlokadaText;
    int NumerBlokady = 0;

    void onTriggerEnter(const engine::TriggerContact& c) override;
    void onTriggerLeave(const engine::TriggerContact& c) override;
};

}  // namespace game
