/*
 * Enters the presentation's component types in the global registry, each under a string equal to
 * its class name, with no field or handler chained on here.
 */
#include "presentation/register_presentation.h"

#include "platform/core/registry.h"
#include "presentation/AktywatorKamery.h"
#include "presentation/AttractRider.h"
#include "presentation/AutoCam.h"
#include "presentation/FPSDisplay.h"
#include "presentation/FireLightScript.h"
#include "presentation/FollowPlayer.h"
#include "presentation/GlobalControl.h"
#include "presentation/LightingManager.h"
#include "presentation/MoveCamera.h"
#include "presentation/Najazdowka.h"
#include "presentation/Obrotnica.h"
#include "presentation/PozaJezdzca.h"
#include "presentation/SwitchView.h"
#include "presentation/TrigerKamery.h"
#include "presentation/TrigerKamery2.h"
#include "presentation/Uderzenie.h"

namespace game {

void registerPresentation() {
    // Bound by reference so that the adds land in the shared registry and not in a local copy.
    auto& r = engine::Registry::global();
    // The level-start fly-in, its triggers and the follow views.
    r.add<Najazdowka>("Najazdowka");
    r.add<AktywatorKamery>("AktywatorKamery");
    r.add<PozaJezdzca>("PozaJezdzca");
    r.add<Obrotnica>("Obrotnica");
    r.add<TrigerKamery>("TrigerKamery");
    r.add<TrigerKamery2>("TrigerKamery2");
    r.add<AutoCam>("AutoCam");

    // Lights, day and night, contact cues, debug views and the run-long holder.
    r.add<LightingPreset>("LightingPreset");
    r.add<LightingManager>("LightingManager");
    r.add<FireLightScript>("FireLightScript");
    r.add<Uderzenie>("Uderzenie");
    r.add<FPSDisplay>("FPSDisplay");
    r.add<FollowPlayer>("FollowPlayer");
    r.add<AttractRider>("AttractRider");
    // AttractCamera has no include under its own name, and neither has LightingPreset: both
    // declarations arrive through other headers above, so removing an include because its name
    // looks unused can break these lines.
    r.add<AttractCamera>("AttractCamera");
    r.add<SwitchView>("SwitchView");
    r.add<MoveCamera>("MoveCamera");
    r.add<GlobalControl>("GlobalControl");
}

}  // namespace game
