// The save on disk: values come back after a restart, the writer's rhythm, the save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "harness/harness.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"
#include "store_test_util.h"

using engine::SaveFile;
using engine::SettingsStore;
using storetest::openSave;
using storetest::TempDir;

namespace {

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogQuiet(true); }
    // Each test gets its own folder, because the fixture is built anew for it. The folder outlives
    // the locals of the test body, so a save opened there is closed before its files are removed.
    TempDir tmp;
};

}  // namespace

TEST_F(StoreFile, ValuesComeBackAfterARestartInANewFolder) {
    // None of these three levels exists yet, so opening the save has to create the parents as
    // well.
    const std::string dir = tmp / "deep/new/rowerek";
    const float inf = std::numeric_limits<float>::infinity();
    // Each row fills the column of its own type and leaves the other at 0. The values sit at the
    // edges of their types: both int limits, 1e-38f below the smallest normal float, 3.4e38f just
    // under the largest, and a negative infinity.
    const struct {
        const char* key;
        bool isFloat;
        int i;
        float f;
    } values[] = {
        {"Coins", false, 1234, 0},  {"Coinpoints", false, INT_MAX, 0},       {"Neg", false, INT_MIN, 0},          {"Zero", false, 0, 0},
        {"kalorie", true, 0, 0.1f}, {"przejechaneflofull", true, 0, 1e-38f}, {"wybortrudnosci", true, 0, -0.75f}, {"Big", true, 0, 3.4e38f},
        {"Inf", true, 0, -inf},
    };
    {
        // The save is declared after the store it refers to, so it is destroyed first, while the
        // store still exists. Both are gone before the file is opened again.
        SettingsStore s;
        auto save = openSave(dir, s);
        EXPECT_FALSE(save->inMemoryOnly());
        EXPECT_FALSE(save->readOnly());
        for (const auto& v : values)
            if (v.isFloat) s.setFloat(v.key, v.f);
            else s.setInt(v.key, v.i);
        save->flush(true);
        EXPECT_EQ(save->path(), dir + "/" + SaveFile::kFileName);
        EXPECT_TRUE(std::filesystem::is_regular_file(save->path()));
    }
    SettingsStore s;
    auto save = openSave(dir, s);
    // The count is checked first because an absent key reads as 0: losing the "Zero" row would
    // pass the lookup below, but would leave 8 items instead of 9.
    EXPECT_EQ(s.items().size(), std::size(values));
    for (const auto& v : values) {
        if (v.isFloat) {
            // Compared exactly, without a tolerance: 0.1f must come back as the same float, not as
            // a near one.
            EXPECT_EQ(s.getFloat(v.key), v.f) << v.key;
            EXPECT_EQ(std::signbit(s.getFloat(v.key)), std::signbit(v.f)) << v.key;
        } else {
            EXPECT_EQ(s.getInt(v.key), v.i) << v.key;
        }
    }
}

TEST_F(StoreFile, TheLastChangesAreSavedWhenTheSaveCloses) {
    {
        SettingsStore s;
        auto save = openSave(tmp.path(), s);
        s.setInt("Coins", 5);
        save->pump(0);
        s.setInt("Coins", 6);  // too soon for the next hand-over; the close must still take it
    }
    SettingsStore s;
    auto save = openSave(tmp.path(), s);
    // A 5 here would mean that only the change handed over by the pump was written, and a 0 that
    // nothing was.
    EXPECT_EQ(s.getInt("Coins"), 6);
}

TEST_F(StoreFile, EraseAllReachesTheFile) {
    {
        SettingsStore s;
        auto save = openSave(tmp.path(), s);
        s.setInt("Coins", 50);
        s.setInt("Helmet", 4);
        // Puts both rows in the file first, so that the erase has something on disk to remove and
        // cannot be settled in memory alone.
        save->flush(true);
        s.eraseAll();
        s.setInt("Coins", 2000);
    }
    SettingsStore s;
    auto save = openSave(tmp.path(), s);
    // One item shows two things: Helmet left the file, and the Coins set after the erase was
    // written after it, not wiped by it.
    ASSERT_EQ(s.items().size(), 1u);
    EXPECT_EQ(s.getInt("Coins"), 2000);
}

