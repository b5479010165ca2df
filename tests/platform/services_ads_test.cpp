// The house-ads client: loading after a delay, the events of each kind of ad at their moments,
// and an ad unit missing from the configuration.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/services/ads_client.h"
#include "platform/services/house_ads.h"

namespace {

// Keeps the event codes in the order they arrive, so a test can compare the whole sequence and
// notice extra or repeated events. The error details are dropped.
struct Recorder {
    std::vector<int> events;
    // The callback captures this, so it writes to this very recorder: it must not be moved, and it
    // must be alive whenever an event is sent.
    engine::AdListener listener() {
        return [this](int e, const engine::AdError&) { events.push_back(e); };
    }
};

// Whole and half seconds far enough apart for the tests to stop a tenth before or after each one
// and know which timer has run out.
engine::AdsConfig config() {
    engine::AdsConfig c;
    c.logTag = "Test";
    c.interstitialUnit = "i";
    c.rewardedUnit = "r";
    c.loadDelaySeconds = 1;
    c.interstitialSeconds = 2;
    c.closeButtonDelaySeconds = 0.5;
    c.rewardedSeconds = 3;
    c.rewardedLingerSeconds = 1;
    return c;
}

// The cast is unchecked, so it relies on the engine's client being the house-ads one. The
// configuration goes in here, before a test calls initialize(), because the units and delays it
// holds decide what that call starts.
engine::HouseAds& client(testkit::Harness& h, const engine::AdsConfig& c) {
    auto& ads = static_cast<engine::HouseAds&>(engine::adsClient(h.engine()));
    ads.setConfig(c);
    return ads;
}

}  // namespace

TEST(HouseAds, LoadsAfterTheDelayAndClosesTheInterstitialByItself) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto& ads = client(h, config());
    Recorder rec;
    ads.setInterstitialListener(rec.listener());
    ads.initialize();
    h.seconds(0.9);
    EXPECT_FALSE(ads.isInterstitialLoaded());
    // 0.9 + 0.2 = 1.1 s, just past the load delay of 1 s.
    h.seconds(0.2);
    ASSERT_TRUE(ads.isInterstitialLoaded());
    ads.showInterstitial();
    // No frame has run since the show call, so the opened event is sent from within it.
    EXPECT_EQ(rec.events, std::vector<int>{engine::AdEventOpened});
    EXPECT_TRUE(h.obj("AdCard") != nullptr);
    // Past the 2 s an interstitial stays up; nobody pressed the close button.
    h.seconds(2.1);
    EXPECT_EQ(rec.events, (std::vector<int>{engine::AdEventOpened, engine::AdEventClosed}));
    EXPECT_FALSE(ads.isInterstitialLoaded()) << "the next one loads again";
    // A shown ad is used up. The next one takes the full load delay again, counted from about the
    // moment of closing.
    h.seconds(1.1);
    EXPECT_TRUE(ads.isInterstitialLoaded());
}

TEST(HouseAds, CloseButtonAnswersAfterItsDelay) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto& ads = client(h, config());
    Recorder rec;
    ads.setInterstitialListener(rec.listener());
    ads.initialize();
    h.seconds(1.1);
    ads.showInterstitial();
    h.frame();
    ASSERT_TRUE(h.press("AdCardClose"));
    // The button exists and takes the press, but the card is about a frame old and the button
    // answers only after 0.5 s.
    EXPECT_EQ(ads.showing(), engine::HouseAds::Showing::Interstitial);
    h.release("AdCardClose");
    // Beyond the button's 0.5 s but well short of the 2 s limit, so the closing below can only
    // come from the press.
    h.seconds(0.6);
    ASSERT_TRUE(h.press("AdCardClose"));
    EXPECT_EQ(ads.showing(), engine::HouseAds::Showing::None);
    EXPECT_EQ(rec.events.back(), engine::AdEventClosed);
}

TEST(HouseAds, RewardedVideoRewardsAtTheEndOfTheCountdown) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto& ads = client(h, config());
    Recorder rec;
    ads.setRewardedVideoListener(rec.listener());
    ads.initialize();
    h.seconds(1.1);
    ads.showRewardedVideo();
    // The countdown is 3 s: at 2.9 there is no reward yet, at 3.1 there is. The card then lingers
    // for 1 s, so the closed event falls at about 4 s and is seen at 4.1.
    h.seconds(2.9);
    EXPECT_EQ(rec.events, std::vector<int>{engine::AdEventOpened});
    h.seconds(0.2);
    EXPECT_EQ(rec.events, (std::vector<int>{engine::AdEventOpened, engine::AdEventRewarded}));
    h.seconds(1.0);
    EXPECT_EQ(rec.events.back(), engine::AdEventClosed);
}

