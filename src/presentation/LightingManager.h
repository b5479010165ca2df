#pragma once
// The day/night cycle: a clock of game hours drives ambient light, fog, the sun and the sky's
// exposure, and switches the vehicle's headlight on at night.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/light.h"
#include "presentation/LightingPreset.h"

namespace game {

class LightingManager : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightingManager>& b);

    engine::Ref<engine::Light> DirectionalLight;
    engine::Ref<LightingPreset> Preset;
    float TimeOfDay = 0;
    float currentExposure = 1.8f;
    engine::ObjRef Carlight;
    engine::Ref<engine::Light> lightCar;
    bool carfound = false;

    void UpdateLighting(float timePercent);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace game
