#pragma once
// The render components of one engine, in the order they were put on their objects: its
// cameras, lights, meshes, skies and render settings. The renderer and the game's components
// walk their own engine's lists (`RenderLists::of`), never another engine's.
#include <algorithm>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class Sky;
class RenderSettings;

class RenderLists {
public:
    static RenderLists& of(Engine& e) { return e.service<RenderLists>(); }

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshes;
    std::vector<Sky*> skies;
    std::vector<RenderSettings*> settings;

    // The enabled camera with the highest depth (the first on a tie), or null.
    Camera* mainCamera() const;
    // The last enabled RenderSettings, or null.
    RenderSettings* activeSettings() const;
    // The first enabled Sky, or null.
    Sky* firstSky() const;
    // The first directional light on an active object: the sun of a scene that names none.
    Light* firstSun() const;
};

}  // namespace engine
