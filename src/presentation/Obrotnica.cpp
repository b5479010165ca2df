/*
 * The frame's small turn is multiplied in front of the local rotation, so it goes about the
 * parent's Y axis and a tilted object keeps its tilt.
 */
#include "presentation/Obrotnica.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void Obrotnica::onFrame() {
    const float a = glm::radians(predkosc * time().deltaTime);
    object().setLocalRotation(glm::angleAxis(a, engine::Vec3(0, 1, 0)) * object().localRotation());
}

void Obrotnica::describe(engine::TypeBuilder<Obrotnica>& b) { b.field("predkosc", &Obrotnica::predkosc); }

}  // namespace game
