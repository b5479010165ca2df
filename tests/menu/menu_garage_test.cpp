// Every purchase at exactly its price and one coin below, and the goat-browsing rules.
#include <gtest/gtest.h>

#include <climits>

#include "menu/menu_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/settings_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"

using namespace menutest;

namespace {

// One row of the price table. The handler is called by name, and the other members say what the
// store, the screen and the sound should show afterwards.
struct Purchase {
    const char* handler;
    int price;
    const char* key;
    // Holds for a store with no earlier purchases. TopSpeed, for example, is set to 76 by the
    // menu's first start and to 82 by the upgrade.
    int written;           // the key's value after a successful purchase
    const char* feedback;  // the message a short balance shows
    bool soundOnSuccess;
};

// The 150 for UnlockCar is written out because the fixture sets no field for that price. It is
// also the one row without a sound on success. Rows for counted goods, such as the 3 of
// LiczbaBoostow, give the total after one purchase from zero.
const Purchase kPurchases[] = {
    {"SelectKask", kHelmet, "Helmet", 2, "Notenoughcoin3", true},  // the preview is stepped to 2 first
    {"SelectBodys", kBody, "Body", 1, "Notenoughcoin3", true},     // ... and the body to 1
    {"MaxSpeedUpgrade", kTopSpeed, "TopSpeed", 82, "Notenoughcoin3", true},
    {"TractionUpgrade", kTraction, "Traction", 3, "Notenoughcoin3", true},
    {"BuyEnergy", kEnergy, "LiczbaBoostow", 3, "Notenoughcoin3", true},
    {"FreetimeStart", kFreeTimeCost, "FreeTime", kFreeTime, "Notenoughcoin", true},
    {"ExtraResetStart", kExtraResetCost, "ExtraReset", kExtraResetAdd, "Notenoughcoin", true},
    {"UnlockCar", 150, "Goatunlocked", 1, "Notenoughcoin", false},
    {"Level2start", kLevel2, "Level2", 2, "Notenoughcoin2", true},
    {"Level3start", kLevel3, "Level3", 2, "Notenoughcoin2", true},
    {"Level4start", kLevel4, "Level4", 2, "Notenoughcoin2", true},
    {"Level5start", kLevel5, "Level5", 2, "Notenoughcoin2", true},
};

struct Case {
    Purchase p;
    bool enough;
};

// Doubles the table: twelve rows become 24 cases, each purchase once with the exact price and once
// with a coin too few.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (const Purchase& p : kPurchases) {
        out.push_back({p, true});
        out.push_back({p, false});
    }
    return out;
}

}  // namespace

class PurchaseCases : public ::testing::TestWithParam<Case> {};

TEST_P(PurchaseCases, PaysOnlyWhenTheBalanceCovers) {
    const auto [p, enough] = GetParam();
    // For the helmet at 30 this gives 30 or 29, the two balances on either side of the limit.
    const int balance = enough ? p.price : p.price - 1;
    testkit::Harness h;
    h.store().setInt("Coins", balance);
    // A value other than zero, and unlike the balances, so that a purchase which wrongly took from
    // or overwrote the lifetime total would show.
    h.store().setInt("Coinpoints", 500);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    // Two helmet steps and one body step put the preview on helmet 2 and body 1, the values that
    // SelectKask and SelectBodys are expected to store. The expected values of the other rows
    // don't depend on these steps, so one sequence serves the whole table.
    call(h, "NastepnyKask");
    call(h, "NastepnyKask");
    call(h, "NastepnyBody");
    // Read after the first frame, because the menu's start writes some of these keys itself. A
    // refused TopSpeed upgrade must leave 76, not 0.
    const int keyBefore = h.store().getInt(p.key);
    call(h, p.handler);

    auto* sound = h.comp<engine::AudioSource>("Menu");
    EXPECT_EQ(h.store().getInt("Coinpoints"), 500) << "spending never touches the lifetime total";
    if (enough) {
        EXPECT_EQ(h.store().getInt("Coins"), 0);
        EXPECT_EQ(h.store().getInt(p.key), p.written);
        EXPECT_FALSE(active(h, p.feedback));
        EXPECT_EQ(sound->oneShotCount("bought"), p.soundOnSuccess ? 1 : 0);
        EXPECT_EQ(sound->oneShotCount("notenough"), 0);
    } else {
        EXPECT_EQ(h.store().getInt("Coins"), balance);
        EXPECT_EQ(h.store().getInt(p.key), keyBefore);
        EXPECT_TRUE(active(h, p.feedback));
        EXPECT_EQ(sound->oneShotCount("notenough"), 1);
        EXPECT_EQ(sound->oneShotCount("bought"), 0);
        ASSERT_FALSE(sound->oneShots().empty());
        EXPECT_FLOAT_EQ(sound->oneShots().back().volumeScale, 0.7f);
        // Just past the 2 seconds, so a message that stayed noticeably longer would still be found
        // active.
        h.seconds(2.1);
        EXPECT_FALSE(active(h, p.feedback)) << "the message shows for 2 s";
    }
}

