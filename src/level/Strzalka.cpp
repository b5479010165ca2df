/*
 * Turns the object toward its target each frame, ignoring the difference in height.
 */
#include "level/Strzalka.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void Strzalka::onFrame() {
    engine::Vec3 p = target->position();
    p.y = object().position().y;
    const engine::Vec3 d = p - object().position();
    // Straight above or below the target there is no direction to face, so the last rotation
    // stays.
    if (glm::dot(d, d) > 0) object().setRotation(engine::lookRotation(d, engine::kWorldUp));
}

void Strzalka::describe(engine::TypeBuilder<Strzalka>& b) { b.field("target", &Strzalka::target); }

}  // namespace game
