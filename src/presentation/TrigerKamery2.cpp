/*
 * Deactivates its own referenced object on entry, whatever the tag.
 */
#include "presentation/TrigerKamery2.h"

#include "platform/core/object.h"

namespace game {

void TrigerKamery2::onTriggerEnter(const engine::TriggerContact&) { trigerKamery2->setActive(false); }

}  // namespace game
