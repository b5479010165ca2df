/*
 * The contact's details are ignored: any reported entry deactivates the referenced object, and a
 * repeated entry changes nothing more here.
 */
#include "presentation/TrigerKamery2.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void TrigerKamery2::onTriggerEnter(const engine::TriggerContact&) { trigerKamery2->setActive(false); }

void TrigerKamery2::describe(engine::TypeBuilder<TrigerKamery2>& b) { b.field("trigerKamery2", &TrigerKamery2::trigerKamery2); }

}  // namespace game