TEST(HouseAds, MissingUnitReportsAnErrorInsteadOfLoading) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto c = config();
    c.rewardedUnit.clear();
    auto& ads = client(h, c);
    Recorder rec;
    ads.setRewardedVideoListener(rec.listener());
    ads.initialize();
    h.seconds(1.1);
    EXPECT_FALSE(ads.isRewardedVideoLoaded());
    // The missing unit is reported once while loading. Showing the ad anyway reports it again,
    // with no opened event in between.
    EXPECT_EQ(rec.events, std::vector<int>{engine::AdEventError});
    ads.showRewardedVideo();
    EXPECT_EQ(rec.events, (std::vector<int>{engine::AdEventError, engine::AdEventError}));
    EXPECT_EQ(ads.logTag(), "[Test]");
}

TEST(HouseAds, ConfigurationComesFromTheDataFolder) {
    engine::ServicesConfig c = engine::loadServicesConfig(testkit::dataDir());
    ASSERT_TRUE(c.loaded);
    EXPECT_FALSE(c.ads.logTag.empty());
    EXPECT_FALSE(c.ads.appKey.empty());
    EXPECT_FALSE(c.ads.interstitialUnit.empty());
    EXPECT_FALSE(c.ads.rewardedUnit.empty());
    EXPECT_FALSE(c.games.leaderboardId.empty());
    ASSERT_EQ(c.games.achievements.size(), 4u);
    std::string error;
    engine::ServicesConfig bad;
    // Valid JSON, but the root is an array and not an object.
    EXPECT_FALSE(engine::parseServicesConfig("[1,2]", bad, &error));
    EXPECT_FALSE(error.empty());
}

TEST(HouseAds, AnInitialiseOnDemandLeavesTheFirstOutcomeToTheMenusListeners) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto c = config();
    c.interstitialUnit.clear();
    auto& ads = client(h, c);
    // The missing interstitial unit fails during this start, when no listener is there to hear it.
    ads.initializeOnDemand();
    h.seconds(1.1);
    ASSERT_TRUE(ads.isRewardedVideoLoaded());
    Recorder rec;
    ads.setInterstitialListener(rec.listener());
    // The first regular initialize() after the start on demand goes through the failed load again,
    // now with a listener, and leaves the loaded video alone. Further calls repeat nothing.
    ads.initialize();
    EXPECT_TRUE(ads.isRewardedVideoLoaded()) << "what loaded stays loaded";
    h.seconds(1.1);
    EXPECT_EQ(rec.events, std::vector<int>{engine::AdEventError});
    ads.initialize();
    h.seconds(1.1);
    EXPECT_EQ(rec.events, std::vector<int>{engine::AdEventError}) << "a later visit of the menu hears nothing new";
}

TEST(HouseAds, NothingCountsAsLoadedWhileTheOtherCardIsOnScreen) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto& ads = client(h, config());
    ads.initialize();
    h.seconds(1.1);
    ASSERT_TRUE(ads.isRewardedVideoLoaded());
    ads.showInterstitial();
    EXPECT_FALSE(ads.isRewardedVideoLoaded()) << "a reward button would pay for a video that cannot start";
    h.seconds(2.1);
    EXPECT_TRUE(ads.isRewardedVideoLoaded());
    ads.showRewardedVideo();
    // The interstitial closed at 2 s and its successor needs 1 s, so by now, at 3.2 s, its load
    // delay is over. It still reads as not loaded because the 3 s video is on screen.
    h.seconds(1.1);
    EXPECT_FALSE(ads.isInterstitialLoaded());
}

namespace {
// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
struct BadConfigCase {
    const char* name;
    const char* text;
};
}  // namespace

class BadServicesConfig : public ::testing::TestWithParam<BadConfigCase> {};

TEST_P(BadServicesConfig, IsRefusedWithTheReason) {
    engine::ServicesConfig out;
    std::string error;
    EXPECT_FALSE(engine::parseServicesConfig(GetParam().text, out, &error));
    EXPECT_FALSE(out.loaded);
    EXPECT_FALSE(error.empty());
}

// Every text is well-formed JSON, so it is the value that gets refused: 3000000000 is above the
// largest 32-bit int, 2147483647, and steps must be a whole number of at least one.
INSTANTIATE_TEST_SUITE_P(
    Services, BadServicesConfig,
    ::testing::Values(BadConfigCase{"NegativeDelay", R"({"ads":{"loadDelaySeconds":-1}})"},
                      BadConfigCase{"DelayAsText", R"({"ads":{"rewardedSeconds":"5"}})"},
                      BadConfigCase{"StepsBeyondInt", R"({"gameServices":{"achievements":[{"id":"a","steps":3000000000}]}})"},
                      BadConfigCase{"FractionalSteps", R"({"gameServices":{"achievements":[{"id":"a","steps":2.5}]}})"},
                      BadConfigCase{"ZeroSteps", R"({"gameServices":{"achievements":[{"id":"a","steps":0}]}})"}),
    [](const auto& i) { return std::string(i.param.name); });
