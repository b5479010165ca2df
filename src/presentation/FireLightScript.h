#pragma once
// A light that flickers like a fire: a fresh noise sample every frame.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/light.h"

namespace game {

class FireLightScript : public engine::Component {
public:
    static void describe(engine::TypeBuilder<FireLightScript>& b);

    float minIntensity = 0.25f;
    float maxIntensity = 0.5f;
    engine::Ref<engine::Light> fireLight;
    float random = 0;
    void onFrame() override;
};

}  // namespace game
