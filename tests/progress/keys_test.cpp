// The key table of the saved progress.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "progress/keys.h"

using progress::KeyType;

TEST(ProgressKeys, TableHoldsEveryKeyOnceWithItsType) {
    std::set<std::string_view> names, floats;
    for (const auto& k : progress::kKeys) {
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate row shows up.
        EXPECT_TRUE(names.insert(k.name).second) << k.name << " twice";
        EXPECT_FALSE(k.meaning.empty()) << k.name;
        if (k.type == KeyType::Float) floats.insert(k.name);
        // Compares addresses, so the look-up has to return the table's own row and not an equal
        // copy. This works because k is a reference into the table.
        EXPECT_EQ(progress::findKey(k.name), &k);
    }
    EXPECT_EQ(names.size(), 32u);
    EXPECT_EQ(floats, (std::set<std::string_view>{"kalorie", "przejechaneflofull", "licznik", "wybortrudnosci"}));
    EXPECT_EQ(progress::findKey("coins"), nullptr) << "keys are case-sensitive";
    EXPECT_EQ(progress::findKey("BlokadaOtwarta"), nullptr) << "only with a gate number";
}

TEST(ProgressKeys, GateKeysAppendThePlainDecimalNumber) {
    for (int gate : {2, 3, 4}) {
        const std::string k = progress::gateKey(gate);
        EXPECT_EQ(k, "BlokadaOtwarta" + std::to_string(gate));
        const progress::KeyInfo* info = progress::findKey(k);
        ASSERT_NE(info, nullptr) << k;
        EXPECT_EQ(info->type, KeyType::Int);
    }
    // gateKey builds the name from the number alone; two digits are appended whole, without
    // padding.
    EXPECT_EQ(progress::gateKey(10), "BlokadaOtwarta10");
}
