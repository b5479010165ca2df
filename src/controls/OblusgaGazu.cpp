#include "controls/OblusgaGazu.h"

#include <string>

#include "controls/CarUserControl.h"
#include "platform/core/object.h"
#include "platform/store/settings_store.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "vehicle/CarController.h"

namespace game {

void OblusgaGazu::onStart() {
    startSequence("Przydzielacz", Przydzielacz());
    TypSterowania = store().getInt(progress::key::TypSterowania, 0);
    if (TypSterowania == 0) {
        StrzalkaLewa->setActive(false);
        StrzalkaPrawa->setActive(false);
        Hamulec2->setActive(false);
        Hamulec1->setActive(true);
    } else if (TypSterowania == 1) {
        StrzalkaLewa->setActive(true);
        StrzalkaPrawa->setActive(true);
        Hamulec2->setActive(true);
        Hamulec1->setActive(false);
    }
    LiczbaBoostow = store().getInt(progress::key::LiczbaBoostow, 0);
    BoostButton->setActive(LiczbaBoostow >= 1);
    showCount();
}

void OblusgaGazu::showCount() {
    BoostText = findWithTag("BoostText");
    if (!BoostText) return;
    IloscPuszek = BoostText->getComponent<engine::Text>();
    IloscPuszek->setText(std::to_string(LiczbaBoostow));
}

engine::Sequence OblusgaGazu::Przydzielacz() {
    co_await engine::waitSeconds(kBindDelay);
    player = findWithTag("Player");
    _CarController = player->getComponent<CarController>();
    _CarUserControl = player->getComponent<CarUserControl>();
}

// Presses before the vehicle is bound (the first second) do nothing.
void OblusgaGazu::Gaz() {
    if (auto* c = _CarController.get()) c->Gazwcisniety = true;
}
void OblusgaGazu::Koniecaz() {
    if (auto* c = _CarController.get()) c->Gazwcisniety = false;
}
void OblusgaGazu::Hamulec() {
    if (auto* u = _CarUserControl.get()) u->Hamulecwcisniety = true;
}
void OblusgaGazu::KoniecHamulec() {
    if (auto* u = _CarUserControl.get()) u->Hamulecwcisniety = false;
}
void OblusgaGazu::Lewo() {
    if (auto* c = _CarController.get()) c->Lewo = true;
}
void OblusgaGazu::KoniecLewo() {
    if (auto* c = _CarController.get()) c->Lewo = false;
}
void OblusgaGazu::Prawo() {
    if (auto* c = _CarController.get()) c->Prawo = true;
}
void OblusgaGazu::KoniecPrawo() {
    if (auto* c = _CarController.get()) c->Prawo = false;
}

void OblusgaGazu::Boost() {
    CarController* car = _CarController.get();
    if (!car) return;
    startSequence("Boost", car->Boost());
    LiczbaBoostow = store().getInt(progress::key::LiczbaBoostow, 0) - 1;
    store().setInt(progress::key::LiczbaBoostow, LiczbaBoostow);
    showCount();
    if (LiczbaBoostow <= 0) BoostButton->setActive(false);
}

}  // namespace game
