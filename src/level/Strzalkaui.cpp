#include "level/Strzalkaui.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/textures.h"

namespace game {

void Strzalkaui::onStart() {
    float w = 0, h = 0;
    if (auto img = engine::TextureLibrary::global().image(tex.name)) {
        w = static_cast<float>(img->width);
        h = static_cast<float>(img->height);
    }
    rect = {pivot.x - w * 0.5f, pivot.y - h * 0.5f, w, h};
}

void Strzalkaui::onOverlay(engine::Overlay& o) {
    if (!o.repaint()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vec3 s = cam->worldToScreen(target->position());
    // The camera counts y upwards from the bottom, the overlay downwards from the top.
    const engine::Vec2 v = engine::Vec2(s.x, static_cast<float>(o.screenHeight()) - s.y) - pivot;
    const float angle = std::atan2(v.y, v.x) * engine::kRad2Deg;
    o.pushRotation(angle, pivot);
    o.texture(rect, tex);
    o.popRotation();
}

}  // namespace game