// gtest accepts just letters, digits and underscores in these names and needs them to be unique.
// The handler plus the suffix gives names such as BuyEnergy_OneBelow.
INSTANTIATE_TEST_SUITE_P(Handlers, PurchaseCases, ::testing::ValuesIn(cases()),
                         [](const auto& tc) { return std::string(tc.param.p.handler) + (tc.param.enough ? "_AtPrice" : "_OneBelow"); });

class DoublePress : public ::testing::TestWithParam<Purchase> {};

// Two presses reach the handler within one frame, before the menu's copy of the balance is
// refreshed: money for one buys once, and the second press is told there is not enough.
TEST_P(DoublePress, WithinOneFrameBuysOnceAndNeverOverdraws) {
    const Purchase p = GetParam();
    testkit::Harness h;
    h.store().setInt("Coins", p.price);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "NastepnyKask");
    call(h, "NastepnyKask");
    call(h, "NastepnyBody");
    call(h, p.handler);
    // No frame may run between the two presses. One would refresh the menu's copy of the balance,
    // and the test would no longer show that the handler copes with a stale copy.
    call(h, p.handler);

    auto* sound = h.comp<engine::AudioSource>("Menu");
    EXPECT_EQ(h.store().getInt("Coins"), 0);
    // For counted goods a second sale would show here as well as in the coins: LiczbaBoostow would
    // be 6 instead of 3.
    EXPECT_EQ(h.store().getInt(p.key), p.written) << "bought once";
    EXPECT_EQ(sound->oneShotCount("bought"), p.soundOnSuccess ? 1 : 0);
    // The refusal sounds for UnlockCar too, although its success is silent.
    EXPECT_EQ(sound->oneShotCount("notenough"), 1);
    EXPECT_TRUE(active(h, p.feedback));
}

INSTANTIATE_TEST_SUITE_P(Handlers, DoublePress, ::testing::ValuesIn(kPurchases),
                         [](const auto& tc) { return std::string(tc.param.handler); });

// Drinks, extra resets and rewarded coins near the top of the int range stay at the top.
TEST(Garage, GainsNearTheLimitSaturate) {
    // Starts 20 coins and one drink below the limit. The purchase of 50 is easily covered, and
    // adding 3 drinks to INT_MAX - 1 would overflow without the clamp.
    testkit::Harness h;
    h.store().setInt("Coins", INT_MAX - 20);
    h.store().setInt("Coinpoints", INT_MAX - 20);
    h.store().setInt("LiczbaBoostow", INT_MAX - 1);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "BuyEnergy");
    EXPECT_EQ(h.store().getInt("LiczbaBoostow"), INT_MAX);
    EXPECT_EQ(h.comp<engine::Text>("Puszki")->text(), std::to_string(INT_MAX));
    // Set after loading, because the menu's start puts ExtraReset back to 0. The handler has to
    // build on this stored value, where adding 2 would pass the limit by one.
    h.store().setInt("ExtraReset", INT_MAX - 1);
    call(h, "ExtraResetStart");
    EXPECT_EQ(h.store().getInt("ExtraReset"), INT_MAX);
    // The two purchases have taken 83 coins, so the balance is raised again: the reward of 50 must
    // meet the limit. Coinpoints needs no such step, since spending left it at INT_MAX - 20.
    h.store().setInt("Coins", INT_MAX - 20);
    call(h, "F_Reward");
    EXPECT_EQ(h.store().getInt("Coins"), INT_MAX);
    EXPECT_EQ(h.store().getInt("Coinpoints"), INT_MAX);
}

