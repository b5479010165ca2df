// The garage: helmet and body browsing and buying on the previewed rider, vehicle browsing with
// the goat unlock, the two upgrades and the consumables for the coming rides.
#include "menu/MenuGlowne.h"
#include "platform/core/object.h"
#include "platform/core/settings_store.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace game {

namespace k = progress::key;

namespace {
// The goat's price is part of the game, not of the scene.
constexpr int kGoatPrice = 150;
}  // namespace

void MenuGlowne::NastepnyKask() {
    if (teksurakask <= 4) ++teksurakask;
    SelectHelmet->setActive(true);
}

void MenuGlowne::PoprzedniKask() {
    if (teksurakask > 0) --teksurakask;
    SelectHelmet->setActive(true);
}

void MenuGlowne::NastepnyBody() {
    if (teksturabody <= 2) ++teksturabody;
    SelectBody->setActive(true);
}

void MenuGlowne::PoprzedniBody() {
    if (teksturabody > 0) --teksturabody;
    SelectBody->setActive(true);
}

void MenuGlowne::SelectKask() {
    if (!affords(HelmetCost)) return notEnough("Notcoin3");
    pay(HelmetCost);
    store().setInt(k::Helmet, teksurakask);
    playClip(bought);
    SelectHelmet->setActive(false);
}

void MenuGlowne::SelectBodys() {
    if (!affords(BodyCost)) return notEnough("Notcoin3");
    pay(BodyCost);
    store().setInt(k::Body, teksturabody);
    playClip(bought);
    SelectBody->setActive(false);
}

void MenuGlowne::MaxSpeedUpgrade() {
    if (!affords(TopSpeedCost)) return notEnough("Notcoin3");
    pay(TopSpeedCost);
    store().setInt(k::TopSpeed, 82);
    playClip(bought);
    TopSpeedUp->setActive(false);
}

void MenuGlowne::TractionUpgrade() {
    if (!affords(TractionCost)) return notEnough("Notcoin3");
    pay(TractionCost);
    store().setInt(k::Traction, 3);
    playClip(bought);
    TractionUp->setActive(false);
}

void MenuGlowne::BuyEnergy() {
    if (!affords(Energycost)) return notEnough("Notcoin3");
    pay(Energycost);
    LiczbaBoostow = progress::addToCounter(store(), k::LiczbaBoostow, 3);
    playClip(bought);
    IloscPuszek = engine::Ref<engine::Text>(BoostText->getComponent<engine::Text>());
    IloscPuszek->setText(std::to_string(LiczbaBoostow));
}

void MenuGlowne::FreetimeStart() {
    if (!affords(FreeTimecost)) return notEnough("Notcoin");
    store().setInt(k::FreeTime, FreeTime);
    pay(FreeTimecost);
    if (TimeBuy) TimeBuy->setActive(false);
    if (TimeBuySold) TimeBuySold->setActive(true);
    playClip(bought);
}

void MenuGlowne::ExtraResetStart() {
    if (!affords(ExtraResetcost)) return notEnough("Notcoin");
    progress::addToCounter(store(), k::ExtraReset, ExtraResetadd);
    pay(ExtraResetcost);
    playClip(bought);
    if (ResetBuy) ResetBuy->setActive(false);
    if (ResetuySold) ResetuySold->setActive(true);
    if (ResetText) ResetText->setText(std::to_string(store().getInt(k::ExtraReset, 0)));
}

void MenuGlowne::UnlockCar() {
    if (!affords(kGoatPrice)) return notEnough("Notcoin");  // the garage's own message, beside its panel
    store().setInt(k::Goatunlocked, 1);
    Goatunlocked = 1;
    UnlockButton->setActive(false);
    pay(kGoatPrice);
    store().setInt(k::NumerPojazdu, 2);
}

// The goat may be on display while locked; the stored choice only ever names a vehicle the
// player may ride, so the next level starts with the last one allowed.
void MenuGlowne::unlockButtonRule() {
    if (NumerPojazdu == 2) {
        Goatunlocked = store().getInt(k::Goatunlocked, 0);
        if (Goatunlocked == 0) UnlockButton->setActive(true);
        else if (Goatunlocked == 1) UnlockButton->setActive(false);
    } else {
        UnlockButton->setActive(false);
    }
}

void MenuGlowne::NastepnyPojazd() {
    Goatunlocked = store().getInt(k::Goatunlocked, 0);
    const bool wasAboveOne = NumerPojazdu > 1;
    if (NumerPojazdu <= 1) {
        ++NumerPojazdu;
        if (NumerPojazdu == 0 || NumerPojazdu == 1) store().setInt(k::NumerPojazdu, NumerPojazdu);
    }
    if ((wasAboveOne || NumerPojazdu == 2) && Goatunlocked == 1) store().setInt(k::NumerPojazdu, 2);
    unlockButtonRule();
}

void MenuGlowne::PoprzedniPojazd() {
    if (NumerPojazdu > 0) {
        --NumerPojazdu;
        if (NumerPojazdu <= 1) store().setInt(k::NumerPojazdu, NumerPojazdu);
    } else {
        store().setInt(k::NumerPojazdu, NumerPojazdu);
    }
    unlockButtonRule();
}

}  // namespace game
