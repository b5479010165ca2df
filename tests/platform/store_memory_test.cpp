// The in-memory store: defaults, both value types, erase-all and what it hands to the writer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/settings_store.h"

using engine::SettingsStore;

TEST(StoreMemory, AbsentKeysReadAsTheDefaultAndKeysAreCaseSensitive) {
    SettingsStore s;
    EXPECT_EQ(s.getInt("Coins"), 0);
    EXPECT_EQ(s.getFloat("kalorie"), 0.0f);
    s.setInt("Coins", 120);
    s.setFloat("kalorie", 12.5f);
    EXPECT_EQ(s.getInt("Coins"), 120);
    EXPECT_EQ(s.getInt("coins"), 0);
    EXPECT_EQ(s.getFloat("kalorie"), 12.5f);
    EXPECT_EQ(s.getFloat("Kalorie"), 0.0f);
}

TEST(StoreMemory, EraseAllRemovesEveryKeyAndKeepsResolvedKeysUsable) {
    SettingsStore s;
    const SettingsStore::Key coins = s.key("Coins");
    s.setInt(coins, 5);
    s.setFloat("przejechaneflofull", 3.25f);
    s.eraseAll();
    EXPECT_TRUE(s.items().empty());
    EXPECT_EQ(s.getInt(coins), 0);
    EXPECT_EQ(s.getFloat("przejechaneflofull"), 0.0f);
    s.setInt(coins, 2000);
    EXPECT_EQ(s.getInt("Coins"), 2000);
    ASSERT_EQ(s.items().size(), 1u);
}

TEST(StoreMemory, ChangesHandOnlyWhatWasSetSinceTheLastHandOver) {
    SettingsStore s;
    s.load({{"Coins", SettingsStore::Type::Int, 10, 0}, {"kalorie", SettingsStore::Type::Float, 0, 1.5f}});
    EXPECT_FALSE(s.hasChanges()) << "values loaded from the save are not changes";

    s.setInt("Coins", 10);  // the value it already has
    EXPECT_FALSE(s.hasChanges());
    s.setInt("Coins", 11);
    s.setInt("Coins", 12);
    s.setFloat("kalorie", 2.0f);
    auto c = s.takeChanges();
    EXPECT_FALSE(c.erasedAll);
    ASSERT_EQ(c.upserts.size(), 2u);
    for (const auto& it : c.upserts) {
        if (it.key == "Coins") EXPECT_EQ(it.i, 12);
        else EXPECT_EQ(it.f, 2.0f);
    }
    EXPECT_TRUE(s.takeChanges().empty());

    // An erase-all followed by sets hands over the erase and only the keys set after it.
    s.setInt("Helmet", 3);
    s.eraseAll();
    s.setInt("Coins", 2000);
    c = s.takeChanges();
    EXPECT_TRUE(c.erasedAll);
    ASSERT_EQ(c.upserts.size(), 1u);
    EXPECT_EQ(c.upserts[0].key, "Coins");
    EXPECT_EQ(c.upserts[0].i, 2000);
}

// A save edited from outside can hold a float under a key the game reads as an int.
TEST(StoreMemory, FloatReadAsIntStaysDefined) {
    struct Case {
        float stored;
        int expected;
    };
    const Case cases[] = {
        {3.7f, 3}, {-3.7f, -3}, {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::numeric_limits<float>::infinity(), INT_MAX}, {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        SettingsStore s;
        s.setFloat("Coins", c.stored);
        EXPECT_EQ(s.getInt("Coins"), c.expected) << c.stored;
        EXPECT_EQ(s.getInt(s.key("Coins")), c.expected) << c.stored;
    }
}
