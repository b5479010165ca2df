// The developer reset tool, flag by flag, in a scene of its own.
#include <gtest/gtest.h>

#include <map>

#include "harness/harness.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace {

// The lambda writes the flags as the JSON words true and false; std::to_string would give 1 and 0.
std::string scene(bool clear, bool social, bool cash) {
    auto b = [](bool v) { return v ? "true" : "false"; };
    return std::string(R"({"name":"dev","objects":[{"name":"Tool","components":[{"type":"ClearSettingsStore","clear":)") + b(clear) +
           R"(,"social":)" + b(social) + R"(,"cash":)" + b(cash) + "}]}]}";
}

// Takes the integer field of each stored item whatever its type, so a float entry that outlives a
// wipe still shows up as an unexpected key. The map also makes comparisons independent of the
// store's own order.
std::map<std::string, int> ints(const engine::SettingsStore& s) {
    std::map<std::string, int> out;
    for (const auto& it : s.items()) out[it.key] = it.i;
    return out;
}

}  // namespace

// The combined rows fix the order: the wipe comes before the grants, or clear with cash would
// leave nothing instead of Coins at 2000. The grants set values and don't add to them: 55 coins
// become 2000, not 2055.
TEST(ClearSettingsStore, ActsOnItsFlagsWhenTheSceneStarts) {
    const std::map<std::string, int> before{{"Coins", 55}, {"FirstTime", 1}, {"TopSpeed", 82}, {"SocialLevel", 2}};
    const struct {
        bool clear, social, cash;
        std::map<std::string, int> after;
    } cases[] = {
        {false, false, false, before},
        {true, false, false, {}},
        {false, true, false, {{"Coins", 55}, {"FirstTime", 1}, {"TopSpeed", 82}, {"SocialLevel", 35}}},
        {false, false, true, {{"Coins", 2000}, {"FirstTime", 1}, {"TopSpeed", 82}, {"SocialLevel", 2}}},
        {true, true, false, {{"SocialLevel", 35}}},
        {true, false, true, {{"Coins", 2000}}},
        {false, true, true, {{"Coins", 2000}, {"FirstTime", 1}, {"TopSpeed", 82}, {"SocialLevel", 35}}},
        {true, true, true, {{"Coins", 2000}, {"SocialLevel", 35}}},
    };
    for (const auto& c : cases) {
        // All rows share one test, so the trace tells which flags failed. Each row also gets its
        // own harness and is seeded again from the same starting values.
        SCOPED_TRACE(scene(c.clear, c.social, c.cash));
        testkit::Harness h;
        for (const auto& [k, v] : before) h.store().setInt(k, v);
        ASSERT_TRUE(h.load(scene(c.clear, c.social, c.cash)));
        EXPECT_EQ(ints(h.store()), before) << "nothing happens before the scene starts";
        h.frame();
        EXPECT_EQ(ints(h.store()), c.after);
        h.frame(5);
        EXPECT_EQ(ints(h.store()), c.after) << "it acts once";
    }
}

// The wipe takes FirstTime with it, which makes the save count as new: TopSpeed falls from 82 to
// the starting 76, and the stored kalorie must be gone. The 2000 coins were granted after the wipe
// and must survive both calls below.
TEST(ClearSettingsStore, AfterAWipeWithCashTheNextMenuStartRunsTheFirstRunAgain) {
    testkit::Harness h;
    h.store().setInt(progress::key::FirstTime, 1);
    h.store().setInt(progress::key::TopSpeed, 82);
    h.store().setFloat(progress::key::kalorie, 30.5f);
    ASSERT_TRUE(h.loadFile("dev_cash.json"));
    h.frame();
    progress::applyFirstRun(h.store());
    progress::applyMenuVisitResets(h.store());
    EXPECT_EQ(ints(h.store()), (std::map<std::string, int>{{"Coins", 2000},
                                                           {"TopSpeed", 76},
                                                           {"Traction", 1},
                                                           {"FirstTime", 1},
                                                           {"Licznikdoreklamy", 0},
                                                           {"ExtraReset", 0},
                                                           {"FreeTime", 0}}));
}

// One integer and one float are stored first, so the empty result covers both kinds of value.
TEST(ClearSettingsStore, TheWipeSceneLeavesAnEmptyStore) {
    testkit::Harness h;
    h.store().setInt(progress::key::Coins, 9);
    h.store().setFloat(progress::key::przejechaneflofull, 2.0f);
    ASSERT_TRUE(h.loadFile("dev_wipe.json"));
    h.frame();
    EXPECT_TRUE(h.store().items().empty());
}
