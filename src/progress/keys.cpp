/*
 * Holds the rules for changing saved progress: how counters grow, coins are paid, first-run values
 * appear and two saves merge. Counter changes pass through saturatingAdd, and the store is read at
 * the moment of each change.
 */
#include "progress/keys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/settings_store.h"

namespace progress {

const KeyInfo* findKey(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string gateKey(int gate) { return std::string(key::BlokadaOtwarta) + std::to_string(gate); }

int saturatingAdd(int a, std::int64_t b) {
    // Clamping b first keeps the 64-bit sum itself from overflowing: 2147483647 + 5 is formed as
    // 2147483652, then held at 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + std::clamp<std::int64_t>(b, INT32_MIN * 2LL, INT32_MAX * 2LL);
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int addToCounter(engine::SettingsStore& s, std::string_view key, int amount) {
    const int v = saturatingAdd(s.getInt(key, 0), amount);
    s.setInt(key, v);
    return v;
}

void addCoins(engine::SettingsStore& s, int amount) {
    addToCounter(s, key::Coins, amount);
    addToCounter(s, key::Coinpoints, amount);
}

bool payCoins(engine::SettingsStore& s, int price) {
    const int balance = s.getInt(key::Coins, 0);
    if (balance < price) return false;
    // Widened before the minus, since the lowest int has no positive counterpart.
    s.setInt(key::Coins, saturatingAdd(balance, -static_cast<std::int64_t>(price)));
    return true;
}

engine::SettingsStore::Merge saveMergeRule(std::string_view name) {
    using M = engine::SettingsStore::Merge;
    for (std::string_view k : {key::Coins, key::Coinpoints, key::LiczbaBoostow, key::kalorie, key::przejechaneflofull})
        if (name == k) return M::Add;
    for (std::string_view k :
         {key::TopSpeed, key::Traction, key::Goatunlocked, key::Level2, key::Level3, key::Level4, key::Level5, key::FirstTime})
        if (name == k) return M::Higher;
    // A prefix test, so "BlokadaOtwarta3" from gateKey(3) matches too.
    if (name.starts_with(key::BlokadaOtwarta)) return M::Higher;
    return M::Replace;
}

void applyFirstRun(engine::SettingsStore& s) {
    // FirstTime is the guard: once it is 1, upgraded values are not reset.
    if (s.getInt(key::FirstTime, 0) == 0) {
        s.setInt(key::TopSpeed, 76);
        s.setInt(key::Traction, 1);
        s.setInt(key::FirstTime, 1);
    }
}

void applyMenuVisitResets(engine::SettingsStore& s) {
    s.setInt(key::Licznikdoreklamy, 0);
    s.setInt(key::ExtraReset, 0);
    s.setInt(key::FreeTime, 0);
}

}  // namespace progress
