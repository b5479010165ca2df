// The leaderboard and achievements buttons of the menu.
#include <cstdint>

#include "menu/MenuGlowne.h"
#include "menu/PlayGamesScript.h"

namespace game {

void MenuGlowne::UIButtonActivateLeaderboard() {
    // Submitted on every press, changed or not; the screen opens without waiting for the result.
    PlayGamesScript::AddScoreToLeaderboard(PlayGamesScript::LeaderboardId(), static_cast<std::int64_t>(Coinpoints));
    PlayGamesScript::ShowLeaderboardsUI();
}

void MenuGlowne::UIButtonShowAchievementsUI() { PlayGamesScript::ShowAchievementsUI(); }

}  // namespace game