TEST(Garage, SuccessfulBuysHideTheirOffersAndUpdateTheLabels) {
    testkit::Harness h;
    h.store().setInt("Coins", 1000);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "SelectKask");
    EXPECT_FALSE(active(h, "SelectHelmet"));
    // The offer belongs to the helmet on show. Buying that helmet hides it, and stepping to the
    // next one brings it back.
    call(h, "NastepnyKask");
    EXPECT_TRUE(active(h, "SelectHelmet"));
    call(h, "ExtraResetStart");
    EXPECT_FALSE(active(h, "ResetBuy"));
    EXPECT_TRUE(active(h, "ResetuySold"));
    EXPECT_EQ(h.comp<engine::Text>("ResetText")->text(), std::to_string(kExtraResetAdd));
    call(h, "FreetimeStart");
    h.frame();
    // The handler still sells when called directly, even though the first purchase should have
    // hidden its button. The coin total at the end therefore counts this price twice, while the
    // stored time stays at 30 and doesn't grow to 60.
    call(h, "FreetimeStart");
    EXPECT_EQ(h.store().getInt("FreeTime"), kFreeTime) << "free time is replaced, never added";
    EXPECT_FALSE(active(h, "TimeBuy"));
    EXPECT_TRUE(active(h, "TimeBuySold"));
    for (int i = 0; i < 3; ++i) {
        h.frame();
        call(h, "BuyEnergy");
        // Read straight after the call, so the handler itself must update the label: 3, then 6,
        // then 9.
        EXPECT_EQ(h.comp<engine::Text>("Puszki")->text(), std::to_string(3 * (i + 1)));
    }
    EXPECT_EQ(h.store().getInt("LiczbaBoostow"), 9);
    // 1000 - 30 - 33 - 82 - 150 leaves 705 coins.
    EXPECT_EQ(h.store().getInt("Coins"), 1000 - kHelmet - kExtraResetCost - 2 * kFreeTimeCost - 3 * kEnergy);
}

TEST(Garage, BrowsingStaysWithinTheListsAndWritesNothing) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    // Eight presses are more than either list has entries, six helmets and four bodies. The
    // indices must stop at 5 and 3 and not wrap round to the start.
    for (int i = 0; i < 8; ++i) call(h, "NastepnyKask");
    for (int i = 0; i < 8; ++i) call(h, "NastepnyBody");
    EXPECT_EQ(menuOf(h)->teksurakask, 5);
    EXPECT_EQ(menuOf(h)->teksturabody, 3);
    // The new texture is checked after a frame, while the indices above change within the press
    // itself.
    h.frame();
    EXPECT_EQ(h.comp<engine::SkinnedMeshRenderer>("Rider")->materials()[1].mainTexture.name, "helmet5");
    for (int i = 0; i < 8; ++i) call(h, "PoprzedniBody");
    EXPECT_EQ(menuOf(h)->teksturabody, 0);
    // The preview still stands on helmet 5, so browsing that stored its index would give 5 here.
    EXPECT_EQ(h.store().getInt("Helmet"), 0);
    EXPECT_EQ(h.store().getInt("Body"), 0);
}

