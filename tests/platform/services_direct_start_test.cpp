// A level entered without the menu (`--level N`): the class-level game-services calls and the
// level clock's ad buttons start their clients themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "harness/harness.h"
#include "level/Timer.h"
#include "level/level_fixture.h"
#include "menu/PlayGamesScript.h"
#include "platform/services/house_ads.h"
#include "platform/services/local_profile.h"
#include "platform/services/profile_db.h"
#include "platform/store/save_file.h"
#include "store_test_util.h"

namespace {

using game::PlayGamesScript;

// Finds the prefix only at position 0, so a line that mentions the word further on is left out.
// The order of the log is kept, which lets a caller compare the result with an exact list.
std::vector<std::string> signInLines(const testkit::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.rfind("Authentication", 0) == 0) out.push_back(l);
    return out;
}

}  // namespace

TEST(DirectStart, AchievementsAndScoresAreStoredWithoutAnySignIn) {
    storetest::TempDir dir;
    const auto ids = engine::loadServicesConfig(testkit::dataDir()).games;
    // The checks below index the first two entries, so a shorter list has to stop the test here.
    ASSERT_EQ(ids.achievements.size(), 4u);
    {
        // The block closes the save and the engine before the profile's file is read again. The
        // save is declared after the harness and so goes first, while the store it was opened on
        // still exists.
        testkit::Harness h;
        auto save = storetest::openSave(dir.path(), h.store());
        save->attachTo(h.engine());
        ASSERT_TRUE(h.load(R"({"name":"Level","objects":[{"name":"Road"}]})", 1));
        h.frame();
        // Loading the level and running a frame start no client, so the one found further down
        // must come from the two static calls.
        ASSERT_EQ(engine::GameServicesClient::active(h.engine()), nullptr);
        testkit::LogCapture log;
        // Achievement numbers count from 1: number 1 here is `ids.achievements[0]` in the checks
        // below.
        PlayGamesScript::UnlockAchievement(h.engine(), PlayGamesScript::AchievementId(h.engine(), 1));
        PlayGamesScript::AddScoreToLeaderboard(h.engine(), PlayGamesScript::LeaderboardId(h.engine()), 42);
        h.frame(2);
        auto* profile = dynamic_cast<engine::LocalProfile*>(engine::GameServicesClient::active(h.engine()));
        ASSERT_NE(profile, nullptr);
        EXPECT_TRUE(profile->db().achievement(ids.achievements[0].id).unlocked);
        EXPECT_FALSE(profile->db().achievement(ids.achievements[1].id).unlocked);
        // Scores of a player with no identifier are filed under "local", so the lookup needs the
        // same fallback.
        const std::string player = profile->localUser().id.empty() ? "local" : profile->localUser().id;
        EXPECT_EQ(profile->db().best(ids.leaderboardId, player), 42);
        EXPECT_TRUE(signInLines(log).empty()) << "signing in stays the menu's";
    }
    engine::ProfileDb file;
    file.open(dir / engine::LocalProfile::kFileName, engine::ProfileDb::Mode::ReadOnly);
    EXPECT_TRUE(file.achievement(ids.achievements[0].id).unlocked);
}

TEST(DirectStart, TheMenuSignsInAsUsualAfterALevelStartedTheClient) {
    ::setenv("ROWEREK_PLAYER_NAME", "ala", 1);
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"Level","objects":[]})", 1));
    // This call starts the client before the log is captured, so the captured lines show only what
    // the menu adds.
    PlayGamesScript::UnlockAchievement(h.engine(), PlayGamesScript::AchievementId(h.engine(), 2));
    testkit::LogCapture log;
    ASSERT_TRUE(h.load(R"({"name":"Menu","objects":[{"name":"PlayGames","components":[{"type":"PlayGamesScript"}]}]})", 0));
    h.frame(3);
    ::unsetenv("ROWEREK_PLAYER_NAME");
    // Comparing the whole list also fails on a second sign-in, not just on a missing one.
    EXPECT_EQ(signInLines(log), std::vector<std::string>{"Authentication successful"});
    EXPECT_TRUE(log.contains("Username: ala"));
}

TEST(DirectStart, TheLevelsAdButtonsFindTheClientStarted) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(leveltest::scene(leveltest::clockObjects(R"("Minutes":5)")), 1));
    h.frame();
    auto* timer = h.comp<game::Timer>("Clock");
    ASSERT_NE(timer, nullptr);
    const auto cfg = engine::loadServicesConfig(testkit::dataDir()).ads;
    {
        testkit::LogCapture log;
        // The first press finds no ad ready, because the load delay has not yet run.
        timer->ShowDefaultAd();
        EXPECT_TRUE(log.contains("[" + cfg.logTag + "] Interstitial ad has not been cached."));
    }
    // The extra 0.1 seconds carries the level clock past the configured delay, so the second press
    // has an ad to show.
    h.seconds(cfg.loadDelaySeconds + 0.1);
    timer->ShowDefaultAd();
    auto* ads = dynamic_cast<engine::HouseAds*>(&engine::adsClient(h.engine()));
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->showing(), engine::HouseAds::Showing::Interstitial);
}
