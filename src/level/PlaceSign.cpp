#include "level/PlaceSign.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/overlay.h"
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace game {

// A sign behind a building is not read through it. Only what stands still hides it: the rider and
// the vehicles under the chase camera do not.
bool PlaceSign::hidden(const engine::Vec3& eye, const engine::Vec3& at) const {
    const engine::Vec3 d = at - eye;
    const float dist = glm::length(d);
    if (dist < 2) return false;
    engine::RaycastHit hit;
    if (!engine::raycast(engine(), eye, d / dist, dist - 1, hit)) return false;
    if (!hit.collider || hit.collider->attachedRigidbody()) return false;
    const engine::SceneObject* o = hit.object();
    for (; o; o = o->parent())
        if (o == &object()) return false;  // the sign's own stand
    return true;
}

void PlaceSign::onOverlay(engine::Overlay& o) {
    if (!o.repaint()) return;
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return;
    const engine::Vec3 at = object().position() + engine::Vec3(0, height, 0);
    const engine::Vec3 s = cam->worldToScreen(at);
    if (s.z <= 1 || s.z > range) return;  // behind the camera, or too far to read
    if (hidden(cam->object().position(), at)) return;
    const int size = static_cast<int>(std::clamp(900.0f / s.z, 18.0f, 64.0f));
    const float w = 520, h = static_cast<float>(size) * 1.6f;
    const float y = static_cast<float>(o.screenHeight()) - s.y;
    // The clock, the checkpoints, the coins and the speed sit in the HUD's top strip (170 reference px of a
    // 1280x720 screen): a sign seen that high is skipped rather than drawn over them.
    const float k = std::min(static_cast<float>(o.screenWidth()) / 1280.0f, static_cast<float>(o.screenHeight()) / 720.0f);
    if (y - h / 2 < 170 * k) return;
    o.label({s.x - w / 2 + 2, y - h / 2 + 2, w, h}, text, {size, engine::Color(0, 0, 0, 0.8f), engine::TextAlign::MiddleCenter});
    o.label({s.x - w / 2, y - h / 2, w, h}, text, {size, color, engine::TextAlign::MiddleCenter});
}

void PlaceSign::describe(engine::TypeBuilder<PlaceSign>& b) {
    b.text("text", &PlaceSign::text)
        .field("height", &PlaceSign::height)
        .field("range", &PlaceSign::range)
        .field("color", &PlaceSign::color);
}

}  // namespace game