TEST_F(StoreFile, HandsOverAtMostEveryIntervalAndOnlyWhenSomethingChanged) {
    SettingsStore s;
    auto save = openSave(tmp.path(), s);
    // The store's own change marks show whether the frame handed over.
    save->pump(100.0);
    // The pump at 100.0 had nothing to hand over and must not start the interval, or this change
    // would still be waiting at 100.05.
    s.setInt("Coins", 1);
    save->pump(100.05);
    EXPECT_FALSE(s.hasChanges()) << "nothing went out for a while: the first change goes at once";
    s.setInt("Coins", 2);
    save->pump(100.10);
    // The interval counts from the hand-over at 100.05: this pump comes 0.24 s after it and must
    // hold the change back, while the one at 100.31 comes 0.26 s after it and lets it go.
    save->pump(100.29);
    EXPECT_TRUE(s.hasChanges()) << "within 250 ms of the last hand-over";
    save->pump(100.31);
    EXPECT_FALSE(s.hasChanges());
}

TEST_F(StoreFile, ASceneChangeHandsOverAtOnce) {
    testkit::Harness h;
    engine::SaveFile::Options o;
    o.dir = tmp.path();
    o.flushInterval = 1e9;  // frames alone would hand over once and then never again
    auto save = SaveFile::open(o, h.store());
    // From here the engine drives the save through its frames and scene loads; the test itself
    // never calls pump.
    save->attachTo(h.engine());
    const std::string scene = R"({"name":"t","objects":[{"name":"A"}]})";
    ASSERT_TRUE(h.load(scene));
    h.store().setInt("Coins", 1);
    // This frame uses up the one hand-over that the huge interval allows, so the 2 set next stays
    // pending through three more frames until the scene load.
    h.frame();
    h.store().setInt("Coins", 2);
    h.frame(3);
    EXPECT_TRUE(h.store().hasChanges());
    ASSERT_TRUE(h.load(scene));
    EXPECT_FALSE(h.store().hasChanges());
    // Kept only to compare addresses after the reset; it is never dereferenced once the save is
    // gone.
    const engine::System* gone = save.get();
    save.reset();
    const auto& systems = h.engine().systems();
    EXPECT_EQ(std::count(systems.begin(), systems.end(), gone), 0) << "a save that goes leaves the frame loop";

    SettingsStore s;
    auto again = openSave(tmp.path(), s);
    EXPECT_EQ(s.getInt("Coins"), 2);
}

TEST_F(StoreFile, FreshPlaysInATemporaryFolderThatGoesAtExit) {
    std::string dir;
    {
        SettingsStore s;
        engine::SaveFile::Options o;
        o.fresh = true;
        o.dir = tmp.path();  // ignored: a fresh save never touches a real one
        auto save = SaveFile::open(o, s);
        EXPECT_FALSE(save->inMemoryOnly());
        EXPECT_TRUE(s.items().empty());
        s.setInt("Coins", 3);
        // Makes sure that a real file exists, so that the checks after the scope prove a removal
        // and not merely that nothing was written.
        save->flush(true);
        // The path has to be read while the save is still open, since the folder is looked for
        // after the save is destroyed.
        dir = std::filesystem::path(save->path()).parent_path().string();
        EXPECT_NE(dir, tmp.path());
        EXPECT_TRUE(std::filesystem::is_regular_file(save->path()));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(StoreFolder, DefaultFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. After
    // this the two pointers serve only to tell an unset variable from an empty one.
    const std::string xdg = oldXdg ? oldXdg : "", home = oldHome ? oldHome : "";
    // An empty XDG_DATA_HOME counts as unset, so the second and third rows both fall back to
    // .local/share under HOME.
    const struct {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/srv/data", "/home/ala", "/srv/data/rowerek"},
        {"", "/home/ala", "/home/ala/.local/share/rowerek"},
        {nullptr, "/home/ola", "/home/ola/.local/share/rowerek"},
    };
    for (const auto& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        // EXPECT rather than ASSERT: a failed row must not leave the test before the environment
        // is put back below.
        EXPECT_EQ(engine::defaultSaveDir(), c.expected);
    }
    // The environment belongs to the whole process, so later tests would see the last row's values
    // if they were not restored.
    if (oldXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", home.c_str(), 1);
    else ::unsetenv("HOME");
}
