#pragma once
// The local game-services client: signs in the system user (name from the environment or the
// password database, a stable id derived from it, never under age), keeps achievements and the
// leaderboard in profile.sqlite beside the save (profile_db.h) and shows both as cards drawn by
// the game. A save held by another instance leaves this file alone too: the profile is read
// and then played from memory.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/game_services.h"
#include "platform/services/profile_db.h"
#include "platform/services/service_card.h"

namespace engine {

class LocalProfile : public Component, public GameServicesClient {
public:
    LocalProfile();
    ~LocalProfile() override;

    void initialize(const GameServicesClientConfig& c) override;
    void activate() override;
    void authenticate(ResultCallback done) override;
    bool authenticated() const override { return m_authenticated; }
    const LocalPlayer& localUser() const override { return m_player; }
    void reportProgress(const std::string& achievementId, double percent, ResultCallback done) override;
    void incrementAchievement(const std::string& achievementId, int steps, ResultCallback done) override;
    void reportScore(std::int64_t score, const std::string& leaderboardId, ResultCallback done) override;
    void showLeaderboardUI(const std::string& leaderboardId) override;
    void showAchievementsUI() override;
    const GameServicesConfig& identifiers() const override { return m_ids; }

    enum class Screen { None, Leaderboard, Achievements };
    Screen screen() const { return m_screen; }
    void closeScreen();
    const ProfileDb& db() const { return m_db; }
    ProfileDb& db() { return m_db; }
    // The profile's file inside a save folder.
    static constexpr const char* kFileName = "profile.sqlite";
    // The lines the open screen shows (title first); empty when none is open.
    std::vector<std::string> screenLines() const;

    void onFrame() override;

private:
    void resolvePlayer();
    void openDatabase();
    void openScreen(Screen s);

    GameServicesConfig m_ids;
    bool m_configRead = false;
    bool m_initialized = false;
    bool m_authenticated = false;
    LocalPlayer m_player;
    ProfileDb m_db;
    bool m_dbTried = false;
    std::vector<ResultCallback> m_pendingAuth;
    Screen m_screen = Screen::None;
    std::string m_screenBoard;
    ServiceCard m_card;
};

// The system user's name: $ROWEREK_PLAYER_NAME when set (empty means nobody is signed in),
// else $USER, $LOGNAME or the password database.
std::string systemUserName();
// A stable id for a user name on this machine.
std::string localPlayerId(const std::string& userName);

}  // namespace engine
