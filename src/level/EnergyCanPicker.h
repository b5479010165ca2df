#pragma once
// An energy-drink can: riding through it gives one boost per scene; a shop's can (Sklep) is only
// sold, through BuyCan.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace game {

class EnergyCanPicker : public engine::Component {
public:
    static void describe(engine::TypeBuilder<EnergyCanPicker>& b);

    static constexpr int kPrice = 10;

    engine::ObjRef BoostButton;
    engine::ObjRef BoostText;
    engine::ObjRef Puszka;
    engine::Ref<engine::Text> IloscPuszek;
    int LiczbaBoostow = 0;
    bool blokada = false;
    int Coins = 0;
    bool Sklep = false;
    engine::Ref<engine::AudioSource> audioO;

    void onStart() override;
    void onTriggerEnter(const engine::TriggerContact& c) override;
    void onTriggerLeave(const engine::TriggerContact& c) override;
    void BuyCan();

private:
    void addBoost();
};

}  // namespace game
