/*
 * Draws the arrow texture at a fixed place on the overlay, rotated about its pivot by the angle to
 * the target's screen position.
 */
#include "level/Strzalkaui.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_textures.h"

namespace game {

void Strzalkaui::onStart() {
    const engine::Vec2 size = engine::uiTextureSize(tex);
    // Centred on the pivot so the arrow spins about its own middle: a 64 by 32 picture at pivot
    // (100, 100) starts at (68, 84). Computed once, so a later change of pivot or tex does not
    // update it.
    rect = {pivot.x - size.x * 0.5f, pivot.y - size.y * 0.5f, size.x, size.y};
}

void Strzalkaui::onOverlay(engine::Overlay& o) {
    if (!o.repaint()) return;
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return;
    const engine::Vec3 s = cam->worldToScreen(target->position());
    // The camera counts y upwards from the bottom, the overlay downwards from the top.
    const engine::Vec2 v = engine::Vec2(s.x, static_cast<float>(o.screenHeight()) - s.y) - pivot;
    // With y pointing down, a target to the right gives 0 degrees and one straight below gives 90.
    const float angle = std::atan2(v.y, v.x) * engine::kRad2Deg;
    o.pushRotation(angle, pivot);
    o.texture(rect, tex);
    o.popRotation();
}

void Strzalkaui::describe(engine::TypeBuilder<Strzalkaui>& b) {
    b.field("tex", &Strzalkaui::tex).field("target", &Strzalkaui::target).field("pivot", &Strzalkaui::pivot);
}

}  // namespace game
