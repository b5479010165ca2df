/*
 * Looks the tagged object up afresh on every call; when none is found, its own object stays where
 * it is.
 */
#include "presentation/FollowPlayer.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void FollowPlayer::follow() {
    if (engine::SceneObject* p = findWithTag("Player")) object().setPosition(p->position() + p->rotation() * offset);
}

void FollowPlayer::describe(engine::TypeBuilder<FollowPlayer>& b) { b.field("offset", &FollowPlayer::offset); }

}  // namespace game
