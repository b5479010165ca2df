#pragma once
// The game's side of the game services: signs the player in when its scene starts and offers
// class-level calls that any component makes without a reference (the level clock's
// achievements, the menu's leaderboard). Before any sign-in they go to the platform's own client,
// started on the spot, so a level entered without the menu still records its achievements.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace game {

class PlayGamesScript : public engine::Component {
public:
    void onStart() override;
    void SignIn();

    static void UnlockAchievement(const std::string& id);
    static void IncrementAchievement(const std::string& id, int stepsToIncrement);
    static void AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score);
    static void ShowLeaderboardsUI();
    static void ShowAchievementsUI();

    // The identifiers of the configuration: the leaderboard, and the achievement for winning
    // level 1 to 4 (empty for any other level).
    static std::string LeaderboardId();
    static std::string AchievementId(int level);
};

}  // namespace game
