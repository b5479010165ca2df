// The level clock in the real scenes of level 1 and the city, with their HUD: a pause in any frame
// of the clock's second, the pause panel's rewarded ad, and the city ride's lifetime distance.
#include <gtest/gtest.h>

#include "harness/physics_harness.h"
#include "level/Timer.h"
#include "level/WaypointProgressTracker.h"
#include "level_fixture.h"
#include "platform/core/engine.h"
#include "platform/services/ads_client.h"
#include "platform/ui/ui_system.h"

using namespace leveltest;

namespace {

struct RealScene {
    const char* file;
    int index;
};

class RealLevel : public ::testing::TestWithParam<RealScene> {
protected:
    void SetUp() override {
        h.dt = 1.0f / 60.0f;  // the game's headless frame
        h.store().setInt("TopSpeed", 76);
        h.store().setInt("Traction", 1);
        h.store().setFloat("przejechaneflofull", 1.5f);  // the gauge reads the lifetime distance when the scene starts
        ASSERT_TRUE(h.loadFile(GetParam().file, GetParam().index));
        h.frame();
        timer = h.comp<game::Timer>("LevelClock");
        ASSERT_NE(timer, nullptr);
    }
    void TearDown() override { h.engine().unloadScene(); }
    double gameTime() { return h.engine().time().time; }

    testkit::PhysicsHarness h;
    std::unique_ptr<engine::UiSystem> ui = engine::UiSystem::install(h.engine());
    FakeServices services{h.engine()};
    game::Timer* timer = nullptr;
};

TEST_P(RealLevel, APauseInAnyFrameOfTheClocksSecondShowsThePanelAndContinueResumes) {
    // Each round pauses with the P key (delivered inside the frame, after the frame's time has
    // moved on) and continues, 7 frames apart: 60 rounds pause once in every frame of a second.
    for (int round = 0; round < 60; ++round) {
        h.input().setKey("p", true);
        h.frame();
        h.input().setKey("p", false);
        ASSERT_TRUE(active(h, "PausePanel")) << "round " << round << ", game time " << gameTime();
        ASSERT_EQ(h.engine().time().timeScale, 0);
        const double frozenAt = gameTime();
        h.frame(3);
        EXPECT_EQ(gameTime(), frozenAt);
        ASSERT_TRUE(h.press("ContinueButton"));
        h.release("ContinueButton");
        h.frame(6);
        ASSERT_FALSE(active(h, "PausePanel"));
        ASSERT_EQ(h.engine().time().timeScale, 1);
        EXPECT_GT(gameTime(), frozenAt);
    }
    EXPECT_EQ(timer->runningSequences("Wait"), 1);  // the clock goes on ticking
}

TEST_P(RealLevel, ThePausePanelsRewardedAdPaysItsCoins) {
    engine::AdsClient& ads = engine::readyAdsClient(h.engine());
    for (int i = 0; i < 60 * 30 && !ads.isRewardedVideoLoaded(); ++i) h.frame();
    ASSERT_TRUE(ads.isRewardedVideoLoaded());
    const int before = h.store().getInt("Coins");
    h.input().setKey("p", true);
    h.frame();
    ASSERT_TRUE(active(h, "PausePanel"));
    ASSERT_TRUE(h.press("GetCoinButton"));
    h.release("GetCoinButton");
    EXPECT_GT(timer->CoinRewarded, 0);
    EXPECT_EQ(h.store().getInt("Coins"), before + timer->CoinRewarded);
    EXPECT_EQ(h.store().getInt("Coinpoints"), timer->CoinRewarded);
    EXPECT_EQ(text(h, "Cointext"), std::to_string(before + timer->CoinRewarded));
    EXPECT_FALSE(active(h, "GetCoinButton"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, RealLevel, ::testing::Values(RealScene{"level1.json", 1}, RealScene{"level5.json", 5}),
                         [](const auto& tc) { return std::string("scene") + std::to_string(tc.param.index); });

// The time-up screen over a rider left standing: the standing rider's reset ("RESETTING...") and
// the start hint would otherwise come up through the game-over panel.
class RealTimeUp : public RealLevel {};

TEST_P(RealTimeUp, TheGameOverScreenShowsNoResetAndNoStartHint) {
    // The chase camera takes over after the fly-in; from then on a standing rider is reset.
    for (int i = 0; i < 60 * 30 && !h.obj("KameraPoscigowa")->activeInHierarchy(); ++i) h.frame();
    ASSERT_TRUE(h.obj("KameraPoscigowa")->activeInHierarchy());
    timer->Minutes = timer->Minutesup = 0;
    timer->Seconds = 2;
    for (int i = 0; i < 60 * 4 && !active(h, "GameOverPanel"); ++i) h.frame();
    ASSERT_TRUE(active(h, "GameOverPanel"));
    int overFrames = 0;
    for (int i = 0; i < 60 * 10 && active(h, "GameOverPanel"); ++i, ++overFrames) {
        h.frame();
        ASSERT_FALSE(h.obj("amage")->activeInHierarchy()) << overFrames << " frames after time-up";
        ASSERT_FALSE(h.obj("starterek")->activeInHierarchy()) << overFrames << " frames after time-up";
    }
    // Long enough for a standing rider's reset to have come up twice.
    EXPECT_GE(overFrames, 60 * 10);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RealTimeUp, ::testing::Values(RealScene{"level1.json", 1}),
                         [](const auto&) { return std::string("level1"); });

class RealCity : public RealLevel {};

TEST_P(RealCity, ATrackRiddenToItsWinAddsToTheLifetimeDistance) {
    auto* tracker = h.engine().findWithTag("Player")->getComponent<game::WaypointProgressTracker>();
    ASSERT_NE(tracker, nullptr);
    tracker->postep = 0.4f;  // the track's kilometres as the tracker counts them
    h.frame(10);
    EXPECT_FLOAT_EQ(h.store().getFloat("przejechaneflofull"), 1.5f);  // nothing before the ride ends
    setActive(h, "WinPanel", true);
    h.frame(10);
    EXPECT_FLOAT_EQ(h.store().getFloat("przejechaneflofull"), 1.9f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RealCity, ::testing::Values(RealScene{"level5.json", 5}), [](const auto&) { return std::string("city"); });

}  // namespace
