// The player's settings file beside the save: what survives a restart, how it is written, and
// that it is apart from the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/settings_store.h"
#include "platform/store/user_settings.h"
#include "store_test_util.h"

using namespace engine;
using storetest::TempDir;

TEST(UserSettings, EverySettingSurvivesARestart) {
    TempDir dir;
    const std::string path = dir / UserSettings::kFileName;
    {
        // The scope ends this object before the file is read again, so the checks below see only
        // what reached the disk.
        UserSettings s(path);
        s.setMusicVolume(0.3f);
        s.setEffectsVolume(0.8f);
        s.setFullscreen(true);
        s.setWindowSize(1600, 900);
        s.setQuality(Quality::Medium);
        s.setLanguage("pl");
        s.setLanguage("../pl");  // not a language code: ignored
        s.bindKey(RideAction::Throttle, "i");
        s.bindPad(RideAction::Boost, "joystick button 5");
    }
    UserSettings s(path);
    EXPECT_FLOAT_EQ(s.musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(s.effectsVolume(), 0.8f);
    EXPECT_TRUE(s.fullscreen());
    EXPECT_EQ(s.windowWidth(), 1600);
    EXPECT_EQ(s.windowHeight(), 900);
    EXPECT_EQ(s.quality(), Quality::Medium);
    // Still "pl": the rejected value neither replaced the earlier language nor reset it to a
    // default.
    EXPECT_EQ(s.language(), "pl");
    EXPECT_EQ(s.binding(RideAction::Throttle).key, "i");
    EXPECT_EQ(s.binding(RideAction::Boost).pad, "joystick button 5");
    // Brake was never bound here, so writing the other two bindings must leave it at its default.
    EXPECT_EQ(s.binding(RideAction::Brake), UserSettings::defaultBinding(RideAction::Brake));
    // Written whole under its own name: no temporary file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(UserSettings, ADamagedOrMissingFileReadsAsTheDefaults) {
    TempDir dir;
    const std::string path = dir / UserSettings::kFileName;
    { std::ofstream(path) << "{\"music_volume\": 0.2, \"quality\": "; }
    UserSettings s(path);
    // The text breaks off after the quality key. Even music_volume, which stands complete before
    // the break, is not taken: the volume reads 1.0, not 0.2.
    EXPECT_FLOAT_EQ(s.musicVolume(), 1.0f);
    EXPECT_EQ(s.quality(), Quality::Auto);
    EXPECT_EQ(s.windowWidth(), 1280);
    // The next change writes a good file over the damaged one.
    s.setMusicVolume(0.5f);
    // The first object is still alive here, so the setter itself must have written the file;
    // nothing waits for a destructor.
    UserSettings again(path);
    EXPECT_FLOAT_EQ(again.musicVolume(), 0.5f);
}

TEST(UserSettings, AKeyBoundToOneActionLeavesTheOtherAndDefaultsComeBack) {
    // Built without a path, as only the bindings in memory matter here.
    UserSettings s;
    s.bindKey(RideAction::Brake, "w");
    EXPECT_EQ(s.binding(RideAction::Brake).key, "w");
    // Binding "w" to Brake takes it away from Throttle, whose key is left empty instead of falling
    // back to some other one.
    EXPECT_EQ(s.binding(RideAction::Throttle).key, "");
    s.resetBindings();
    // Goes through every action by its number, from 0 to kRideActionCount - 1, so that
    // resetBindings is checked on the untouched actions as well as on the two that changed.
    for (int i = 0; i < kRideActionCount; ++i)
        EXPECT_EQ(s.binding(RideAction(i)), UserSettings::defaultBinding(RideAction(i))) << rideActionName(RideAction(i));
}

TEST(UserSettings, ErasingTheProgressKeepsTheSettings) {
    TempDir dir;
    SettingsStore progress;
    auto save = storetest::openSave(dir.path(), progress);
    // The settings file lies in the same folder as the save, so an erase that cleared the folder
    // and not just the progress would show up here.
    const std::string path = dir / UserSettings::kFileName;
    {
        UserSettings s(path);
        s.setEffectsVolume(0.4f);
        s.bindKey(RideAction::Reset, "t");
    }
    progress.setInt("Coins", 50);
    progress.eraseAll();
    save->flush(true);
    // Closing the save finishes its work on the folder before the settings are read again.
    save.reset();
    UserSettings s(path);
    EXPECT_FLOAT_EQ(s.effectsVolume(), 0.4f);
    EXPECT_EQ(s.binding(RideAction::Reset).key, "t");
}
