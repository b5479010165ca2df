/*
 * Hides `check` at start and, through a one-second sequence, `checkpoint` after a trigger contact;
 * the contact's tag is not tested, so it need not be the player's.
 */
#include "level/Checkpoint.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void Checkpoint::onStart() { check->setActive(false); }

void Checkpoint::onTriggerEnter(const engine::TriggerContact&) { startSequence("waitsec", waitsec()); }

engine::Sequence Checkpoint::waitsec() {
    co_await engine::waitSeconds(1);
    checkpoint->setActive(false);
}

void Checkpoint::describe(engine::TypeBuilder<Checkpoint>& b) {
    b.field("checkpoint", &Checkpoint::checkpoint).field("check", &Checkpoint::check).sequence("waitsec", &Checkpoint::waitsec);
}

}  // namespace game
