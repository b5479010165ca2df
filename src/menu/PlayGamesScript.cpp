/*
 * Connects the game to the engine's game services client. At scene start the component initializes
 * and activates the client, then signs the player in and logs the outcome. The static calls keep
 * no state: each looks the client up again through activeOrDefault, does nothing if there is none,
 * and drops the result of its request.
 */
#include "menu/PlayGamesScript.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/game_services.h"

namespace game {

void PlayGamesScript::onStart() {
    const auto config = engine::GameServicesClientConfig::defaults();
    engine::GameServicesClient& client = engine::gameServicesClient(engine());
    client.initialize(config);
    client.activate();
    // The callback may come after this scene is gone, so it holds nothing of it; the engine
    // outlives the client that calls it.
    client.authenticate([e = &engine()](bool success) {
        if (!success) {
            engine::logInfo("Authentication failed");
            return;
        }
        engine::logInfo("Authentication successful");
        // Looked up again rather than captured, since the active client may be gone by the time
        // the answer arrives.
        const engine::GameServicesClient* c = engine::GameServicesClient::active(*e);
        if (!c) return;
        const engine::LocalPlayer& p = c->localUser();
        engine::logInfo("Username: " + p.userName + "\nUser ID: " + p.id + "\nIsUnderage: " + (p.underage ? "True" : "False"));
    });
}

// Repeats only the authentication step; setting up the client is left to onStart. The empty
// callback means the result is neither logged nor returned.
void PlayGamesScript::SignIn() {
    engine::gameServicesClient(engine()).authenticate([](bool) {});
}

void PlayGamesScript::UnlockAchievement(engine::Engine& e, const std::string& id) {
    // Reports full progress in one call, where IncrementAchievement adds a number of steps.
    if (auto* c = engine::GameServicesClient::activeOrDefault(e)) c->reportProgress(id, 100.0, [](bool) {});
}

void PlayGamesScript::IncrementAchievement(engine::Engine& e, const std::string& id, int stepsToIncrement) {
    if (auto* c = engine::GameServicesClient::activeOrDefault(e)) c->incrementAchievement(id, stepsToIncrement, [](bool) {});
}

void PlayGamesScript::AddScoreToLeaderboard(engine::Engine& e, const std::string& leaderboardId, std::int64_t score) {
    if (auto* c = engine::GameServicesClient::activeOrDefault(e)) c->reportScore(score, leaderboardId, [](bool) {});
}

void PlayGamesScript::ShowLeaderboardsUI(engine::Engine& e) {
    // Opens the configured leaderboard, the same identifier that LeaderboardId hands out for
    // submitting scores.
    if (auto* c = engine::GameServicesClient::activeOrDefault(e)) c->showLeaderboardUI(c->identifiers().leaderboardId);
}

void PlayGamesScript::ShowAchievementsUI(engine::Engine& e) {
    if (auto* c = engine::GameServicesClient::activeOrDefault(e)) c->showAchievementsUI();
}

std::string PlayGamesScript::LeaderboardId(engine::Engine& e) {
    const auto* c = engine::GameServicesClient::activeOrDefault(e);
    // Without a client the result is an empty string, so callers can pass it on without a null
    // check.
    return c ? c->identifiers().leaderboardId : std::string();
}

std::string PlayGamesScript::AchievementId(engine::Engine& e, int level) { return engine::levelAchievementId(e, level); }

void PlayGamesScript::describe(engine::TypeBuilder<PlayGamesScript>& b) { b.handler("SignIn", &PlayGamesScript::SignIn); }

}  // namespace game
