/*
 * Enters the four control components in the engine's global registry, each under a string key
 * equal to its C++ class name.
 */
#include "controls/register_controls.h"

#include "controls/CarSelfRighting.h"
#include "controls/CarUserControl.h"
#include "controls/OblusgaGazu.h"
#include "controls/RestartCollider.h"
#include "platform/core/registry.h"

namespace game {

void registerControls() {
    auto& r = engine::Registry::global();
    r.add<CarUserControl>("CarUserControl");
    r.add<OblusgaGazu>("OblusgaGazu");
    r.add<CarSelfRighting>("CarSelfRighting");
    r.add<RestartCollider>("RestartCollider");
}

}  // namespace game
