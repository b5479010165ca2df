/*
 * onStart settles the target; onFrame then reads its speed and heading, builds the wanted position
 * and covers part of the gap to it. The object's own position is the only state carried between
 * frames.
 */
#include "presentation/AutoCam.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"

namespace game {

void AutoCam::onStart() {
    if (!m_Target) m_Target = findWithTag("Player");
}

float AutoCam::followRate(float speed) const {
    if (speed <= kFastSpeed) return m_EvenSpeed;
    // With the defaults, 10 m/s gives 3 + 0.5 * 4 = 5, and the cap of 12 is reached at 24 m/s. The
    // inner max keeps a cap set below m_EvenSpeed from slowing a fast target's view.
    return std::min(m_EvenSpeed + m_DeltaSpeed * (speed - kFastSpeed), std::max(m_MaxSpeed, m_EvenSpeed));
}

void AutoCam::onFrame() {
    engine::SceneObject* t = m_Target.get();
    if (!t) return;
    float speed = 0;
    if (auto* rb = t->getComponent<engine::RigidBody>()) speed = glm::length(rb->velocity());

    // Heading on the ground only, so a pitching or rolling vehicle does not swing the view.
    engine::Vec3 heading = t->forward();
    heading.y = 0;
    heading = engine::safeNormalize(heading);
    // A target pointing straight up or down has no heading on the ground, so the world's forward
    // stands in.
    if (glm::dot(heading, heading) == 0) heading = engine::kForward;
    const engine::Vec3 wanted = t->position() - heading * m_Distance + engine::kWorldUp * m_Height;

    const engine::Vec3 pos = engine::lerp(object().position(), wanted, followRate(speed) * time().deltaTime);
    object().setPosition(pos);
    const engine::Vec3 look = t->position() + engine::kWorldUp * m_LookHeight - pos;
    // With the camera almost on the look point there is no direction to face, so the rotation
    // stays.
    if (glm::dot(look, look) > 1e-6f) object().setRotation(engine::lookRotation(look, engine::kWorldUp));
}

void AutoCam::describe(engine::TypeBuilder<AutoCam>& b) {
    b.field("m_Target", &AutoCam::m_Target)
        .field("m_EvenSpeed", &AutoCam::m_EvenSpeed)
        .field("m_DeltaSpeed", &AutoCam::m_DeltaSpeed)
        .field("m_Distance", &AutoCam::m_Distance)
        .field("m_Height", &AutoCam::m_Height)
        .field("m_LookHeight", &AutoCam::m_LookHeight)
        .field("m_MaxSpeed", &AutoCam::m_MaxSpeed);
}

}  // namespace game