TEST(Garage, UpgradeOffersHideFromTheStoredThresholds) {
    // The offers vanish at a top speed of 80 and a traction of 2. The rows take the last value
    // below each limit, the limit itself, and the values a purchase writes.
    for (const auto& [top, traction, topShown, tractionShown] :
         std::vector<std::tuple<int, int, bool, bool>>{{79, 1, true, true}, {80, 2, false, false}, {82, 3, false, false}}) {
        testkit::Harness h;
        // Marks the store as already started once. Without it the menu's first run would write 76
        // and 1 over the two values under test.
        h.store().setInt("FirstTime", 1);
        h.store().setInt("TopSpeed", top);
        h.store().setInt("Traction", traction);
        ASSERT_TRUE(h.load(menuScene()));
        h.frame();
        EXPECT_EQ(active(h, "TopSpeedUp"), topShown) << top;
        EXPECT_EQ(active(h, "TractionUp"), tractionShown) << traction;
    }
}

// ---- vehicles ------------------------------------------------------------------------------

TEST(GoatBrowsing, LockedGoatIsShownButNeverStored) {
    testkit::Harness h;
    // Vehicles count from 0, so the stored 1 is Pojazd2 and the goat is index 2, Pojazd3. One step
    // forward from here reaches it.
    h.store().setInt("NumerPojazdu", 1);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "NastepnyPojazd");
    h.frame();
    // The menu's own index and the stored one part here on purpose: the goat is on show, while the
    // store keeps the last vehicle the player may use.
    EXPECT_EQ(menuOf(h)->NumerPojazdu, 2);
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 1);
    EXPECT_TRUE(active(h, "UnlockButton"));
    EXPECT_TRUE(active(h, "Pojazd3"));
    EXPECT_FALSE(active(h, "Pojazd2"));
    call(h, "NastepnyPojazd");  // already at the end
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 1);
    call(h, "PoprzedniPojazd");
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 1);
    EXPECT_FALSE(active(h, "UnlockButton"));
    call(h, "PoprzedniPojazd");
    // The press before this one already reached 0, so this one must stay there and not go to -1.
    call(h, "PoprzedniPojazd");
    EXPECT_EQ(menuOf(h)->NumerPojazdu, 0);
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 0);
}

TEST(GoatBrowsing, BuyingTheGoatChoosesIt) {
    testkit::Harness h;
    h.store().setInt("NumerPojazdu", 1);
    h.store().setInt("Coins", 150);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "NastepnyPojazd");
    // The purchase itself has to store vehicle 2. No further browsing step follows that could do
    // it.
    call(h, "UnlockCar");
    EXPECT_EQ(h.store().getInt("Goatunlocked"), 1);
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 2);
    EXPECT_EQ(h.store().getInt("Coins"), 0);
    EXPECT_FALSE(active(h, "UnlockButton"));
}

TEST(GoatBrowsing, UnlockedGoatIsStoredAndOffersNothing) {
    testkit::Harness h;
    h.store().setInt("NumerPojazdu", 1);
    h.store().setInt("Goatunlocked", 1);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "NastepnyPojazd");
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 2);
    EXPECT_FALSE(active(h, "UnlockButton"));
    // Changes the store behind the menu, which still stands on index 2. The next press can't move
    // any further, so a stored 2 afterwards proves that it writes even at the end of the list.
    h.store().setInt("NumerPojazdu", 0);
    call(h, "NastepnyPojazd");  // on the goat already: written again
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 2);
    EXPECT_FALSE(active(h, "UnlockButton"));
}

TEST(GoatBrowsing, AnUnknownUnlockValueLeavesTheButtonAsItWas) {
    for (bool shownBefore : {true, false}) {
        testkit::Harness h;
        h.store().setInt("NumerPojazdu", 1);
        // 0 means locked and 1 unlocked; 2 is neither, so no rule for the button applies.
        h.store().setInt("Goatunlocked", 2);
        ASSERT_TRUE(h.load(menuScene()));
        h.frame();
        // Set by hand after the first frame, once shown and once hidden. Trying just one state
        // couldn't tell "left alone" from "always shown" or "always hidden".
        h.obj("UnlockButton")->setActive(shownBefore);
        call(h, "NastepnyPojazd");
        EXPECT_EQ(active(h, "UnlockButton"), shownBefore);
        // An unknown value doesn't count as unlocked, so the goat is still not stored.
        EXPECT_EQ(h.store().getInt("NumerPojazdu"), 1);
    }
}
