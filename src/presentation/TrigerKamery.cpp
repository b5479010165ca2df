/*
 * Entering the trigger deactivates the referenced object; the contact is not examined, and nothing
 * here activates it again.
 */
#include "presentation/TrigerKamery.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void TrigerKamery::onTriggerEnter(const engine::TriggerContact&) { trigerKamery->setActive(false); }

void TrigerKamery::describe(engine::TypeBuilder<TrigerKamery>& b) { b.field("trigerKamery", &TrigerKamery::trigerKamery); }

}  // namespace game
