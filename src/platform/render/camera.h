#pragma once
// A camera component. An enabled camera on an active object is a view; the main camera is the
// enabled one with the highest depth (the first found on a tie). Switching views is done by
// enabling and disabling camera components.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class RenderLists;

class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>& b);

    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.55f, 0.75f, 0.95f, 1};
    bool clearSky = true;           // draw the sky behind the scene; otherwise clear to clearColor
    float depth = 0;                // among several enabled cameras the highest is the main one
    Vec4 viewportRect{0, 0, 1, 1};  // x, y, width, height as fractions of the screen, from bottom-left

    // The main camera of that engine, or null.
    static Camera* main(Engine& e);

    // Pixels with the origin at the bottom-left: x right, y up; z is the distance in front of the
    // camera in world units (negative behind it).
    Vec3 worldToScreen(const Vec3& world) const;
    // Pixels (bottom-left origin) to fractions of this camera's viewport; z passes through.
    Vec3 screenToViewport(const Vec3& pixel) const;
    // A world point at distance z in front of the camera under that pixel.
    Vec3 screenToWorld(const Vec3& pixel) const;

    // OpenGL matrices (the view mirrors Z into a right-handed frame).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;  // for the current screen and viewport
    Mat4 projectionMatrix(float aspect) const;
    float aspect() const;
    // The viewport in pixels: x, y (bottom-left), width, height.
    Vec4 pixelRect() const;

    void onAttached() override;

private:
    RenderLists* m_lists = nullptr;
};

}  // namespace engine
