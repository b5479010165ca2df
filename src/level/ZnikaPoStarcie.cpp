#include "level/ZnikaPoStarcie.h"

#include "platform/core/object.h"

namespace game {

void ZnikaPoStarcie::onFrame() {
    for (auto& s : toru)
        if (s && !s->activeSelf()) {
            object().setActive(false);
            return;
        }
}

}  // namespace game
