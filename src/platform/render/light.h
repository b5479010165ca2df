#pragma once
// Lights: the directional sun, and point and spot lights (headlight, fires). A light shines
// while it is enabled on an active object; colour times intensity is what reaches the scene.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class RenderLists;

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    static void describe(TypeBuilder<Light>& b);

    Light();
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot: where the light has faded out, metres
    float spotAngle = 30;  // spot: full cone angle, degrees
    bool shadows = true;   // the sun casts the scene's shadow map when this is on

    // Shines along the object's forward axis (directional and spot).
    Vec3 direction() const;
    // Every light of that engine, in the order they were made.
    static const std::vector<Light*>& all(Engine& e);

    void onAttached() override;

private:
    RenderLists* m_lists = nullptr;
};

}  // namespace engine
