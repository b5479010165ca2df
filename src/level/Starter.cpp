/*
 * Sets up the vehicles once, then drives the start hint frame by frame. The stored numbers written
 * by the shop panel decide which vehicle is active and, in the city, where the ride begins. The
 * speed of the tagged player's body then tells onFrame when the hint has done its work.
 */
#include "level/Starter.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "progress/keys.h"

namespace game {

namespace key = progress::key;

void Starter::onStart() {
    if (scenes().activeSceneName() == kCitySceneName) placeAtStartPoint();

    NumerPojazdu = store().getInt(key::NumerPojazdu);
    // A stored number outside 0 to 2 leaves all three vehicles as the scene set them; 1 activates
    // Pojazd2 and switches the other two off.
    if (NumerPojazdu >= 0 && NumerPojazdu <= 2) {
        Pojazd1->setActive(NumerPojazdu == 0);
        Pojazd2->setActive(NumerPojazdu == 1);
        Pojazd3->setActive(NumerPojazdu == 2);
    }
    starterek->setActive(false);
    starterek1->setActive(false);
    gogo->setActive(false);

    // Looked up after the switching above, so that the search meets the vehicles in their final
    // state.
    Pojazd = findWithTag("Player");
    m_Rigidbody = Pojazd->getComponent<engine::RigidBody>();
}

void Starter::placeAtStartPoint() {
    NumerStartera = store().getInt(key::NumerStartera);
    engine::ObjRef start, rig;
    // 1 and 2 are the values SklepCanvas::Tak stores, and Timer::EndGame puts back 0. Any other
    // number moves nothing.
    switch (NumerStartera) {
        case 0: start = GlownyStarter, rig = PozycjaNajazdowkiStart; break;
        case 1: start = SklepRowerStarter, rig = PozycjaNajazdowkiRower; break;
        case 2: start = SklepGokardStarter, rig = PozycjaNajazdowkiGokart; break;
        default: return;
    }
    if (!start) return;
    Pojazd1->setPosition(start->position());
    Pojazd2->setPosition(start->position());
    Najazdowka->setPosition(rig->position());
    Najazdowka->setRotation(rig->rotation());
    Pojazd1->setRotation(start->rotation());
    Pojazd2->setRotation(start->rotation());
    // The goat stays where the scene placed it.
}

void Starter::onFrame() {
    const bool ended = (gameOver && gameOver->activeSelf()) || (youWin && youWin->activeSelf());
    if (ended) {
        starterek->setActive(false);
        starterek1->setActive(false);
        gogo->setActive(false);
        return;
    }
    // wlacznik is a latch: the hint may show only while it is below 1. The first frame faster than
    // 5 sets it to 2, and nothing here lowers it, so slowing down again does not bring the hint
    // back.
    if (kamerka->activeSelf() && wlacznik < 1) starterek->setActive(true);
    if (glm::length(m_Rigidbody->velocity()) > 5) {
        starterek->setActive(false);
        wlacznik = 2;
        // Copies gogo's state on each frame above that speed; at lower speeds starterek1 keeps
        // what it last had.
        starterek1->setActive(gogo->activeSelf());
    }
}

void Starter::describe(engine::TypeBuilder<Starter>& b) {
    b.field("starterek", &Starter::starterek)
        .field("gameOver", &Starter::gameOver)
        .field("youWin", &Starter::youWin)
        .field("starterek1", &Starter::starterek1)
        .field("kamerka", &Starter::kamerka)
        .field("gogo", &Starter::gogo)
        .field("Pojazd", &Starter::Pojazd)
        .field("m_Rigidbody", &Starter::m_Rigidbody)
        .field("wlacznik", &Starter::wlacznik)
        .field("Pojazd1", &Starter::Pojazd1)
        .field("Pojazd2", &Starter::Pojazd2)
        .field("Pojazd3", &Starter::Pojazd3)
        .field("NumerPojazdu", &Starter::NumerPojazdu)
        .field("Najazdowka", &Starter::Najazdowka)
        .field("PozycjaNajazdowkiStart", &Starter::PozycjaNajazdowkiStart)
        .field("PozycjaNajazdowkiGokart", &Starter::PozycjaNajazdowkiGokart)
        .field("PozycjaNajazdowkiRower", &Starter::PozycjaNajazdowkiRower)
        .field("GlownyStarter", &Starter::GlownyStarter)
        .field("SklepGokardStarter", &Starter::SklepGokardStarter)
        .field("SklepRowerStarter", &Starter::SklepRowerStarter)
        .field("NumerStartera", &Starter::NumerStartera);
}

}  // namespace game
