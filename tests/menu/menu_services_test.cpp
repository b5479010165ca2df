// The game-services buttons and the sign-in lines of PlayGamesScript.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/PlayGamesScript.h"
#include "menu/menu_fixture.h"
#include "platform/core/settings_store.h"
#include "platform/services/game_services.h"
#include "platform/services/local_profile.h"

using namespace menutest;

namespace {

// Records what reaches the provider.
class RecordingServices : public engine::GameServicesClient {
public:
    // The board id is filled in here because the menu passes it back with each score, where the
    // tests look for it.
    explicit RecordingServices(engine::Engine& e) : engine(e) { ids.leaderboardId = "board-x"; }
    // Takes the engine's pointer away before the object dies. Tests declare the recorder after the
    // harness, so the engine still exists at this point.
    ~RecordingServices() override { setActive(engine, nullptr); }
    void initialize(const engine::GameServicesClientConfig&) override {}
    void activate() override { setActive(engine, this); }
    // The callback is dropped and never called. Code under test that waits for it would wait for
    // ever, while code that asks authenticated() goes straight on.
    void authenticate(engine::ResultCallback) override {}
    bool authenticated() const override { return true; }
    const engine::LocalPlayer& localUser() const override { return player; }
    void reportProgress(const std::string& id, double percent, engine::ResultCallback) override { progress.push_back({id, percent}); }
    void incrementAchievement(const std::string&, int, engine::ResultCallback) override {}
    void reportScore(std::int64_t score, const std::string& board, engine::ResultCallback) override { scores.push_back({score, board}); }
    void showLeaderboardUI(const std::string& board) override { boardsShown.push_back(board); }
    void showAchievementsUI() override { ++achievementScreens; }
    const engine::GameServicesConfig& identifiers() const override { return ids; }

    engine::Engine& engine;
    // Open to the tests, which fill in achievement ids before they use the recorder.
    engine::GameServicesConfig ids;
    engine::LocalPlayer player;
    std::vector<std::pair<std::string, double>> progress;
    std::vector<std::pair<std::int64_t, std::string>> scores;
    std::vector<std::string> boardsShown;
    int achievementScreens = 0;
};

}  // namespace

TEST(Leaderboard, EveryPressSubmitsTheLifetimeCoins) {
    testkit::Harness h;
    h.store().setInt("Coinpoints", 120);
    // Differs from the lifetime total, so submitting the spendable coins by mistake would show as
    // 15.
    h.store().setInt("Coins", 15);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    RecordingServices rec(h.engine());
    rec.activate();
    call(h, "UIButtonActivateLeaderboard");
    call(h, "UIButtonActivateLeaderboard");
    // Raises the total between presses, so the third entry shows whether the value is read anew or
    // kept from the first press.
    h.store().setInt("Coinpoints", 180);
    h.frame();
    call(h, "UIButtonActivateLeaderboard");
    using S = std::pair<std::int64_t, std::string>;
    // The repeated 120 has to be there twice: an unchanged score is submitted again and not left
    // out.
    EXPECT_EQ(rec.scores, (std::vector<S>{{120, "board-x"}, {120, "board-x"}, {180, "board-x"}}));
    EXPECT_EQ(rec.boardsShown.size(), 3u);
    call(h, "UIButtonShowAchievementsUI");
    EXPECT_EQ(rec.achievementScreens, 1);
}

TEST(Achievements, WinningALevelTwiceReportsItTwice) {
    testkit::Harness h;
    RecordingServices rec(h.engine());
    rec.ids.achievements = {{"a1", "", 1}, {"a2", "", 1}, {"a3", "", 1}, {"a4", "", 1}};
    rec.activate();
    // Level 2 gives the second id, "a2". Level 5 lies beyond the four ids and gives an empty one,
    // which is skipped, so three rounds leave two reports.
    for (int level : {2, 2, 5}) {
        const std::string id = game::PlayGamesScript::AchievementId(h.engine(), level);
        if (!id.empty()) game::PlayGamesScript::UnlockAchievement(h.engine(), id);
    }
    using P = std::pair<std::string, double>;
    EXPECT_EQ(rec.progress, (std::vector<P>{{"a2", 100.0}, {"a2", 100.0}}));
}

TEST(Leaderboard, TheLocalProfileKeepsTheBestScoreAndShowsIt) {
    testkit::Harness h;
    h.store().setInt("Coinpoints", 120);
    // Adds an object with PlayGamesScript, which the shared scene lacks, so this test runs with
    // the local profile instead of a recorder.
    ASSERT_TRUE(h.load(menuScene({}, R"({"name":"PlayGames","components":[{"type":"PlayGamesScript"}]})")));
    h.frame(2);
    call(h, "UIButtonActivateLeaderboard");
    // The cast holds as long as no other client has been activated in this harness. Activating a
    // RecordingServices here would make it wrong.
    auto& profile = static_cast<engine::LocalProfile&>(engine::gameServicesClient(h.engine()));
    const std::string board = profile.identifiers().leaderboardId;
    ASSERT_FALSE(board.empty());
    // Looked up under the same board and player id that the profile itself uses, so the check
    // doesn't depend on their actual values.
    EXPECT_EQ(profile.db().best(board, profile.localUser().id), 120);
    EXPECT_EQ(profile.screen(), engine::LocalProfile::Screen::Leaderboard);
    h.frame();
    // Guards the index 1 used next, where the line with the score is expected.
    ASSERT_GE(profile.screenLines().size(), 2u);
    EXPECT_NE(profile.screenLines()[1].find("120"), std::string::npos);
    ASSERT_TRUE(h.press("ServicesScreenClose"));
    EXPECT_EQ(profile.screen(), engine::LocalProfile::Screen::None);
}

namespace {
// A case is the player's name and whether signing in should work with it; an empty name is the one
// that fails.
struct SignInCase {
    const char* name;
    bool ok;
};
}  // namespace

class SignInCases : public ::testing::TestWithParam<SignInCase> {};

TEST_P(SignInCases, LogsTheOutcome) {
    const SignInCase c = GetParam();
    ::setenv("ROWEREK_PLAYER_NAME", c.name, 1);
    // The name is in the environment before the harness and the scene exist, so the script's
    // sign-in can see it. It is removed again after the frames because the variable belongs to the
    // whole process and would reach later tests.
    testkit::Harness h;
    // Capturing starts before the scene loads, so lines written while it starts aren't missed.
    testkit::LogCapture log;
    ASSERT_TRUE(h.load(R"({"name":"S","objects":[{"name":"PlayGames","components":[{"type":"PlayGamesScript"}]}]})"));
    h.frame(3);
    ::unsetenv("ROWEREK_PLAYER_NAME");
    std::vector<std::string> expected;
    // Success gives two log entries in this order; the second is one entry with line breaks in it.
    // Failure gives one entry and no user details.
    if (c.ok) {
        expected = {"Authentication successful",
                    std::string("Username: ") + c.name + "\nUser ID: " + engine::localPlayerId(c.name) + "\nIsUnderage: False"};
    } else {
        expected = {"Authentication failed"};
    }
    // Keeps the entries that begin with one of the two prefixes. Whatever else the engine logs
    // can't upset the comparison, while a missing, repeated or swapped sign-in line still does.
    std::vector<std::string> got;
    for (const auto& l : log.lines())
        if (l.rfind("Authentication", 0) == 0 || l.rfind("Username: ", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Users, SignInCases, ::testing::Values(SignInCase{"tester", true}, SignInCase{"", false}));
