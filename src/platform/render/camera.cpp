/*
 * Turns a camera's fields and its object's pose into matrices, and converts points between world,
 * screen and viewport. Everything that depends on the screen goes through pixelRect, so the
 * conversions and the projection share one viewport. Attaching enters the camera in its engine's
 * render lists, where the main camera is looked up, and destruction takes it out again.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/render/render_lists.h"

namespace engine {

Camera::Camera() = default;
Camera::~Camera() {
    // Null if the camera was never attached. Otherwise the lists must still be alive here.
    if (m_lists) std::erase(m_lists->cameras, this);
}

void Camera::onAttached() {
    m_lists = &RenderLists::of(engine());
    m_lists->cameras.push_back(this);
}

Camera* Camera::main(Engine& e) { return RenderLists::of(e).mainCamera(); }

Vec4 Camera::pixelRect() const {
    const Screen& screen = object().engine().screen();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    // Here z is the width and w the height. A rect of (0.5, 0, 0.5, 1) on a 1920 x 1080 screen
    // gives (960, 0, 960, 1080). At least one pixel each way keeps later divisions valid.
    return Vec4(viewportRect.x * w, viewportRect.y * h, std::max(viewportRect.z * w, 1.0f), std::max(viewportRect.w * h, 1.0f));
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.z / r.w;
}

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    const Mat4 world = glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    // Our world is left-handed (Z forward); GL looks down -Z, so mirror Z after the inverse.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float n = std::max(nearClip, 1e-3f);
    // Keeps far beyond near, since the projection divides by their difference.
    const float f = std::max(farClip, n * 1.01f);
    return glm::perspective(glm::radians(fov), std::max(aspectRatio, 1e-3f), n, f);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

Vec3 Camera::worldToScreen(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    const float z = glm::dot(world - object().position(), object().forward());
    // A point in the camera's own plane has no place on the screen, so the pixel is given as 0, 0.
    if (std::abs(clip.w) < 1e-8f) return Vec3(0, 0, z);
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec4 r = pixelRect();
    return Vec3(r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, z);
}

Vec3 Camera::screenToViewport(const Vec3& pixel) const {
    const Vec4 r = pixelRect();
    return Vec3((pixel.x - r.x) / r.z, (pixel.y - r.y) / r.w, pixel.z);
}

Vec3 Camera::screenToWorld(const Vec3& pixel) const {
    const Vec3 vp = screenToViewport(pixel);
    const float t = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // The direction's forward part is 1, so scaling by pixel.z sets the depth in front of the
    // camera, not the length of the ray. The viewport's centre, 0.5, becomes 0: straight ahead.
    const Vec3 dirLocal((vp.x * 2 - 1) * t * aspect(), (vp.y * 2 - 1) * t, 1);
    return object().position() + object().rotation() * (dirLocal * pixel.z);
}

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("clearSky", &Camera::clearSky)
        .field("depth", &Camera::depth);
}

}  // namespace engine
