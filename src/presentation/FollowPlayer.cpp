/*
 * Looks the tagged object up on every call; when there is none, its own object stays put.
 */
#include "presentation/FollowPlayer.h"

#include "platform/core/object.h"

namespace game {

void FollowPlayer::follow() {
    if (engine::SceneObject* p = findWithTag("Player")) object().setPosition(p->position() + p->rotation() * offset);
}

}  // namespace game
