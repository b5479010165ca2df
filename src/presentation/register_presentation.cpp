/*
 * Fills the engine's global registry with the camera side of the presentation, then calls
 * registerWorldPresentation for the rest. Each entry ties a type name to its class and each field
 * name to a member pointer, so a renamed member needs its pointer changed here while the
 * registered string can stay. No component is created here; the code only describes types.
 * registerCameras is local to this file, so registerPresentation is the way in.
 */
#include "app/register_game.h"
#include "platform/core/registry.h"
#include "presentation/AktywatorKamery.h"
#include "presentation/AutoCam.h"
#include "presentation/Najazdowka.h"
#include "presentation/Obrotnica.h"
#include "presentation/PozaJezdzca.h"
#include "presentation/TrigerKamery.h"
#include "presentation/TrigerKamery2.h"

namespace game {

// Lights, day and night, contact cues, debug views and the run-long holder (register_world.cpp).
void registerWorldPresentation();

namespace {

// The level-start fly-in, its triggers and the follow views.
void registerCameras(engine::Registry& r) {
    // waitsec goes through sequence and not field, which keeps it apart from the nine plain fields
    // listed before it.
    r.add<Najazdowka>("Najazdowka")
        .field("smooth", &Najazdowka::smooth)
        .field("gracz", &Najazdowka::gracz)
        .field("kaamera", &Najazdowka::kaamera)
        .field("kaamera2", &Najazdowka::kaamera2)
        .field("trigerKamery", &Najazdowka::trigerKamery)
        .field("trigerKamery2", &Najazdowka::trigerKamery2)
        .field("trigerKamery3", &Najazdowka::trigerKamery3)
        .field("intro", &Najazdowka::intro)
        .field("dzialacz", &Najazdowka::dzialacz)
        .sequence("waitsec", &Najazdowka::waitsec);
    r.add<AktywatorKamery>("AktywatorKamery")
        .field("najazdowki", &AktywatorKamery::najazdowki)
        .field("offsetnajazdu", &AktywatorKamery::offsetnajazdu)
        .field("aktywator", &AktywatorKamery::aktywator);
    r.add<PozaJezdzca>("PozaJezdzca")
        .field("dlonL", &PozaJezdzca::dlonL)
        .field("dlonP", &PozaJezdzca::dlonP)
        .field("stopaL", &PozaJezdzca::stopaL)
        .field("stopaP", &PozaJezdzca::stopaP)
        .field("korba", &PozaJezdzca::korba)
        .field("promienKola", &PozaJezdzca::promienKola)
        .field("przelozenie", &PozaJezdzca::przelozenie)
        .field("pochylenie", &PozaJezdzca::pochylenie)
        .field("przechylenie", &PozaJezdzca::przechylenie)
        .field("uniesienieStopy", &PozaJezdzca::uniesienieStopy)
        .field("cofniecieStopy", &PozaJezdzca::cofniecieStopy)
        .field("kolana", &PozaJezdzca::kolana)
        .field("lokcie", &PozaJezdzca::lokcie);
    r.add<Obrotnica>("Obrotnica").field("predkosc", &Obrotnica::predkosc);
    r.add<TrigerKamery>("TrigerKamery").field("trigerKamery", &TrigerKamery::trigerKamery);
    // The field name carries the 2 as well, so this type and TrigerKamery have no field name in
    // common.
    r.add<TrigerKamery2>("TrigerKamery2").field("trigerKamery2", &TrigerKamery2::trigerKamery2);
    r.add<AutoCam>("AutoCam")
        .field("m_Target", &AutoCam::m_Target)
        .field("m_EvenSpeed", &AutoCam::m_EvenSpeed)
        .field("m_DeltaSpeed", &AutoCam::m_DeltaSpeed)
        .field("m_Distance", &AutoCam::m_Distance)
        .field("m_Height", &AutoCam::m_Height)
        .field("m_LookHeight", &AutoCam::m_LookHeight)
        .field("m_MaxSpeed", &AutoCam::m_MaxSpeed);
}

}  // namespace

void registerPresentation() {
    // Held by reference, so the additions land in the one shared registry and not in a local copy.
    auto& r = engine::Registry::global();
    registerCameras(r);
    // Needs no argument because it fetches the same global registry itself.
    registerWorldPresentation();
}

}  // namespace game
