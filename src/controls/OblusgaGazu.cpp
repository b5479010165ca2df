/*
 * Turns button events into flags on the vehicle. The press and release handlers record the state
 * in this panel and, once the vehicle's components are bound, set the same flag there;
 * CarUserControl reads the brake flag in its physics step. Binding happens in the Przydzielacz()
 * sequence, which ends by copying the recorded state over. The boost count lives in the store, and
 * LiczbaBoostow is the copy that is shown.
 */
#include "controls/OblusgaGazu.h"

#include <string>

#include "controls/CarUserControl.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "vehicle/CarController.h"

namespace game {

void OblusgaGazu::onStart() {
    startSequence("Przydzielacz", Przydzielacz());
    TypSterowania = store().getInt(progress::key::TypSterowania, 0);
    // Type 0 shows Hamulec1 alone, type 1 the two arrows with Hamulec2; another stored value
    // leaves the objects as the scene set them.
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
    // Looked up at every refresh; without a tagged label the text is skipped and the count still
    // holds.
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
    // Without this, a button pressed before binding and still held would have no effect, as the
    // handlers act on the press alone.
    applyHeld();
}

void OblusgaGazu::applyHeld() {
    // The two components are tested apart, so a vehicle with one of them still gets its flags.
    if (auto* c = _CarController.get()) {
        c->Gazwcisniety = m_gazHeld;
        c->Lewo = m_lewoHeld;
        c->Prawo = m_prawoHeld;
    }
    if (auto* u = _CarUserControl.get()) u->Hamulecwcisniety = m_hamulecHeld;
}

// The buttons' state is kept while the vehicle is not bound yet (the first second) and handed
// over when it is, so nothing held through the level start is lost.
void OblusgaGazu::Gaz() {
    m_gazHeld = true;
    if (auto* c = _CarController.get()) c->Gazwcisniety = true;
}
void OblusgaGazu::Koniecaz() {
    m_gazHeld = false;
    if (auto* c = _CarController.get()) c->Gazwcisniety = false;
}
void OblusgaGazu::Hamulec() {
    m_hamulecHeld = true;
    if (auto* u = _CarUserControl.get()) u->Hamulecwcisniety = true;
}
void OblusgaGazu::KoniecHamulec() {
    m_hamulecHeld = false;
    if (auto* u = _CarUserControl.get()) u->Hamulecwcisniety = false;
}
void OblusgaGazu::Lewo() {
    m_lewoHeld = true;
    if (auto* c = _CarController.get()) c->Lewo = true;
}
void OblusgaGazu::KoniecLewo() {
    m_lewoHeld = false;
    if (auto* c = _CarController.get()) c->Lewo = false;
}
void OblusgaGazu::Prawo() {
    m_prawoHeld = true;
    if (auto* c = _CarController.get()) c->Prawo = true;
}
void OblusgaGazu::KoniecPrawo() {
    m_prawoHeld = false;
    if (auto* c = _CarController.get()) c->Prawo = false;
}

void OblusgaGazu::Boost() {
    CarController* car = _CarController.get();
    // Before binding, a press ends here and costs no boost.
    if (!car) return;
    startSequence("Boost", car->Boost());
    // Read again from the store rather than counted down from the field, so a change made
    // elsewhere since onStart() is kept. A stored 1 becomes 0, is written back and hides the
    // button.
    LiczbaBoostow = store().getInt(progress::key::LiczbaBoostow, 0) - 1;
    store().setInt(progress::key::LiczbaBoostow, LiczbaBoostow);
    showCount();
    if (LiczbaBoostow <= 0) BoostButton->setActive(false);
}

void OblusgaGazu::describe(engine::TypeBuilder<OblusgaGazu>& b) {
    b.field("StrzalkaLewa", &OblusgaGazu::StrzalkaLewa)
        .field("StrzalkaPrawa", &OblusgaGazu::StrzalkaPrawa)
        .field("Hamulec1", &OblusgaGazu::Hamulec1)
        .field("Hamulec2", &OblusgaGazu::Hamulec2)
        .field("BoostButton", &OblusgaGazu::BoostButton)
        .handler("Gaz", &OblusgaGazu::Gaz)
        .handler("Koniecaz", &OblusgaGazu::Koniecaz)
        .handler("Hamulec", &OblusgaGazu::Hamulec)
        .handler("KoniecHamulec", &OblusgaGazu::KoniecHamulec)
        .handler("Lewo", &OblusgaGazu::Lewo)
        .handler("KoniecLewo", &OblusgaGazu::KoniecLewo)
        .handler("Prawo", &OblusgaGazu::Prawo)
        .handler("KoniecPrawo", &OblusgaGazu::KoniecPrawo)
        .handler("Boost", &OblusgaGazu::Boost)
        .sequence("Przydzielacz", &OblusgaGazu::Przydzielacz);
}

}  // namespace game
