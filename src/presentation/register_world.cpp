// The world's presentation: lights, day and night, contact cues, debug views, the run-long holder.
#include "platform/core/registry.h"
#include "presentation/AttractRider.h"
#include "presentation/FPSDisplay.h"
#include "presentation/FollowPlayer.h"
#include "presentation/FireLightScript.h"
#include "presentation/GlobalControl.h"
#include "presentation/LightingManager.h"
#include "presentation/MoveCamera.h"
#include "presentation/SwitchView.h"
#include "presentation/Uderzenie.h"

namespace game {

// Each add returns a builder, and the calls chained on it pair a name with a pointer to member.
// The name is plain text that the compiler does not compare with the member, so renaming a member
// leaves the old string in place until it is changed by hand.
void registerWorldPresentation() {
    using engine::Registry;
    auto& r = Registry::global();
    r.add<LightingPreset>("LightingPreset")
        .field("AmbientColor", &LightingPreset::AmbientColor)
        .field("DirectionalColor", &LightingPreset::DirectionalColor)
        .field("FogColor", &LightingPreset::FogColor);
    r.add<LightingManager>("LightingManager")
        .field("DirectionalLight", &LightingManager::DirectionalLight)
        .field("Preset", &LightingManager::Preset)
        .field("TimeOfDay", &LightingManager::TimeOfDay);
    r.add<FireLightScript>("FireLightScript")
        .field("minIntensity", &FireLightScript::minIntensity)
        .field("maxIntensity", &FireLightScript::maxIntensity)
        .field("fireLight", &FireLightScript::fireLight);
    // The sound goes through clip() and the object reference through field(). The audio member is
    // left out because Uderzenie::onStart fetches it from its own object.
    r.add<Uderzenie>("Uderzenie").clip("impact", &Uderzenie::impact).field("gogo", &Uderzenie::gogo);
    // Registered by name alone, with no members exposed.
    r.add<FPSDisplay>("FPSDisplay");
    r.add<FollowPlayer>("FollowPlayer").field("offset", &FollowPlayer::offset);
    r.add<AttractRider>("AttractRider")
        .field("route", &AttractRider::route)
        .field("speed", &AttractRider::speed)
        .field("height", &AttractRider::height)
        .field("distance", &AttractRider::distance);
    r.add<AttractCamera>("AttractCamera")
        .field("target", &AttractCamera::target)
        .field("radius", &AttractCamera::radius)
        .field("height", &AttractCamera::height)
        .field("degreesPerSecond", &AttractCamera::degreesPerSecond)
        .field("angle", &AttractCamera::angle);
    // DisableCam is a method, so it is entered with handler(); the lines before it expose data.
    r.add<SwitchView>("SwitchView")
        .field("mainCam", &SwitchView::mainCam)
        .field("subCam01", &SwitchView::subCam01)
        .field("subCam02", &SwitchView::subCam02)
        .field("pos", &SwitchView::pos)
        .field("size", &SwitchView::size)
        .handler("DisableCam", &SwitchView::DisableCam);
    r.add<MoveCamera>("MoveCamera")
        .field("turnSpeed", &MoveCamera::turnSpeed)
        .field("panSpeed", &MoveCamera::panSpeed)
        .field("zoomSpeed", &MoveCamera::zoomSpeed);
    // Three of these names, licznik, wybortrudnosci and przejechaneflofull, are also keys of the
    // saved progress. Here they name members of the component, so a change to one side does not
    // carry over to the other.
    r.add<GlobalControl>("GlobalControl")
        .field("textures", &GlobalControl::textures)
        .field("licznik", &GlobalControl::licznik)
        .field("wybortrudnosci", &GlobalControl::wybortrudnosci)
        .field("menublok", &GlobalControl::menublok)
        .field("przejechaneflofull", &GlobalControl::przejechaneflofull);
}

}  // namespace game
