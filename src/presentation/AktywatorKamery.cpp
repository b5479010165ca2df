/*
 * Pins the object to the rig's position plus an offset in world axes each fixed step; a trigger
 * contact, whatever object made it, deactivates `aktywator`.
 */
#include "presentation/AktywatorKamery.h"

#include "platform/core/object.h"

namespace game {

void AktywatorKamery::onFixedStep() { object().setPosition(najazdowki->position() + offsetnajazdu); }

void AktywatorKamery::onTriggerEnter(const engine::TriggerContact&) { aktywator->setActive(false); }

}  // namespace game
