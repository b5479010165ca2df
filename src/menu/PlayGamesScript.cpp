#include "menu/PlayGamesScript.h"

#include "platform/core/log.h"
#include "platform/services/game_services.h"

namespace game {

void PlayGamesScript::onStart() {
    const auto config = engine::GameServicesClientConfig::defaults();
    engine::GameServicesClient& client = engine::gameServicesClient(engine());
    client.initialize(config);
    client.activate();
    // The callback may come after this scene is gone, so it holds nothing of it.
    client.authenticate([](bool success) {
        if (!success) {
            engine::logInfo("Authentication failed");
            return;
        }
        engine::logInfo("Authentication successful");
        const engine::GameServicesClient* c = engine::GameServicesClient::active();
        if (!c) return;
        const engine::LocalPlayer& p = c->localUser();
        engine::logInfo("Username: " + p.userName + "\nUser ID: " + p.id + "\nIsUnderage: " + (p.underage ? "True" : "False"));
    });
}

void PlayGamesScript::SignIn() { engine::gameServicesClient(engine()).authenticate([](bool) {}); }

void PlayGamesScript::UnlockAchievement(const std::string& id) {
    if (auto* c = engine::GameServicesClient::activeOrDefault()) c->reportProgress(id, 100.0, [](bool) {});
}

void PlayGamesScript::IncrementAchievement(const std::string& id, int stepsToIncrement) {
    if (auto* c = engine::GameServicesClient::activeOrDefault()) c->incrementAchievement(id, stepsToIncrement, [](bool) {});
}

void PlayGamesScript::AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score) {
    if (auto* c = engine::GameServicesClient::activeOrDefault()) c->reportScore(score, leaderboardId, [](bool) {});
}

void PlayGamesScript::ShowLeaderboardsUI() {
    if (auto* c = engine::GameServicesClient::activeOrDefault()) c->showLeaderboardUI(c->identifiers().leaderboardId);
}

void PlayGamesScript::ShowAchievementsUI() {
    if (auto* c = engine::GameServicesClient::activeOrDefault()) c->showAchievementsUI();
}

std::string PlayGamesScript::LeaderboardId() {
    const auto* c = engine::GameServicesClient::activeOrDefault();
    return c ? c->identifiers().leaderboardId : std::string();
}

std::string PlayGamesScript::AchievementId(int level) { return engine::levelAchievementId(level); }

}  // namespace game
