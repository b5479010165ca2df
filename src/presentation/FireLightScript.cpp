/*
 * Each frame a random coordinate and the game time pick a noise value, which sets the light's
 * intensity between the two limits.
 */
#include "presentation/FireLightScript.h"

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace game {

void FireLightScript::onFrame() {
    random = engine::randomRange(0.0f, 150.0f);
    // The clamp keeps the intensity inside the limits: with the defaults, 0 gives 0.25, 0.5 gives
    // 0.375 and 1 gives 0.5.
    const float n = engine::clamp01(engine::perlinNoise(random, static_cast<float>(time().time)));
    // The light of fireLight's object is the one driven.
    engine::Light* l = fireLight->object().getComponent<engine::Light>();
    if (l) l->intensity = minIntensity + (maxIntensity - minIntensity) * n;
}

void FireLightScript::describe(engine::TypeBuilder<FireLightScript>& b) {
    b.field("minIntensity", &FireLightScript::minIntensity)
        .field("maxIntensity", &FireLightScript::maxIntensity)
        .field("fireLight", &FireLightScript::fireLight);
}

}  // namespace game
