#include "controls/RestartCollider.h"

#include "controls/CarSelfRighting.h"
#include "platform/core/object.h"

namespace game {

void RestartCollider::onTriggerEnter(const engine::TriggerContact& c) {
    if (!c.other || !c.other->compareTag("PlayerCollider")) return;
    Player = findWithTag("Player");
    _CarSelfRighting = Player->getComponent<CarSelfRighting>();
    // The sequence belongs to the vehicle, so it runs on even if the zone goes away.
    _CarSelfRighting->startSequence("waitFunction4", _CarSelfRighting->waitFunction4());
}

}  // namespace game
