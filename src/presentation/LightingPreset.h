#pragma once
// The day's colours: ambient light, sun and fog over the day fraction (0 midnight, 0.5 noon).
#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace game {

class LightingPreset : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightingPreset>& b);

    engine::Gradient AmbientColor;
    engine::Gradient DirectionalColor;
    engine::Gradient FogColor;
};

}  // namespace game
