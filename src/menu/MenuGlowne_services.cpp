// The leaderboard and achievements buttons of the menu.
#include <cstdint>

#include "menu/MenuGlowne.h"
#include "menu/PlayGamesScript.h"

namespace game {

void MenuGlowne::UIButtonActivateLeaderboard() {
    // Submitted on every press, changed or not; the screen opens without waiting for the result.
    PlayGamesScript::AddScoreToLeaderboard(engine(), PlayGamesScript::LeaderboardId(engine()), static_cast<std::int64_t>(Coinpoints));
    PlayGamesScript::ShowLeaderboardsUI(engine());
}

void MenuGlowne::UIButtonShowAchievementsUI() { PlayGamesScript::ShowAchievementsUI(engine()); }

}  // namespace game
