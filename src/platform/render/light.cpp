/*
 * Keeps a light registered in its engine's render lists from onAttached() until its destructor, so
 * all() can return that list without searching the scene.
 */
#include "platform/render/light.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/render_lists.h"

namespace engine {

Light::Light() = default;
Light::~Light() {
    // A light that was never attached has a null m_lists and is in no list to leave.
    if (m_lists) std::erase(m_lists->lights, this);
}
void Light::onAttached() {
    m_lists = &RenderLists::of(engine());
    m_lists->lights.push_back(this);
}
const std::vector<Light*>& Light::all(Engine& e) { return RenderLists::of(e).lights; }
Vec3 Light::direction() const { return safeNormalize(object().forward()); }

void Light::describe(TypeBuilder<Light>& b) {
    b.enumField("lightType", &Light::type, {"Directional", "Point", "Spot"})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

}  // namespace engine
