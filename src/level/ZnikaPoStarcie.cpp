/*
 * Each frame the hint looks through the track start objects: the first inactive one switches the
 * whole hint object off, otherwise its text shows only while no listed panel is active.
 */
#include "level/ZnikaPoStarcie.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

void ZnikaPoStarcie::onFrame() {
    for (auto& s : toru)
        if (s && !s->activeSelf()) {
            object().setActive(false);
            return;
        }
    bool covered = false;
    for (auto& p : panele) covered = covered || (p && p->activeSelf());
    if (auto* t = object().getComponent<engine::Text>()) t->setEnabled(!covered);
}

void ZnikaPoStarcie::describe(engine::TypeBuilder<ZnikaPoStarcie>& b) {
    b.field("toru", &ZnikaPoStarcie::toru).field("panele", &ZnikaPoStarcie::panele);
}

}  // namespace game
