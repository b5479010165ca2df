/*
 * Chooses one component from an engine's lists by scanning them on each call. Nothing is cached,
 * so a changed flag or depth counts at the next call.
 */
#include "platform/render/render_lists.h"

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace engine {

Camera* RenderLists::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && !c->object().destroyed() && (!best || c->depth > best->depth)) best = c;
    return best;
}

RenderSettings* RenderLists::activeSettings() const {
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

Sky* RenderLists::firstSky() const {
    for (Sky* s : skies)
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

// The light's own enabled flag is not tested here: the renderer still takes the direction of a
// switched-off sun and only drops its colour.
Light* RenderLists::firstSun() const {
    for (Light* l : lights)
        if (l->type == LightType::Directional && l->object().activeInHierarchy() && !l->object().destroyed()) return l;
    return nullptr;
}

}  // namespace engine
