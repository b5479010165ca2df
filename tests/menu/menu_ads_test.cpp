// The menu's ad buttons: the counter conditions, the rewarded payout before the video ends,
// the not-cached paths and the listeners' log lines.
#include <gtest/gtest.h>

#include "menu/menu_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/services/ads_client.h"
#include "platform/services/house_ads.h"

using namespace menutest;

namespace {

// The tag comes from the same configuration data as the ads, so the expected log lines follow a
// change of tag.
std::string tag() { return "[" + engine::loadServicesConfig(testkit::dataDir()).ads.logTag + "]"; }

// The tests need the concrete type for showing() and config(). The cast has no run-time check and
// relies on the engine's ads client being the house ads.
engine::HouseAds& ads(testkit::Harness& h) { return static_cast<engine::HouseAds&>(engine::adsClient(h.engine())); }

// A menu whose house ads have had time to load.
void loadedMenu(testkit::Harness& h) {
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    // The extra 0.1 seconds carries the clock past the configured load delay, so both kinds of ad
    // are ready whatever that delay is set to.
    h.seconds(engine::loadServicesConfig(testkit::dataDir()).ads.loadDelaySeconds + 0.1);
    ASSERT_TRUE(ads(h).isInterstitialLoaded());
    ASSERT_TRUE(ads(h).isRewardedVideoLoaded());
}

// One row: the stored counter, the menu handler to call and whether an interstitial must then be
// showing.
struct CounterCase {
    int counter;
    const char* handler;
    bool shows;
};

}  // namespace

class AdCounterCases : public ::testing::TestWithParam<CounterCase> {};

// The two handlers answer to different counts: ShowDefaultAd shows at 2 and at 5 but not at 0 or
// 1, while ShowDefaultAdQuit shows at 1 but not at 0 or 2. Neither changes the counter.
TEST_P(AdCounterCases, InterstitialFollowsTheCounter) {
    const CounterCase c = GetParam();
    testkit::Harness h;
    loadedMenu(h);
    // Written after the menu has started, so that nothing done at its start can replace the value
    // under test.
    h.store().setInt("Licznikdoreklamy", c.counter);
    call(h, c.handler);
    EXPECT_EQ(ads(h).showing() == engine::HouseAds::Showing::Interstitial, c.shows);
    EXPECT_EQ(h.store().getInt("Licznikdoreklamy"), c.counter);
}

// The name generator joins handler and counter, as in ShowDefaultAd_5. GoogleTest needs these
// names to be unique, so a new row must not repeat a pair.
INSTANTIATE_TEST_SUITE_P(Counter, AdCounterCases,
                         ::testing::Values(CounterCase{0, "ShowDefaultAd", false}, CounterCase{0, "ShowDefaultAdQuit", false},
                                           CounterCase{1, "ShowDefaultAd", false}, CounterCase{1, "ShowDefaultAdQuit", true},
                                           CounterCase{2, "ShowDefaultAd", true}, CounterCase{2, "ShowDefaultAdQuit", false},
                                           CounterCase{5, "ShowDefaultAd", true}),
                         [](const auto& i) { return std::string(i.param.handler) + "_" + std::to_string(i.param.counter); });

// The handler itself pays, as soon as the video is on screen: Coins and Coinpoints both rise by
// kReward before the reward event is logged. A listener that paid as well would double the amount,
// which the last check rules out.
TEST(RewardedAd, PaysWhenTheVideoStartsAndHidesTheButton) {
    testkit::Harness h;
    loadedMenu(h);
    h.store().setInt("Coins", 10);
    h.store().setInt("Coinpoints", 70);
    testkit::LogCapture log;
    call(h, "WatchRewardedAd");
    EXPECT_EQ(ads(h).showing(), engine::HouseAds::Showing::Rewarded);
    EXPECT_EQ(h.store().getInt("Coins"), 10 + kReward);
    EXPECT_EQ(h.store().getInt("Coinpoints"), 70 + kReward);
    EXPECT_FALSE(active(h, "GetCoins"));
    EXPECT_TRUE(log.contains(tag() + " Reward video ad has shown successful."));
    EXPECT_FALSE(log.contains("give rewards"));
    const auto& cfg = ads(h).config();
    // The wait covers the video and the time it lingers afterwards, both read from the
    // configuration, because the closing line is expected as well as the reward line.
    h.seconds(cfg.rewardedSeconds + cfg.rewardedLingerSeconds + 0.1);
    EXPECT_TRUE(log.contains(tag() + " Reward video ad reward, give rewards to the player."));
    EXPECT_TRUE(log.contains(tag() + " Reward video ad has been closed."));
    EXPECT_EQ(h.store().getInt("Coins"), 10 + kReward) << "the listeners pay nothing";
}

