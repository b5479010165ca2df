/*
 * Hides check at the start, then hides checkpoint after a trigger entry, without testing what
 * entered.
 */
#include "level/Checkpoint.h"

#include "platform/core/object.h"

namespace game {

void Checkpoint::onStart() { check->setActive(false); }

void Checkpoint::onTriggerEnter(const engine::TriggerContact&) { startSequence("waitsec", waitsec()); }

engine::Sequence Checkpoint::waitsec() {
    co_await engine::waitSeconds(1);
    checkpoint->setActive(false);
}

}  // namespace game
