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
    static void describe(engine::TypeBuilder<PlayGamesScript>& b);

    void onStart() override;
    void SignIn();

    // Each goes to the game services of the engine `e`.
    static void UnlockAchievement(engine::Engine& e, const std::string& id);
    static void IncrementAchievement(engine::Engine& e, const std::string& id, int stepsToIncrement);
    static void AddScoreToLeaderboard(engine::Engine& e, const std::string& leaderboardId, std::int64_t score);
    static void ShowLeaderboardsUI(engine::Engine& e);
    static void ShowAchievementsUI(engine::Engine& e);

    // The identifiers of the configuration: the leaderboard, and the achievement for winning
    // level 1 to 4 (empty for any other level).
    static std::string LeaderboardId(engine::Engine& e);
    static std::string AchievementId(engine::Engine& e, int level);
};

}  // namespace game
