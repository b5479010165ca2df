/*
 * Projects a point above the object to the screen and draws its text there with a dark shadow,
 * larger when nearer.
 */
#include "level/NapisToru.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/overlay.h"
#include "platform/render/camera.h"

namespace game {

void NapisToru::onOverlay(engine::Overlay& o) {
    if (!o.repaint()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 s = cam->worldToScreen(object().position() + engine::Vec3(0, height, 0));
    if (s.z <= 1 || s.z > range) return;  // behind the camera, or too far to read
    // At depth 30 the text is 30 high; it stays at 64 below about 14 and at 18 beyond 50.
    const int size = static_cast<int>(std::clamp(900.0f / s.z, 18.0f, 64.0f));
    const float w = 520, h = static_cast<float>(size) * 1.6f;
    // Flips y, as the projection counts from the bottom and labels from the top.
    const float y = static_cast<float>(o.screenHeight()) - s.y;
    o.label({s.x - w / 2 + 2, y - h / 2 + 2, w, h}, text, {size, engine::Color(0, 0, 0, 0.8f), engine::TextAlign::MiddleCenter});
    o.label({s.x - w / 2, y - h / 2, w, h}, text, {size, color, engine::TextAlign::MiddleCenter});
}

}  // namespace game
