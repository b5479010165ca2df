#include "progress/keys.h"

#include "platform/store/settings_store.h"

namespace progress {

const KeyInfo* findKey(std::string_view name) {
    for (const KeyInfo& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string gateKey(int gate) { return std::string(key::BlokadaOtwarta) + std::to_string(gate); }

void addCoins(engine::SettingsStore& s, int amount) {
    s.setInt(key::Coins, s.getInt(key::Coins, 0) + amount);
    s.setInt(key::Coinpoints, s.getInt(key::Coinpoints, 0) + amount);
}

bool payCoins(engine::SettingsStore& s, int balance, int price) {
    if (balance < price) return false;
    s.setInt(key::Coins, s.getInt(key::Coins, 0) - price);
    return true;
}

engine::SettingsStore::Merge saveMergeRule(std::string_view name) {
    using M = engine::SettingsStore::Merge;
    for (std::string_view k : {key::Coins, key::Coinpoints, key::LiczbaBoostow, key::kalorie, key::przejechaneflofull})
        if (name == k) return M::Add;
    for (std::string_view k : {key::TopSpeed, key::Traction, key::Goatunlocked, key::Level2, key::Level3, key::Level4,
                               key::Level5, key::FirstTime})
        if (name == k) return M::Higher;
    if (name.starts_with(key::BlokadaOtwarta)) return M::Higher;
    return M::Replace;
}

void applyFirstRun(engine::SettingsStore& s) {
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