// A single frame passes after the load, so neither ad has had its loading delay.
TEST(RewardedAd, NotCachedLogsOnlyAndKeepsTheButton) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    h.store().setInt("Coins", 10);
    testkit::LogCapture log;
    call(h, "WatchRewardedAd");
    // A counter of 2 meets ShowDefaultAd's condition, so the uncached ad is what stops it here and
    // the second log line must appear.
    h.store().setInt("Licznikdoreklamy", 2);
    call(h, "ShowDefaultAd");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{tag() + " Reward video ad has not been cached.", tag() + " Interstitial ad has not been cached."}));
    EXPECT_EQ(h.store().getInt("Coins"), 10);
    EXPECT_TRUE(active(h, "GetCoins"));
}

// No coins are stored beforehand, so both totals equal kReward exactly. The ads have had no time
// to load either, which shows that this path doesn't depend on them.
TEST(RewardedAd, FRewardPaysWithoutAnAd) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "F_Reward");
    EXPECT_EQ(h.store().getInt("Coins"), kReward);
    EXPECT_EQ(h.store().getInt("Coinpoints"), kReward);
    EXPECT_FALSE(active(h, "GetCoins"));
    EXPECT_EQ(ads(h).showing(), engine::HouseAds::Showing::None);
}

namespace {
// One row: which of the two listeners to call, the event number to pass and the text expected
// after the general line.
struct ListenerCase {
    bool interstitial;
    int event;
    const char* second;  // nullptr: only the first line
};
}  // namespace

class ListenerCases : public ::testing::TestWithParam<ListenerCase> {};

// The listeners are static and get their tag as an argument, so no scene or harness is needed.
TEST_P(ListenerCases, WritesTheEventLines) {
    const ListenerCase c = GetParam();
    // The error event carries code 3 and the text "timeout"; the other events carry 0 and an empty
    // text.
    const engine::AdError err{c.event == engine::AdEventError ? 3 : 0, c.event == engine::AdEventError ? "timeout" : ""};
    testkit::LogCapture log;
    if (c.interstitial) game::MenuGlowne::InterstitialAdDelegate("[T]", c.event, err);
    else game::MenuGlowne::RewardVideoDelegate("[T]", c.event, err);
    // The first entry names the listener and the event and has the error text after a line break,
    // even when there is no error. It counts as one log entry, not two.
    std::vector<std::string> expected{std::string("[T] ") + (c.interstitial ? "InterstitialAdDelegate:" : "RewardVideoDelegate:") +
                                      engine::adEventName(c.event) + "\n" + err.text()};
    // The error text is added a second time for the error event, directly after the trailing ", "
    // of the row's string.
    if (c.second) expected.push_back(std::string("[T] ") + c.second + (c.event == engine::AdEventError ? err.text() : ""));
    EXPECT_EQ(log.lines(), expected);
}

// Event 2001 adds a second line for the rewarded listener but not for the interstitial one, and
// the unknown event 7 still writes the general line. The strings are compared whole, so their
// spelling must match the listeners' output letter for letter.
INSTANTIATE_TEST_SUITE_P(Events, ListenerCases,
                         ::testing::Values(ListenerCase{true, -1, "Interstital ad error, "},
                                           ListenerCase{true, 1001, "Interstital ad has been shown."},
                                           ListenerCase{true, 1002, "Interstital ad has been closed."}, ListenerCase{true, 2001, nullptr},
                                           ListenerCase{false, -1, "Reward video ad error, "},
                                           ListenerCase{false, 1001, "Reward video ad has shown successful."},
                                           ListenerCase{false, 1002, "Reward video ad has been closed."},
                                           ListenerCase{false, 2001, "Reward video ad reward, give rewards to the player."},
                                           ListenerCase{false, 7, nullptr}));
