// Components that only the level scenes' own content uses.
#include "level/ResetPointFollower.h"
#include "platform/core/registry.h"

namespace game {

void registerLevelContent() {
    engine::Registry::global()
        .add<ResetPointFollower>("ResetPointFollower")
        .field("behind", &ResetPointFollower::behind)
        .field("height", &ResetPointFollower::height);
}

}  // namespace game
