/*
 * Finds the destination and the vehicle by tag on creation, replacing any scene values, then turns
 * the arrow each frame and switches the flag object by the arrow's new rotation.
 */
#include "level/strzalaino.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void strzalaino::onCreate() {
    target = findWithTag("nie dla cam1");
    auto_ = findWithTag("Player");
}

void strzalaino::onFrame() {
    engine::Vec3 p = target->position();
    // Levelled to the arrow's own height, so the arrow turns without tilting.
    p.y = object().position().y;
    targetPoint = p - object().position();
    targetRotation = engine::lookRotation(-targetPoint, engine::kWorldUp);
    // Covers a deltaTime share of the remaining turn: 2 % in a frame of 0.02 s.
    object().setRotation(engine::slerp(object().rotation(), targetRotation, time().deltaTime));
    kwadrat->setActive(engine::angleBetween(object().rotation(), auto_->rotation()) < 40);
}

void strzalaino::describe(engine::TypeBuilder<strzalaino>& b) {
    b.field("target", &strzalaino::target)
        .field("targetPoint", &strzalaino::targetPoint)
        .field("auto", &strzalaino::auto_)
        .field("kwadrat", &strzalaino::kwadrat);
}

}  // namespace game
