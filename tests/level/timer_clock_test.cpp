// The level clock: its one-second chain, display formats, difficulty time, checkpoint minutes and
// rewards, the bonus object, the win, time-up, pause and end.
#include <gtest/gtest.h>

#include "level/Timer.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/services/ads_client.h"
#include "progress/keys.h"

using namespace leveltest;

namespace {

// Base for the plain and the parameterised clock tests. A test sets up the store, calls start()
// with the Timer fields it needs, switches checkpoints off to clear them, and then moves on with
// ticks().
class Clock : public ::testing::Test {
protected:
    // Loads the clock and stops half-way between the scene start and the first tick, so that
    // every later seconds(1) holds exactly one tick.
    void start(const std::string& fields, int buildIndex = 1, const std::string& sceneName = "Level") {
        ASSERT_TRUE(h.load(scene(clockObjects(fields), sceneName), buildIndex));
        h.frame();
        h.seconds(0.5);
        timer = h.comp<game::Timer>("Clock");
        ASSERT_NE(timer, nullptr);
    }
    // With the time scale at 0 the same call passes frames but brings no tick, which the pause and
    // win tests rely on.
    void ticks(int n) { h.seconds(n); }
    int coins() { return h.store().getInt("Coins"); }

    testkit::Harness h;
    FakeServices services{h.engine()};
    game::Timer* timer = nullptr;
};

TEST_F(Clock, CountsDownOncePerSecondAcrossTheMinute) {
    start(R"("Minutes":1,"Seconds":1)");
    // The first entry is read before any tick. From 1:01 the three ticks must pass 1:00 and borrow
    // a minute for 0:59. One running Wait at the end means that each tick started a single
    // successor.
    std::vector<std::string> shown{text(h, "TimerText")};
    for (int i = 0; i < 3; ++i) {
        ticks(1);
        shown.push_back(text(h, "TimerText"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1:01", "1:00", "0:59", "0:58"}));
    EXPECT_EQ(timer->runningSequences("Wait"), 1);
}

struct Format {
    float minutes, seconds;
    const char* shown;
};
class ClockFormat : public Clock, public ::testing::WithParamInterface<Format> {};

TEST_P(ClockFormat, ShowsMinutesAndSecondsInShortestForm) {
    const Format f = GetParam();
    start(R"("Minutes":)" + std::to_string(f.minutes) + R"(,"Seconds":)" + std::to_string(f.seconds));
    EXPECT_EQ(text(h, "TimerText"), f.shown);
}

// Only whole seconds below ten get a leading zero: 5 shows as 05, but 9.5 stays 9.5. Seconds above
// 60 are not carried over, so 75 reads 1:75.
INSTANTIATE_TEST_SUITE_P(Texts, ClockFormat,
                         ::testing::Values(Format{2, 5, "2:05"}, Format{2, 45, "2:45"}, Format{1, 75, "1:75"}, Format{2, 9.5f, "2:9.5"},
                                           Format{0, 0, "0:00"}, Format{2, 10, "2:10"},
                                           // a whole minute in the seconds reads as the next minute
                                           Format{2, 60, "3:00"}, Format{0, 60, "1:00"}));

// The stored choice and the time it should lead to. With the fields below, 1 adds the easy time (1
// + 2 minutes, 0 + 3 seconds) and -1 the normal time (1 + 4 and 0 + 5). 0 adds the easy time and
// the 20 free seconds, which makes 3:23. Values in between, such as 0.5, add nothing.
struct Difficulty {
    float stored;
    float minutes, seconds;  // after the first frame, from 1:00 with the tunables below
};
class ClockDifficulty : public Clock, public ::testing::WithParamInterface<Difficulty> {};

TEST_P(ClockDifficulty, AddsTheDifficultyTimeOnceAndFreeTimeOnlyByDefault) {
    const Difficulty d = GetParam();
    h.store().setFloat("wybortrudnosci", d.stored);
    h.store().setInt("FreeTime", 20);
    start(R"("Minutes":1,"Seconds":0,"easyMinutes":2,"easySeconds":3,"normalMinutes":4,"normalSeconds":5,"BlokadaOdejmowaniaMiasto":true)");
    EXPECT_FLOAT_EQ(timer->Minutes, d.minutes);
    EXPECT_FLOAT_EQ(timer->Seconds, d.seconds);
    // The free time is cleared in each case, even where it was not added, while the choice itself
    // stays stored.
    EXPECT_EQ(h.store().getInt("FreeTime"), 0);
    EXPECT_FLOAT_EQ(h.store().getFloat("wybortrudnosci"), d.stored);
}

INSTANTIATE_TEST_SUITE_P(Choices, ClockDifficulty,
                         ::testing::Values(Difficulty{1, 3, 3}, Difficulty{-1, 5, 5}, Difficulty{0, 3, 23}, Difficulty{0.5f, 1, 0},
                                           Difficulty{-0.5f, 1, 0}));

TEST_F(Clock, CheckpointsAddMinutesAndPayTheirReward) {
    h.store().setInt("Coins", 3);
    start(R"("Minutes":5,"Seconds":30,"czasdodany":2,"Nagrodacheck":10)");
    EXPECT_EQ(text(h, "Cointext"), "3");
    // The tick that sees the cleared checkpoint adds 2 minutes and takes its second, so 5:30
    // becomes 7:29. The coins come later: the animation shows at once and the balance is still 3,
    // then 13 within two more ticks. The second round starts from 7:27 and ends at 9:24 after 2
    // more minutes and three ticks.
    setActive(h, "CP1", false);
    ticks(1);
    EXPECT_EQ(text(h, "CzekpointText"), "1/3");
    EXPECT_EQ(text(h, "TimerText"), "7:29");
    EXPECT_TRUE(active(h, "MonetyAnim"));
    EXPECT_EQ(coins(), 3);
    ticks(2);
    EXPECT_EQ(coins(), 13);
    EXPECT_EQ(h.store().getInt("Coinpoints"), 10);

    setActive(h, "CP2", false);
    ticks(3);
    EXPECT_EQ(text(h, "CzekpointText"), "2/3");
    EXPECT_EQ(text(h, "TimerText"), "9:24");
    EXPECT_EQ(coins(), 23);
}

TEST_F(Clock, TwoCheckpointsWithinOneSecondPayOneReward) {
    start(R"("Minutes":5,"Seconds":30,"czasdodany":1,"Nagrodacheck":10)");
    // Both checkpoints go off before the next tick, so one refresh sees the count jump from 0 to
    // 2. It starts a single reward of 10, and Blokadacheck still ends at 2, so the missed one is
    // not paid later.
    setActive(h, "CP1", false);
    setActive(h, "CP2", false);
    ticks(5);
    EXPECT_EQ(timer->Blokadacheck, 2);
    EXPECT_EQ(text(h, "CzekpointText"), "2/3");
    EXPECT_EQ(coins(), 10);
}

TEST_F(Clock, WinPaysOnceFreezesAndUnlocksTheLevelsAchievement) {
    start(R"("Minutes":5,"Seconds":30,"Wygrana":50,"Nagrodacheck":10)", 3, "Kasmo rowerPoziom3");
    // Clearing all three at once makes the same refresh start a checkpoint reward and the win.
    // Wygrana is paid immediately, but the reward waits in game time, which the win stops, so the
    // balance is 50 and not 60.
    for (const char* cp : {"CP1", "CP2", "CP3"}) setActive(h, cp, false);
    ticks(1);
    EXPECT_TRUE(active(h, "YouWin"));
    EXPECT_FALSE(active(h, "Check"));
    EXPECT_EQ(h.engine().time().timeScale, 0);
    EXPECT_TRUE(active(h, "MonetyAnim"));  // the reward started by the same refresh never pays
    ticks(5);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(h.store().getInt("Coinpoints"), 50);
    EXPECT_EQ(services.achievements, std::vector<std::string>{"level3"});
    EXPECT_EQ(h.engine().report().text("result"), "won");
}

TEST_F(Clock, TheWinPanelShowsTheAwardAndTheNewBalance) {
    h.store().setInt("Coins", 30);
    // start() loads only the clock's own objects, so this scene is put together here with the
    // extra label. The balance line must already include the award: 30 + 50 = 80.
    ASSERT_TRUE(h.load(scene([] {
        auto objs = clockObjects(R"("Minutes":5,"Seconds":30,"Wygrana":50,"WinAwardText":"WinAward")");
        objs.push_back(label("WinAward"));
        return objs;
    }())));
    h.frame();
    for (const char* cp : {"CP1", "CP2", "CP3"}) setActive(h, cp, false);
    h.seconds(1.5);
    ASSERT_TRUE(active(h, "YouWin"));
    EXPECT_EQ(text(h, "WinAward"), "+50 COINS\nBALANCE 80");
}

TEST_F(Clock, PauseAndContinueOnTheWinPanelPayNothingMore) {
    start(R"("Minutes":5,"Seconds":30,"Wygrana":50,"Nagrodacheck":10)", 1, "Kasmo rowerPoziom1");
    // The checkpoints are cleared three ticks apart so that the first two rewards have time to
    // pay: 10 + 10, and 50 for the win.
    setActive(h, "CP1", false);
    ticks(3);
    setActive(h, "CP2", false);
    ticks(3);
    setActive(h, "CP3", false);
    ticks(1);
    ASSERT_TRUE(active(h, "YouWin"));
    EXPECT_EQ(coins(), 70);  // two rewards and the award
    EXPECT_EQ(text(h, "Cointext"), "70");
    // Continuing starts time again on a level that is already won, so each round brings a fresh
    // refresh of the win. Paying the award each time would lead to 320 after five rounds.
    for (int i = 0; i < 5; ++i) {
        timer->PauseGame();
        h.frame();
        timer->ContinueGame();
        ticks(3);  // the clock runs again until its next refresh freezes the win once more
        EXPECT_TRUE(active(h, "YouWin"));
        EXPECT_EQ(h.engine().time().timeScale, 0);
    }
    EXPECT_EQ(coins(), 70);  // neither the award again nor the third reward
    EXPECT_EQ(h.store().getInt("Coinpoints"), 70);
    EXPECT_EQ(text(h, "Cointext"), "70");
    EXPECT_EQ(services.achievements, std::vector<std::string>{"level1"});
}

TEST_F(Clock, NoAchievementOutsideLevelsOneToFour) {
    // Build index 5 lies outside the four levels with an achievement: the win still shows, but
    // nothing is reported.
    start(R"("Minutes":5,"Wygrana":5)", 5);
    for (const char* cp : {"CP1", "CP2", "CP3"}) setActive(h, cp, false);
    ticks(2);
    EXPECT_TRUE(active(h, "YouWin"));
    EXPECT_TRUE(services.achievements.empty());
}

TEST_F(Clock, BonusObjectAddsSevenSecondsAtEveryTick) {
    start(R"("Minutes":2,"Seconds":10)");
    setActive(h, "Bonus", true);
    const float before = timer->Seconds;
    ticks(3);
    // Each tick adds 7 and takes its own second, a gain of 6. Three ticks go from 10 to 28, well
    // short of the whole minute that would roll over.
    EXPECT_FLOAT_EQ(timer->Seconds, before + 3 * 6);
}

// ticksToZero counts from the start of the clock, including the tick on which the first
// checkpoint's extra minutes arrive.
struct TimeUp {
    float seconds;
    float czasdodany;
    bool firstCleared;
    int ticksToZero;
};
class ClockTimeUp : public Clock, public ::testing::WithParamInterface<TimeUp> {};

TEST_P(ClockTimeUp, EndsOnTheTickThatReachesZero) {
    const TimeUp t = GetParam();
    start(R"("Minutes":0,"Seconds":)" + std::to_string(t.seconds) + R"(,"czasdodany":)" + std::to_string(t.czasdodany));
    if (t.firstCleared) {
        setActive(h, "CP1", false);
        ticks(1);
    }
    // With the checkpoint cleared, one tick has already passed. From 0:03 plus one minute that
    // tick leaves 1:02, so 62 of the 63 remain: 61 must not end the game and the last one must.
    const int before = t.firstCleared ? t.ticksToZero - 1 : t.ticksToZero;
    ticks(before - 1);
    EXPECT_FALSE(active(h, "GameOver"));
    ticks(1);
    EXPECT_TRUE(active(h, "GameOver"));
    EXPECT_TRUE(active(h, "EndOfTime"));
    EXPECT_EQ(text(h, "TimerText"), "0:00");
    EXPECT_EQ(h.engine().report().text("result"), "time-up");
    EXPECT_EQ(h.comp<engine::AudioSource>("Clock")->oneShotCount("gameover"), 1);
    ticks(5);
    EXPECT_EQ(timer->runningSequences("Wait"), 0);  // the chain has ended for good
}

INSTANTIATE_TEST_SUITE_P(Budgets, ClockTimeUp, ::testing::Values(TimeUp{3, 0, false, 3}, TimeUp{3, 1, true, 63}));

TEST_F(Clock, StatisticsShowThreeSecondsAfterTimeUp) {
    start(R"("Minutes":0,"Seconds":1)");
    ticks(1);
    ASSERT_TRUE(active(h, "GameOver"));
    // The tick fell in the middle of ticks(1), so half a second had already passed. 0.5 + 2.4
    // stays just under three seconds, and the next 0.2 crosses them.
    h.seconds(2.4);  // 2.9 s after the time-up tick
    EXPECT_FALSE(active(h, "Stats"));
    h.seconds(0.2);
    EXPECT_TRUE(active(h, "Stats"));
}

TEST_F(Clock, APausedGameOverScreenKeepsOneStatisticsTimer) {
    start(R"("Minutes":0,"Seconds":1)");
    ticks(1);
    ASSERT_TRUE(active(h, "GameOver"));
    timer->PauseGame();
    // A minute of frames on the paused screen must not pile up further statistics timers. The
    // panel must also stay hidden, since its delay runs in game time.
    h.seconds(60);
    EXPECT_LE(timer->runningSequences("waitsec2"), 1);
    EXPECT_LE(timer->runningSequences(), 3);
    EXPECT_FALSE(active(h, "Stats"));
    timer->ContinueGame();
    h.seconds(3.1);
    EXPECT_TRUE(active(h, "Stats"));
}

TEST_F(Clock, PauseHoldsTheClockAndContinueResumesIt) {
    start(R"("Minutes":2,"Seconds":30)");
    timer->PauseGame();
    EXPECT_TRUE(active(h, "Pause"));
    // Three seconds of pause cost nothing. The half second left before the next tick is kept as
    // well, so two seconds after continuing hold exactly two ticks.
    ticks(3);
    EXPECT_EQ(text(h, "TimerText"), "2:30");
    timer->ContinueGame();
    EXPECT_FALSE(active(h, "Pause"));
    ticks(2);
    EXPECT_EQ(text(h, "TimerText"), "2:28");
}

TEST_F(Clock, EndGameResetsTheStartPointAndLeavesForTheMenu) {
    h.store().setInt("NumerStartera", 2);
    start(R"("Minutes":2)");
    // The pause comes first so that the time scale is 0 when EndGame() runs. The check for 1 then
    // proves that it lifts the freeze, which would otherwise last into the menu. Start point 0 is
    // the city's main start.
    timer->PauseGame();
    timer->EndGame();
    EXPECT_EQ(h.store().getInt("NumerStartera"), 0);
    EXPECT_EQ(h.engine().time().timeScale, 1);
}

TEST_F(Clock, CoinButtonCountsCredits) {
    h.store().setFloat("licznik", 2);
    start(R"("Minutes":2)");
    // The button is down for one frame and up for the next three, so a single press must add one
    // credit and play one sound.
    h.input().setKey("joystick button 0", true);
    h.frame();
    h.input().setKey("joystick button 0", false);
    h.frame(3);
    EXPECT_FLOAT_EQ(h.store().getFloat("licznik"), 3);
    EXPECT_EQ(h.comp<engine::AudioSource>("Clock")->oneShotCount("coin"), 1);
}

TEST_F(Clock, RewardedAdPaysAtOnceAndHidesItsButton) {
    // The clock scene has no coin button, so the Check object takes its place. Nine minutes keep
    // the clock from running out during the wait for the ad.
    start(R"("Minutes":9,"CoinRewarded":25,"GetCoinButton":"Check")");
    engine::AdsClient& ads = engine::adsClient(h.engine());
    timer->WatchRewardedAd();  // nothing loaded yet: no pay
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(active(h, "Check"));
    ads.initialize();
    // Loading takes frames, so the loop runs the game until the ad is ready. It gives up after
    // 1800 frames, and the assertion then reports the failure.
    for (int i = 0; i < 60 * 30 && !ads.isRewardedVideoLoaded(); ++i) h.frame();
    ASSERT_TRUE(ads.isRewardedVideoLoaded());
    timer->WatchRewardedAd();
    EXPECT_EQ(coins(), 25);
    EXPECT_EQ(h.store().getInt("Coinpoints"), 25);
    EXPECT_EQ(text(h, "Cointext"), "25");  // shown at once, though a paused game has no tick
    EXPECT_FALSE(active(h, "Check"));
}

}  // namespace
