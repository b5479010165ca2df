// What the game sounds like, measured on real captures (--audio-capture) of level 1 and of the
// menus: the bicycle silent at rest, no vehicle reaching full scale, each vehicle's sound at speed
// in balance with the music, and every one-shot standing clear of the mix around it. Set
// ROWEREK_KEEP_CAPTURES to a folder to keep the WAVs (tests/tools/sound_report reads them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_game.h"
#include "harness/sound_analysis.h"
#include "platform/audio/clips.h"

namespace {

using soundcheck::Capture;
using soundcheck::Stats;

struct Take {
    e2e::Run run;
    Capture sound;
};

// One headless run with a save holding `keys`, its mix captured.
Take capture(const std::string& name, const std::vector<std::pair<std::string, int>>& keys, std::vector<std::string> args) {
    Take t;
    const std::string wav = e2e::tempFile(name + ".wav", "");
    args.insert(args.begin(), {"--data-dir", e2e::seededSave("sound_" + name, keys), "--audio-capture", wav});
    t.run = e2e::runGame(args);
    EXPECT_EQ(t.run.exitCode, 0) << t.run.output;
    std::string err;
    EXPECT_TRUE(soundcheck::load(wav, t.sound, &err)) << err;
    if (const char* keep = std::getenv("ROWEREK_KEEP_CAPTURES"))
        std::filesystem::copy_file(wav, std::filesystem::path(keep) / (name + ".wav"), std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(wav);
    return t;
}

}  // namespace

namespace {

constexpr int kMusicOn = 0, kMusicOff = 1;  // "Muzyka"

Take level1(const std::string& name, int vehicle, int music, double seconds, bool autopilot, const std::string& script = "") {
    std::vector<std::string> args{"--level", "1", "--seconds", std::to_string(seconds)};
    if (autopilot) args.push_back("--autopilot");
    if (!script.empty()) args.insert(args.end(), {"--script", e2e::tempFile(name + ".json", script)});
    return capture(name, {{"NumerPojazdu", vehicle}, {"Muzyka", music}, {"Goatunlocked", 1}}, args);
}

// Whether [from, to) overlaps a one-shot of the capture (its clip's length and a little tail).
bool overlapsOneShot(const Capture& c, double from, double to) {
    for (const soundcheck::Marker& m : c.markers)
        if (from < m.seconds + engine::ClipLibrary::length(m.clip) + 0.1 && to > m.seconds) return true;
    return false;
}

// The music alone: level 1 with the bicycle standing (silent) for its first 20 s.
double musicRmsDb() {
    static const double db = [] {
        const Take t = level1("music_alone", 0, kMusicOn, 20, false);
        return soundcheck::stats(t.sound, 6, 20).rmsDb;
    }();
    return db;
}

}  // namespace

// A standing bicycle makes no sound: not while the clock runs, not when it is reset on the spot,
// not after TIME UP. Only the clock's one-shots are heard (the music is off).
TEST(SoundMix, TheBicycleAtRestIsSilentThroughTheLevelAndAfterTimeUp) {
    const Take t = level1("bicycle_rest", 0, kMusicOff, 60, false);
    ASSERT_NE(soundcheck::find(t.sound, "gameover"), nullptr) << "the clock ran out while the bicycle stood";
    int checked = 0;
    for (const Stats& w : soundcheck::windows(t.sound, 0.5, 0, 60)) {
        if (overlapsOneShot(t.sound, w.from, w.to)) continue;
        ++checked;
        EXPECT_LT(w.peakDb, -40) << soundcheck::describe(w);
    }
    EXPECT_GT(checked, 100);
}

struct VehicleCase {
    int vehicle;
    const char* name;
};

class VehicleSound : public ::testing::TestWithParam<VehicleCase> {};

// Twenty seconds of level 1 with the bot: the mix never reaches the rails, and at speed the
// vehicle sits a little above the music, neither drowning it nor drowned by it.
TEST_P(VehicleSound, NeverReachesFullScaleAndSitsJustAboveTheMusic) {
    const VehicleCase& v = GetParam();
    const Take mixed = level1(std::string(v.name) + "_ride", v.vehicle, kMusicOn, 20, true);
    const Stats all = soundcheck::stats(mixed.sound, 0, 20);
    EXPECT_EQ(all.fullScale, 0) << soundcheck::describe(all);
    EXPECT_GT(all.peakDb, -20) << "the ride is heard";

    const Take alone = level1(std::string(v.name) + "_alone", v.vehicle, kMusicOff, 20, true);
    const Stats atSpeed = soundcheck::stats(alone.sound, 10, 20);
    const double overMusic = atSpeed.rmsDb - musicRmsDb();
    EXPECT_GT(overMusic, 1) << soundcheck::describe(atSpeed);
    EXPECT_LT(overMusic, 9) << soundcheck::describe(atSpeed);
}

INSTANTIATE_TEST_SUITE_P(SoundMix, VehicleSound,
                         ::testing::Values(VehicleCase{0, "bicycle"}, VehicleCase{1, "gokart"}, VehicleCase{2, "goat"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The bicycle is no motor: at speed there is no held tone in it, only ticks, tyres and wind, and
// it is louder at speed than while it gathers speed.
TEST(SoundMix, TheBicycleTicksAndHissesLouderWithSpeed) {
    const Take t = level1("bicycle_speed", 0, kMusicOff, 20, true);
    const Stats slow = soundcheck::stats(t.sound, 3.0, 3.5), fast = soundcheck::stats(t.sound, 12, 20);
    EXPECT_LT(fast.toneDb, 25) << soundcheck::describe(fast);
    EXPECT_GT(fast.rmsDb, slow.rmsDb + 6) << soundcheck::describe(slow) << "\n" << soundcheck::describe(fast);
}

// The goat's hooves land in step with its legs: its legs cover 3 m a stride on the ground (the
// prefab's strideLength) and a stride has two footfalls, so the hooves heard over the ride follow
// the distance it ran (less the few strides in the air over bumps), each heard over the wind.
TEST(SoundMix, TheGoatsHoovesFallInStepWithItsRun) {
    const Take t = level1("goat_hooves", 2, kMusicOff, 20, true);
    std::vector<double> at;
    for (const soundcheck::Marker& m : t.sound.markers)
        if (m.clip == "hoof1" || m.clip == "hoof2") at.push_back(m.seconds);
    const double metres = t.run.report.value("distance_km", 0.0) * 1000.0;
    ASSERT_GT(metres, 100.0) << "the goat ran";
    const double expected = 2.0 * metres / 3.0;
    EXPECT_GT(double(at.size()), expected * 0.8);
    EXPECT_LT(double(at.size()), expected * 1.05);
    int heard = 0, late = 0;
    for (double a : at) {
        if (a < 12) continue;
        ++late;
        heard += soundcheck::prominence(t.sound, {a, "hoof1"}, 0.03, 0.025, 0.005).marginDb() > 3;
    }
    ASSERT_GT(late, 40);
    EXPECT_GT(heard, late * 3 / 4);
}

struct ShotCase {
    const char* what;
    const char* clip;
    double after;  // seconds into the capture from which the one-shot is looked for
    std::vector<std::pair<std::string, int>> save;
    std::vector<std::string> args;
    const char* script;
};

class OneShot : public ::testing::TestWithParam<ShotCase> {};

// Every one-shot peaks at least 6 dB over the mix (music, and the ride) in the second before it.
TEST_P(OneShot, PeaksSixDecibelsOverTheMixAroundIt) {
    const ShotCase& c = GetParam();
    std::vector<std::string> args = c.args;
    if (*c.script) args.insert(args.end(), {"--script", e2e::tempFile(std::string(c.what) + ".json", c.script)});
    const Take t = capture(c.what, c.save, args);
    const soundcheck::Marker* m = soundcheck::find(t.sound, c.clip, c.after);
    ASSERT_NE(m, nullptr) << c.clip << " was not played";
    const soundcheck::Prominence p = soundcheck::prominence(t.sound, *m);
    EXPECT_GE(p.marginDb(), 6) << c.clip << " at " << m->seconds << " s peaks " << p.shotPeakDb << " dBFS over " << p.aroundPeakDb
                               << " dBFS";
}

const std::vector<std::pair<std::string, int>> kBicycle = {{"NumerPojazdu", 0}};
const std::vector<std::pair<std::string, int>> kRich = {{"Coins", 2000}, {"Coinpoints", 2000}};

INSTANTIATE_TEST_SUITE_P(
    SoundMix, OneShot,
    ::testing::Values(
        ShotCase{"checkpoint", "coin", 0, kBicycle, {"--level", "1", "--autopilot", "--seconds", "30"}, ""},
        ShotCase{"win", "win", 0, kBicycle, {"--level", "1", "--autopilot", "--seconds", "66"}, ""},
        ShotCase{"time_up", "gameover", 0, kBicycle, {"--level", "1", "--seconds", "52"}, ""},
        // A coin dropped into the cabinet's slot while riding.
        ShotCase{"coin",
                 "coin",
                 14,
                 kBicycle,
                 {"--level", "1", "--autopilot", "--seconds", "16"},
                 R"([{"t": 15, "key": "joystick button 0", "down": true}, {"t": 15.1, "key": "joystick button 0", "down": false}])"},
        ShotCase{"purchase",
                 "bought",
                 0,
                 kRich,
                 {"--level", "0", "--seconds", "3"},
                 R"([{"t": 0.5, "press": "PartsButton"}, {"t": 0.55, "release": "PartsButton"},
                     {"t": 2.0, "press": "TractionUp"}, {"t": 2.05, "release": "TractionUp"}])"},
        // The test track's first crate, clipped by a short swerve to the right at full pedal,
        // over the ride's own sound (the test track plays no music).
        ShotCase{"knock",
                 "knock",
                 0,
                 kBicycle,
                 {"--scene", "testtrack", "--seconds", "10"},
                 R"([{"t": 0.2, "key": "w", "down": true}, {"t": 3.0, "key": "d", "down": true}, {"t": 3.1, "key": "d", "down": false}])"},
        // A menu button's click, over the menu's music.
        ShotCase{"button",
                 "click",
                 0,
                 {},
                 {"--level", "0", "--seconds", "2"},
                 R"([{"t": 1.0, "press": "PartsButton"}, {"t": 1.05, "release": "PartsButton"}])"},
        // The cabinet's difficulty stick on its title screen: the selection beep.
        ShotCase{"cabinet_button",
                 "select_beep",
                 0,
                 {},
                 {"--cabinet", "--scene", "cabinet_title", "--seconds", "2"},
                 R"([{"t": 1.0, "axis": "Horizontal", "value": -1}])"}),
    [](const auto& tc) { return std::string(tc.param.what); });
