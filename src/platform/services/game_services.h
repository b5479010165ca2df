#pragma once
// The game-services client as the game sees it: sign-in of the local player, achievements and
// one leaderboard, and the screens for both. The local implementation (local_profile.h) signs in
// the system user and keeps achievements and scores in a file beside the save.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/services/services_config.h"

namespace engine {

class Engine;

// A default configuration sets no options; it exists because providers are configured before
// they are initialised.
struct GameServicesClientConfig {
    static GameServicesClientConfig defaults() { return {}; }
};

struct LocalPlayer {
    std::string userName;
    std::string id;
    bool underage = false;
};

using ResultCallback = std::function<void(bool success)>;

class GameServicesClient {
public:
    virtual ~GameServicesClient() = default;
    virtual void initialize(const GameServicesClientConfig& c) = 0;
    // Makes this client the provider the class-level calls go to.
    virtual void activate() = 0;
    // The callback runs on the game thread, at the latest in the next frame.
    virtual void authenticate(ResultCallback done) = 0;
    virtual bool authenticated() const = 0;
    virtual const LocalPlayer& localUser() const = 0;
    virtual void reportProgress(const std::string& achievementId, double percent, ResultCallback done) = 0;
    virtual void incrementAchievement(const std::string& achievementId, int steps, ResultCallback done) = 0;
    virtual void reportScore(std::int64_t score, const std::string& leaderboardId, ResultCallback done) = 0;
    virtual void showLeaderboardUI(const std::string& leaderboardId) = 0;
    virtual void showAchievementsUI() = 0;
    // The identifiers issued for the game (configuration).
    virtual const GameServicesConfig& identifiers() const = 0;

    // The provider that engine's game activated, or null before any activation.
    static GameServicesClient* active(Engine& e);
    // The provider for class-level calls: the active one, else the engine's own client,
    // initialised and activated on the spot but not signed in, so that a level entered without
    // the menu still records its achievements.
    static GameServicesClient* activeOrDefault(Engine& e);

protected:
    static void setActive(Engine& e, GameServicesClient* c);
};

// The engine's client: the local profile, made on first use on an object kept across loads.
GameServicesClient& gameServicesClient(Engine& e);

// The achievement for winning level N (achievement N of the identifiers, levels 1 to 4), empty
// for any other level or without a provider.
std::string levelAchievementId(Engine& e, int level);
// Unlocks that achievement on the engine's provider; nothing for a level without one.
void unlockLevelAchievement(Engine& e, int level);

}  // namespace engine
