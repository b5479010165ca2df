/*
 * Adds the built-in texture names, then the render component types listed here, to the global
 * registry under the names given as strings. MeshRenderer goes in before SkinnedMeshRenderer,
 * which names it as its second template argument.
 */
#include "platform/render/register_render.h"

#include "platform/core/registry.h"
#include "platform/render/animation_controller.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/textures.h"

namespace engine {

void registerRender() {
    TextureLibrary::registerNames();
    auto& r = Registry::global();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SkinnedMeshRenderer, MeshRenderer>("SkinnedMeshRenderer");
    r.add<Light>("Light");
    r.add<Sky>("Sky");
    r.add<RenderSettings>("RenderSettings");
    r.add<AnimationController>("AnimationController");
}

}  // namespace engine
