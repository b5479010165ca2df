#include "platform/core/registry.h"
#include "platform/register_platform.h"
#include "platform/render/animation_controller.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/textures.h"

namespace engine {

namespace {
// Fields of the base class, seen as members of a derived renderer type.
template <class T, class M>
M T::*as(M MeshRenderer::*m) {
    return m;
}

template <class T>
void meshRendererFields(TypeBuilder<T> b) {
    b.field("model", as<T>(&MeshRenderer::model))
        .checked([](const std::string& ref) { return ModelLibrary::global().problem(ref); })
        .field("primitive", as<T>(&MeshRenderer::primitive))
        .field("size", as<T>(&MeshRenderer::size))
        .field("segments", as<T>(&MeshRenderer::segments))
        .field("castShadows", as<T>(&MeshRenderer::castShadows))
        .field("receiveShadows", as<T>(&MeshRenderer::receiveShadows))
        .field("texture", as<T>(&MeshRenderer::texture))
        .field("color", as<T>(&MeshRenderer::color))
        .field("textures", as<T>(&MeshRenderer::textures))
        .field("colors", as<T>(&MeshRenderer::colors))
        .enumField("blend", as<T>(&MeshRenderer::blend), {"Opaque", "Alpha", "Additive"});
}
}  // namespace

void registerRender() {
    TextureLibrary::registerNames();
    auto& r = Registry::global();
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("clearSky", &Camera::clearSky)
        .field("depth", &Camera::depth);
    meshRendererFields(r.add<MeshRenderer>("MeshRenderer"));
    meshRendererFields(r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer"));
    r.add<Light>("Light")
        .enumField("lightType", &Light::type, {"Directional", "Point", "Spot"})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
    r.add<Sky>("Sky")
        .field("zenithColor", &Sky::zenithColor)
        .field("horizonColor", &Sky::horizonColor)
        .field("groundColor", &Sky::groundColor)
        .field("cloudCover", &Sky::cloudCover)
        .field("sunSize", &Sky::sunSize)
        .field("exposure", &Sky::exposure)
        .field("followSun", &Sky::followSun)
        .field("nightZenithColor", &Sky::nightZenithColor)
        .field("nightHorizonColor", &Sky::nightHorizonColor)
        .field("nightGroundColor", &Sky::nightGroundColor);
    r.add<RenderSettings>("RenderSettings")
        .field("ambientColor", &RenderSettings::ambientColor)
        .field("fog", &RenderSettings::fog)
        .enumField("fogMode", &RenderSettings::fogMode, {"Linear", "Exponential", "ExponentialSquared"})
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("sun", &RenderSettings::sun)
        .field("sky", &RenderSettings::sky)
        .field("shadowDistance", &RenderSettings::shadowDistance);
    r.add<AnimationController>("AnimationController")
        .field("legs", &AnimationController::legs)
        .field("speedParameter", &AnimationController::speedParameter)
        .field("swingAngle", &AnimationController::swingAngle)
        .field("stepsPerSecond", &AnimationController::stepsPerSecond)
        .field("strideLength", &AnimationController::strideLength)
        .field("gallop", &AnimationController::gallop);
}

}  // namespace engine
