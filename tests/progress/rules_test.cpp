// The menu's first-run and per-visit rules and the coin rules, on the store.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "platform/core/settings_store.h"
#include "progress/keys.h"

using engine::SettingsStore;
namespace key = progress::key;

namespace {
// Runs the two steps in the menu's order. The first acts only while FirstTime is zero, the second
// on every call.
void menuStart(SettingsStore& s) {
    progress::applyFirstRun(s);
    progress::applyMenuVisitResets(s);
}
// An entry that is not an int is shown as -9999 instead of being left out, so a value stored with
// the wrong type still breaks the comparison.
std::map<std::string, int> ints(const SettingsStore& s) {
    std::map<std::string, int> out;
    for (const auto& it : s.items()) out[it.key] = it.type == SettingsStore::Type::Int ? it.i : -9999;
    return out;
}
}  // namespace

TEST(ProgressRules, FreshInstallFirstMenuStartWritesExactlyTheFirstRunValues) {
    SettingsStore s;
    menuStart(s);
    // The whole map is compared, so an extra key fails the test just as a missing one does.
    EXPECT_EQ(ints(s),
              (std::map<std::string, int>{
                  {"TopSpeed", 76}, {"Traction", 1}, {"FirstTime", 1}, {"Licznikdoreklamy", 0}, {"ExtraReset", 0}, {"FreeTime", 0}}));
    // Keys the first start did not write must read as zero through both getters.
    for (const auto& k : progress::kKeys) {
        if (ints(s).count(std::string(k.name))) continue;
        EXPECT_EQ(s.getInt(k.name), 0) << k.name;
        EXPECT_EQ(s.getFloat(k.name), 0.0f) << k.name;
    }
}

TEST(ProgressRules, AnyNonZeroFirstTimeSkipsTheFirstRunStep) {
    // Negative values and INT_MIN are included because the rule is "not zero", not "greater than
    // zero".
    for (int firstTime : {1, 2, -1, 35, INT_MIN}) {
        SettingsStore s;
        s.setInt(key::FirstTime, firstTime);
        s.setInt(key::TopSpeed, 82);
        progress::applyFirstRun(s);
        EXPECT_EQ(s.getInt(key::FirstTime), firstTime);
        EXPECT_EQ(s.getInt(key::TopSpeed), 82) << firstTime;
        // The first-run step would have written 1 here, so 0 shows that it was skipped as a whole.
        EXPECT_EQ(s.getInt(key::Traction), 0) << firstTime;
    }
}

TEST(ProgressRules, EveryMenuStartTakesBackExtraResetsFreeTimeAndTheAdCounter) {
    SettingsStore s;
    menuStart(s);
    s.setInt(key::Coins, 300);
    s.setInt(key::TopSpeed, 82);
    s.setInt(key::ExtraReset, 2);
    s.setInt(key::FreeTime, 30);
    s.setInt(key::Licznikdoreklamy, 4);
    // FirstTime is already 1 from the first start, so this call only resets the per-visit values;
    // otherwise TopSpeed would fall from 82 back to 76.
    menuStart(s);
    EXPECT_EQ(s.getInt(key::ExtraReset), 0);
    EXPECT_EQ(s.getInt(key::FreeTime), 0);
    EXPECT_EQ(s.getInt(key::Licznikdoreklamy), 0);
    EXPECT_EQ(s.getInt(key::Coins), 300);
    EXPECT_EQ(s.getInt(key::TopSpeed), 82) << "an upgrade survives the next menu start";
}

TEST(ProgressRules, CoinGainsRaiseBothKeysAndSpendingOnlyTheBalance) {
    // The last case starts in debt: -5 + 1 must give -4, with no clamp at zero.
    const struct { int coins, points, gain; } gains[] = {{0, 0, 10}, {25, 400, 150}, {-5, 7, 1}};
    for (const auto& g : gains) {
        SettingsStore s;
        s.setInt(key::Coins, g.coins);
        s.setInt(key::Coinpoints, g.points);
        progress::addCoins(s, g.gain);
        EXPECT_EQ(s.getInt(key::Coins), g.coins + g.gain);
        EXPECT_EQ(s.getInt(key::Coinpoints), g.points + g.gain);
    }

    SettingsStore s;
    s.setInt(key::Coins, 100);
    s.setInt(key::Coinpoints, 500);
    (void)s.takeChanges();
    EXPECT_FALSE(progress::payCoins(s, 101)) << "the balance is below the price";
    // takeChanges above emptied the list of pending changes, so anything reported here could only
    // come from the refused payment.
    EXPECT_FALSE(s.hasChanges()) << "a refused payment writes nothing";
    // A price equal to the balance is accepted and leaves exactly 0.
    EXPECT_TRUE(progress::payCoins(s, 100));
    EXPECT_EQ(s.getInt(key::Coins), 0);
    EXPECT_EQ(s.getInt(key::Coinpoints), 500);
    EXPECT_FALSE(progress::payCoins(s, 100)) << "a second payment sees the balance the first one left";
    EXPECT_EQ(s.getInt(key::Coins), 0);
}

// Counters near the ends of the int range stay there instead of wrapping to the other end.
TEST(ProgressRules, CountersSaturateAtTheEndsOfTheIntRange) {
    // The table mixes sums that clamp with sums that only come close: INT_MAX - 79 + 79 reaches
    // the limit exactly, INT_MAX + INT_MIN is a plain -1, and 40 - 50 stays -10 because a counter
    // may go below zero.
    const struct {
        int stored, amount, expected;
    } sums[] = {{INT_MAX - 10, 79, INT_MAX}, {INT_MAX, 1, INT_MAX},       {INT_MAX - 79, 79, INT_MAX}, {INT_MIN + 5, -10, INT_MIN},
                {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {INT_MAX, INT_MIN, -1},      {40, -50, -10}};
    for (const auto& c : sums) {
        EXPECT_EQ(progress::saturatingAdd(c.stored, c.amount), c.expected) << c.stored << " + " << c.amount;
        SettingsStore s;
        s.setInt(key::LiczbaBoostow, c.stored);
        // The returned value must be the one stored, after clamping.
        EXPECT_EQ(progress::addToCounter(s, key::LiczbaBoostow, c.amount), c.expected);
        EXPECT_EQ(s.getInt(key::LiczbaBoostow), c.expected);
    }

    // A level won with a balance near the limit: both coin keys stop at the top.
    SettingsStore s;
    s.setInt(key::Coins, 2147483600);
    s.setInt(key::Coinpoints, INT_MAX - 1);
    // 2147483600 + 117 is 70 above INT_MAX, and the other key is only 1 short of it, so both
    // clamp.
    progress::addCoins(s, 117);
    EXPECT_EQ(s.getInt(key::Coins), INT_MAX);
    EXPECT_EQ(s.getInt(key::Coinpoints), INT_MAX);
    // A negative price from scene data pays out; it saturates like any gain.
    EXPECT_TRUE(progress::payCoins(s, -5));
    EXPECT_EQ(s.getInt(key::Coins), INT_MAX);
    s.setInt(key::Coins, 0);
    // INT_MIN has no positive counterpart in an int, so negating the price would overflow. The
    // true gain is one more than INT_MAX and ends at the limit even from a balance of 0.
    EXPECT_TRUE(progress::payCoins(s, INT_MIN));
    EXPECT_EQ(s.getInt(key::Coins), INT_MAX);
}
