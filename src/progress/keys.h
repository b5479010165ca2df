#pragma once
// Every key of the saved progress, with its type and meaning. Readers and writers use these
// names; the table serves the report, the checks and the tools.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/settings_store.h"

namespace progress {

enum class KeyType { Int, Float };

struct KeyInfo {
    std::string_view name;
    KeyType type;
    std::string_view meaning;
};

namespace key {
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Coinpoints = "Coinpoints";
inline constexpr std::string_view Helmet = "Helmet";
inline constexpr std::string_view Body = "Body";
inline constexpr std::string_view NumerPojazdu = "NumerPojazdu";
inline constexpr std::string_view Goatunlocked = "Goatunlocked";
inline constexpr std::string_view TopSpeed = "TopSpeed";
inline constexpr std::string_view Traction = "Traction";
inline constexpr std::string_view LiczbaBoostow = "LiczbaBoostow";
inline constexpr std::string_view ExtraReset = "ExtraReset";
inline constexpr std::string_view FreeTime = "FreeTime";
inline constexpr std::string_view Level2 = "Level2";
inline constexpr std::string_view Level3 = "Level3";
inline constexpr std::string_view Level4 = "Level4";
inline constexpr std::string_view Level5 = "Level5";
inline constexpr std::string_view BlokadaOtwarta = "BlokadaOtwarta";  // + gate number 2, 3, 4
inline constexpr std::string_view NumerBlokady = "NumerBlokady";
inline constexpr std::string_view CoinstoUnlock = "CoinstoUnlock";
inline constexpr std::string_view RodzajSklepu = "RodzajSklepu";
inline constexpr std::string_view NumerStartera = "NumerStartera";
inline constexpr std::string_view Muzyka = "Muzyka";
inline constexpr std::string_view TypSterowania = "TypSterowania";
inline constexpr std::string_view kalorie = "kalorie";
inline constexpr std::string_view przejechaneflofull = "przejechaneflofull";
inline constexpr std::string_view FirstTime = "FirstTime";
inline constexpr std::string_view Licznikdoreklamy = "Licznikdoreklamy";
inline constexpr std::string_view licznik = "licznik";
inline constexpr std::string_view wybortrudnosci = "wybortrudnosci";
inline constexpr std::string_view SocialLevel = "SocialLevel";
inline constexpr std::string_view OstatniPoziom = "OstatniPoziom";
}  // namespace key

inline constexpr std::array<KeyInfo, 32> kKeys{{
    {key::Coins, KeyType::Int, "spendable coin balance"},
    {key::Coinpoints, KeyType::Int, "lifetime coins earned; the leaderboard score"},
    {key::Helmet, KeyType::Int, "bought helmet texture, 0-5"},
    {key::Body, KeyType::Int, "bought body texture, 0-3"},
    {key::NumerPojazdu, KeyType::Int, "chosen vehicle: 0 bicycle, 1 go-kart, 2 goat"},
    {key::Goatunlocked, KeyType::Int, "1 once the goat has been bought"},
    {key::TopSpeed, KeyType::Int, "speed cap: 76, 82 after the upgrade"},
    {key::Traction, KeyType::Int, "throttle factor below 8 mph: 1, 3 after the upgrade"},
    {key::LiczbaBoostow, KeyType::Int, "energy drinks in hand"},
    {key::ExtraReset, KeyType::Int, "extra-reset units for the rides until the next menu visit"},
    {key::FreeTime, KeyType::Int, "extra seconds for the next ride's clock"},
    {key::Level2, KeyType::Int, "level 2 bought (above 0)"},
    {key::Level3, KeyType::Int, "level 3 bought (above 0)"},
    {key::Level4, KeyType::Int, "level 4 bought (above 0)"},
    {key::Level5, KeyType::Int, "level 5 bought (above 0)"},
    {"BlokadaOtwarta2", KeyType::Int, "city gate 2 opened for good"},
    {"BlokadaOtwarta3", KeyType::Int, "city gate 3 opened for good"},
    {"BlokadaOtwarta4", KeyType::Int, "city gate 4 opened for good"},
    {key::NumerBlokady, KeyType::Int, "gate entered last (2-4)"},
    {key::CoinstoUnlock, KeyType::Int, "price of the gate entered last"},
    {key::RodzajSklepu, KeyType::Int, "roadside shop entered last: 1 bicycle, 2 go-kart, 3 energy drink"},
    {key::NumerStartera, KeyType::Int, "city start point: 0 main, 1 bicycle shop, 2 go-kart shop"},
    {key::Muzyka, KeyType::Int, "music: 0 on, 1 off"},
    {key::TypSterowania, KeyType::Int, "control type: 0 tilt, 1 arrows"},
    {key::kalorie, KeyType::Float, "calories burned over all rides"},
    {key::przejechaneflofull, KeyType::Float, "kilometres travelled over all rides"},
    {key::FirstTime, KeyType::Int, "1 once the menu has written the first-run values"},
    {key::Licznikdoreklamy, KeyType::Int, "vehicle starts since the menu last started"},
    {key::licznik, KeyType::Float, "coin-cabinet credits"},
    {key::wybortrudnosci, KeyType::Float, "difficulty: >0.5 easy, <-0.5 normal, else default"},
    {key::SocialLevel, KeyType::Int, "written as 35 by the developer reset tool"},
    {key::OstatniPoziom, KeyType::Int, "level card of the last ride started from the menu, 1-5"},
}};

const KeyInfo* findKey(std::string_view name);
// "BlokadaOtwarta" followed by the gate number in plain decimal.
std::string gateKey(int gate);

// A counter's sum (coins, drinks, resets, starts): held at the ends of the int range instead of
// wrapping, so a balance near the top stays near the top after a win.
int saturatingAdd(int a, std::int64_t b);
// Adds `amount` to the integer under `key`, read afresh, through saturatingAdd; returns what it
// stored. Every gain of a stored counter goes through here.
int addToCounter(engine::SettingsStore& s, std::string_view key, int amount);
// Coin gain: "Coins" and "Coinpoints" both rise by `amount`, each read afresh.
void addCoins(engine::SettingsStore& s, int amount);
// Coin payment, judged on the stored balance at the moment of paying (a copy taken earlier in
// the frame may already be spent): refused with nothing written when "Coins" is below `price`,
// otherwise "Coins" drops by `price`. The buyer then writes its item.
bool payCoins(engine::SettingsStore& s, int price);
// How a change of this run goes on top of a save that changed meanwhile or could not be read
// when the run started: balances and totals add the run's difference, upgrades and unlocks keep
// the higher value (nothing the player bought is given back), everything else takes the run's value.
engine::SettingsStore::Merge saveMergeRule(std::string_view key);
// The menu's first-run step, then its per-visit resets (in the menu's order).
void applyFirstRun(engine::SettingsStore& s);
void applyMenuVisitResets(engine::SettingsStore& s);

}  // namespace progress
