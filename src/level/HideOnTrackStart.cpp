/*
 * Polls the start objects and panels every frame, then switches off either the whole object or
 * just its text.
 */
#include "level/HideOnTrackStart.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

void HideOnTrackStart::onFrame() {
    for (auto& s : toru)
        if (s && !s->activeSelf()) {
            object().setActive(false);
            return;
        }
    bool covered = false;
    for (auto& p : panele) covered = covered || (p && p->activeSelf());
    // Only the text is disabled, so this method keeps running and can show it again.
    if (auto* t = object().getComponent<engine::Text>()) t->setEnabled(!covered);
}

void HideOnTrackStart::describe(engine::TypeBuilder<HideOnTrackStart>& b) {
    b.field("toru", &HideOnTrackStart::toru).field("panele", &HideOnTrackStart::panele);
}

}  // namespace game
