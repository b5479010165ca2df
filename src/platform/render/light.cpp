#include "platform/render/light.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/instance_list.h"

namespace engine {

Light::Light() { InstanceList<Light>::add(this); }
Light::~Light() { InstanceList<Light>::remove(this); }
const std::vector<Light*>& Light::all() { return InstanceList<Light>::items(); }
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
