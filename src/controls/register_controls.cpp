/*
 * Enters four component classes in the global registry, tying text names to their clips, fields,
 * button handlers and sequences. The names are plain strings, separate from the C++ identifiers,
 * so renaming a member does not change the name it is registered under.
 */
#include "app/register_game.h"
#include "controls/CarSelfRighting.h"
#include "controls/CarUserControl.h"
#include "controls/OblusgaGazu.h"
#include "controls/RestartCollider.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "vehicle/CarController.h"

namespace game {

void registerControls() {
    auto& r = engine::Registry::global();
    // v, hasPlayed2 and Hamulecwcisniety are left out because they are working state, and m_Car
    // and audio because onCreate looks them up.
    r.add<CarUserControl>("CarUserControl")
        .clip("hamulce", &CarUserControl::hamulce)
        .clip("hamulce2", &CarUserControl::hamulce2)
        .field("kaaaamera", &CarUserControl::kaaaamera)
        .sequence("waitsec5", &CarUserControl::waitsec5)
        .sequence("waitsec6", &CarUserControl::waitsec6);

    using O = OblusgaGazu;
    // Held controls need a pair of handlers, one for the press and one for the release; with the
    // release missing, the flag would stay true. Boost acts once per press, so it has one. The
    // vehicle and the count label are found by tag at run time and are not registered.
    r.add<O>("OblusgaGazu")
        .field("StrzalkaLewa", &O::StrzalkaLewa)
        .field("StrzalkaPrawa", &O::StrzalkaPrawa)
        .field("Hamulec1", &O::Hamulec1)
        .field("Hamulec2", &O::Hamulec2)
        .field("BoostButton", &O::BoostButton)
        .handler("Gaz", &O::Gaz)
        .handler("Koniecaz", &O::Koniecaz)
        .handler("Hamulec", &O::Hamulec)
        .handler("KoniecHamulec", &O::KoniecHamulec)
        .handler("Lewo", &O::Lewo)
        .handler("KoniecLewo", &O::KoniecLewo)
        .handler("Prawo", &O::Prawo)
        .handler("KoniecPrawo", &O::KoniecPrawo)
        .handler("Boost", &O::Boost)
        .sequence("Przydzielacz", &O::Przydzielacz);

    using S = CarSelfRighting;
    r.add<S>("CarSelfRighting")
        .field("m_WaitTime", &S::m_WaitTime)
        .field("m_VelocityThreshold", &S::m_VelocityThreshold)
        .field("odnośnik", &S::odnośnik)
        .field("amage", &S::amage)
        .field("gameOver", &S::gameOver)
        .field("youWin", &S::youWin)
        .field("arrow", &S::arrow)
        .field("ResetButton", &S::ResetButton)
        .field("szybkosc", &S::szybkosc)
        .field("kaaacmera", &S::kaaacmera)
        .field("Miasto", &S::Miasto)
        .handler("Resetuj", &S::Resetuj)
        .handler("ResetujUp", &S::ResetujUp)
        .handler("RightCar", &S::RightCar)
        .handler("RightCarPos", &S::RightCarPos)
        .sequence("waitFunction", &S::waitFunction)
        .sequence("waitFunction2", &S::waitFunction2)
        .sequence("waitFunction3", &S::waitFunction3)
        .sequence("waitFunction4", &S::waitFunction4);

    // Nothing to register besides the type: both of its references are filled in when the trigger
    // is entered.
    r.add<RestartCollider>("RestartCollider");
}

}  // namespace game
