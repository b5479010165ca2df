/*
 * Keeps one non-owning pointer to the installed services and drops achievement unlocks while it is
 * null.
 */
#include "level/level_services.h"

namespace game {

namespace {
LevelServices* g_services = nullptr;
}

LevelServices* levelServices() { return g_services; }
void setLevelServices(LevelServices* s) { g_services = s; }

void unlockLevelAchievement(int level) {
    if (g_services) g_services->unlockLevelAchievement(level);
}

}  // namespace game
