/*
 * Switches the referenced object off as soon as anything enters.
 */
#include "presentation/TrigerKamery.h"

#include "platform/core/object.h"

namespace game {

void TrigerKamery::onTriggerEnter(const engine::TriggerContact&) { trigerKamery->setActive(false); }

}  // namespace game
