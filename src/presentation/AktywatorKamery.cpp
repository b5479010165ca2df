/*
 * On fixed steps the component moves its own object to the position of najazdowki plus
 * offsetnajazdu; a trigger contact, whatever entered, deactivates the object held in aktywator.
 */
#include "presentation/AktywatorKamery.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void AktywatorKamery::onFixedStep() { object().setPosition(najazdowki->position() + offsetnajazdu); }

void AktywatorKamery::onTriggerEnter(const engine::TriggerContact&) { aktywator->setActive(false); }

void AktywatorKamery::describe(engine::TypeBuilder<AktywatorKamery>& b) {
    b.field("najazdowki", &AktywatorKamery::najazdowki)
        .field("offsetnajazdu", &AktywatorKamery::offsetnajazdu)
        .field("aktywator", &AktywatorKamery::aktywator);
}

}  // namespace game
