/*
 * A button press stores the pointer as the drag's origin and raises a flag; while the button is
 * held, the offset from that origin moves or turns the object again every frame. The offset
 * therefore acts like a joystick's deflection: a pointer held still away from the origin keeps the
 * camera moving.
 */
#include "presentation/MoveCamera.h"

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"

namespace game {

using engine::Vec3;

void MoveCamera::onFrame() {
    engine::Input& in = input();
    // The input counts pixels from the top left; the drag offsets count y upwards.
    const engine::Vec2 m = in.mousePosition();
    const Vec3 pointer{m.x, static_cast<float>(engine().screen().height()) - m.y, 0};
    // The three drags share one origin, so pressing a second button also restarts the offset of
    // the first.
    if (in.mouseButtonDown(0)) {
        mouseOrigin = pointer;
        isRotating = true;
    }
    if (in.mouseButtonDown(1)) {
        mouseOrigin = pointer;
        isPanning = true;
    }
    if (in.mouseButtonDown(2)) {
        mouseOrigin = pointer;
        isZooming = true;
    }
    if (!in.mouseButton(0)) isRotating = false;
    if (!in.mouseButton(1)) isPanning = false;
    if (!in.mouseButton(2)) isZooming = false;

    auto offset = [&] {
        const Vec3 px = pointer - mouseOrigin;
        if (engine::Camera* cam = engine::Camera::main(engine())) {
            // Subtracting the image of the zero point leaves a pure displacement, without any
            // constant shift the conversion adds.
            const Vec3 a = cam->screenToViewport(px), o = cam->screenToViewport(Vec3(0));
            return a - o;
        }
        // Without a main camera the offset is a fraction of the screen: 192 pixels on a width of
        // 1920 give 0.1.
        return Vec3(px.x / engine().screen().width(), px.y / engine().screen().height(), 0);
    };
    engine::SceneObject& t = object();
    if (isRotating) {
        const Vec3 d = offset();
        // Pitch goes about the object's own right axis and yaw about the world's up, so turning
        // adds no roll.
        t.setRotation(engine::angleAxis(-d.y * turnSpeed, t.right()) * t.rotation());
        t.setRotation(engine::angleAxis(d.x * turnSpeed, engine::kWorldUp) * t.rotation());
    }
    if (isPanning) {
        const Vec3 d = offset();
        t.setPosition(t.position() + t.rotation() * Vec3(d.x * panSpeed, d.y * panSpeed, 0));
    }
    if (isZooming) {
        const Vec3 d = offset();
        // Only the vertical part of the drag counts: up moves forward, down moves back.
        t.setPosition(t.position() + t.forward() * (d.y * zoomSpeed));
    }
}

void MoveCamera::describe(engine::TypeBuilder<MoveCamera>& b) {
    b.field("turnSpeed", &MoveCamera::turnSpeed).field("panSpeed", &MoveCamera::panSpeed).field("zoomSpeed", &MoveCamera::zoomSpeed);
}

}  // namespace game
