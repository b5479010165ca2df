#pragma once
// The 3D renderer: a small forward renderer on OpenGL 3.3 core / OpenGL ES 3.0. It draws the
// main camera's view of the scene with the sun and its shadow map, up to eight point and spot
// lights, ambient light, fog and the sky. It needs a current GL context; headless runs have none
// and create no renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"

namespace engine {

class Engine;

struct RendererOptions {
    bool gles = false;      // the context is OpenGL ES 3.0 (shader version line)
    int shadowMapSize = 0;  // 0: chosen by the GL driver (smaller on a software renderer)
    // Fraction of the screen's width and height the 3D view is drawn at, then stretched to the
    // screen; the UI is always drawn at full resolution. 0: chosen for the GL driver (see
    // softwareRenderScale; 1 on hardware); 1: full resolution.
    float renderScale = 0;
    bool shadows = true;
    int maxLights = 8;
};

struct RenderStats {
    int drawCalls = 0;
    int objects = 0;
    int culled = 0;
    std::int64_t triangles = 0;        // both passes
    std::int64_t casterTriangles = 0;  // of those, drawn into the shadow map
};

class Renderer : public System {
public:
    Renderer(Engine& e, RendererOptions opt = {});
    ~Renderer() override;
    // Compiles the shaders and creates the GPU resources; false (with a logged reason) if the
    // context cannot run them.
    bool init();
    bool ready() const;

    void render() override;
    // Clears the whole screen (what a frame with nothing to draw costs).
    void clear(float r, float g, float b);
    // Waits until the GPU has finished everything drawn so far (timing, read-back).
    void finish();
    void sceneUnloading() override;

    // Reads the current back buffer (what was drawn this frame) as RGBA rows, top row first.
    bool readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const;
    const RenderStats& stats() const;
    bool softwareRenderer() const;  // llvmpipe, softpipe, swrast
    std::string rendererName() const;
    int shadowMapSize() const;
    // See RendererOptions::renderScale; 0 goes back to the driver's choice.
    // The choice on a software renderer with `threads` drawing threads.
    static float softwareRenderScale(int threads);
    void setRenderScale(float scale);
    float renderScale() const;
    // The GL texture name for a generated texture (0 if unknown), for the UI's images.
    unsigned textureId(const std::string& name);

    // Hands the GL driver's code (its shader compiler above all) back to the system; what is run
    // again comes back by itself. The renderer calls it after a scene's first frames.
    static void releaseCompilerCode();
    static constexpr int kCompilerCheckFrames = 600;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Writes RGBA rows (top row first) as a PNG file.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
