/*
 * Puts each frame's small turn in front of the local rotation, so the axis is the parent's Y and a
 * tilted object keeps its tilt while turning.
 */
#include "presentation/Obrotnica.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace game {

void Obrotnica::onFrame() {
    const float a = glm::radians(predkosc * time().deltaTime);
    object().setLocalRotation(glm::angleAxis(a, engine::Vec3(0, 1, 0)) * object().localRotation());
}

}  // namespace game
