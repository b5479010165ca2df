// The save around its commits: a save that cannot be read or written when the game starts, a
// save locked by another program, the folder removed under a running game, a link in the
// file's place, and the write-ahead log over a long play.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "harness/harness.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/core/settings_store.h"
#include "platform/core/termination.h"
#include "platform/store/save_file.h"
#include "platform/ui/ui_system.h"
#include "progress/keys.h"
#include "store_test_util.h"

namespace fs = std::filesystem;
using engine::SaveFile;
using engine::SettingsStore;
using storetest::TempDir;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::unique_ptr<SaveFile> openGameSave(const std::string& dir, SettingsStore& s) {
    SaveFile::Options o;
    o.dir = dir;
    o.retryInterval = 0.05;
    o.merge = progress::saveMergeRule;
    return SaveFile::open(o, s);
}

// The player's save: a bought top speed and helmet, coins to spend.
void seed(const std::string& dir) {
    SettingsStore s;
    auto save = storetest::openSave(dir, s);
    s.setInt("Coins", 1890);
    s.setInt("Coinpoints", 70);
    s.setInt("TopSpeed", 82);
    s.setInt("Traction", 1);
    s.setInt("FirstTime", 1);
    s.setInt("Helmet", 3);
}

SettingsStore reopen(const std::string& dir) {
    SettingsStore s;
    auto save = storetest::openSave(dir, s);
    return s;
}

bool waitOnline(SaveFile& save, double seconds = 20) {
    const double deadline = now() + seconds;
    while ((save.inMemoryOnly() || save.unread()) && now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        save.pump(now());
    }
    // The game pumps every frame: one more frame lets what the player is shown catch up with a
    // writer that came back online between two pumps.
    save.pump(now());
    return !save.inMemoryOnly() && !save.unread();
}

// A ride on top of whatever the store started from: the menu's first run (on an empty store it
// writes the first-run top speed), 190 coins earned, an energy drink bought.
void ride(SettingsStore& s) {
    progress::applyFirstRun(s);
    progress::addCoins(s, 190);
    progress::payCoins(s, 10);
    s.setInt("LiczbaBoostow", s.getInt("LiczbaBoostow") + 1);
}

class StoreFault : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogQuiet(true); }
    std::string file() const { return tmp / SaveFile::kFileName; }
    TempDir tmp;
};

}  // namespace

// Something in the file's place that cannot be read, then the save put back: the run started
// from nothing, so its top speed is the first-run one and its coins are only this ride's.
TEST_F(StoreFault, ASaveNotReadAtTheStartIsNeverWrittenOverAndTheRunGoesOnTopOfIt) {
    TempDir seeded;
    seed(seeded.path());
    fs::create_directories(tmp / "progress.db/in-the-way");
    {
        SettingsStore s;
        auto save = openGameSave(tmp.path(), s);
        EXPECT_TRUE(save->unread());
        save->pump(now());
        ASSERT_EQ(engine::notices().size(), 1u) << "the player is told";
        ride(s);
        EXPECT_EQ(s.getInt("TopSpeed"), 76);
        save->flush(true);
        save->pump(now());

        fs::remove_all(tmp / "progress.db");
        fs::copy_file(seeded / "progress.db", file());
        ASSERT_TRUE(waitOnline(*save));
        EXPECT_EQ(s.getInt("Coins"), 1890 + 190 - 10) << "the game plays on from the save's values";
        EXPECT_EQ(s.getInt("TopSpeed"), 82);
        EXPECT_TRUE(engine::notices().empty());
        progress::addCoins(s, 5);
    }
    SettingsStore s = reopen(tmp.path());
    EXPECT_EQ(s.getInt("Coins"), 1890 + 190 - 10 + 5);
    EXPECT_EQ(s.getInt("Coinpoints"), 70 + 190 + 5);
    EXPECT_EQ(s.getInt("TopSpeed"), 82) << "the bought top speed is kept";
    EXPECT_EQ(s.getInt("Traction"), 1);
    EXPECT_EQ(s.getInt("Helmet"), 3) << "the bought helmet is kept";
    EXPECT_EQ(s.getInt("LiczbaBoostow"), 1);
    EXPECT_EQ(s.getInt("FirstTime"), 1);
}

// Another program holds the file locked (SQLite's own lock, taken by a second connection): the
// game reads the save at once, and what the other program wrote meanwhile is kept too.
TEST_F(StoreFault, ASaveLockedByAnotherProgramIsReadAtOnceAndBothSidesChangesAreKept) {
    seed(tmp.path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE settings SET int_value = int_value + 10 WHERE key IN ('Coins', 'Coinpoints');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SettingsStore s;
        auto save = openGameSave(tmp.path(), s);
        EXPECT_FALSE(save->unread());
        EXPECT_TRUE(save->inMemoryOnly());
        EXPECT_EQ(s.getInt("Coins"), 1890) << "read while locked";
        EXPECT_EQ(s.getInt("TopSpeed"), 82);
        ride(s);
        save->flush(true);
        EXPECT_TRUE(save->inMemoryOnly());

        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        ASSERT_TRUE(waitOnline(*save));
        EXPECT_EQ(s.getInt("Coins"), 1890 + 10 + 190 - 10);
    }
    SettingsStore s = reopen(tmp.path());
    EXPECT_EQ(s.getInt("Coins"), 1890 + 10 + 190 - 10);
    EXPECT_EQ(s.getInt("Coinpoints"), 70 + 10 + 190);
    EXPECT_EQ(s.getInt("TopSpeed"), 82);
    EXPECT_EQ(s.getInt("Helmet"), 3);
}

TEST_F(StoreFault, ARemovedFolderIsMadeAgainWithTheWholeStore) {
    const struct {
        const char* what;
        bool changeAfter;
    } cases[] = {{"a change after the removal", true}, {"no change after it", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir base;
        const std::string dir = base / "save";
        seed(dir);
        {
            SettingsStore s;
            auto save = openGameSave(dir, s);
            ride(s);
            save->flush(true);
            fs::remove_all(dir);
            if (c.changeAfter) s.setInt("Helmet", 4);
            save->flush(true);
            EXPECT_FALSE(save->inMemoryOnly());
        }
        ASSERT_TRUE(fs::is_regular_file(dir + "/progress.db"));
        SettingsStore s = reopen(dir);
        EXPECT_EQ(s.getInt("Coins"), 1890 + 190 - 10);
        EXPECT_EQ(s.getInt("Coinpoints"), 70 + 190);
        EXPECT_EQ(s.getInt("TopSpeed"), 82);
        EXPECT_EQ(s.getInt("Helmet"), c.changeAfter ? 4 : 3);
    }
}

TEST_F(StoreFault, ALinkInTheSavesPlaceIsKeptAsideAndNeverFollowed) {
    TempDir elsewhere;
    seed(elsewhere / "real");
    const std::string real = elsewhere / "real/progress.db";
    const std::string realBytes = storetest::readBytes(real);
    const struct {
        const char* what;
        std::string target;
    } cases[] = {{"a dangling link", elsewhere / "missing.db"}, {"a link to another save", real}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_symlink(c.target, dir / "progress.db");
        {
            testkit::LogCapture log;
            SettingsStore s;
            auto save = openGameSave(dir.path(), s);
            EXPECT_FALSE(save->inMemoryOnly());
            EXPECT_TRUE(s.items().empty());
            EXPECT_TRUE(log.contains("is a link"));
            s.setInt("Coins", 5);
        }
        EXPECT_FALSE(fs::exists(elsewhere / "missing.db")) << "nothing made outside the folder";
        EXPECT_TRUE(storetest::readBytes(real) == realBytes);
        EXPECT_FALSE(fs::is_symlink(dir / "progress.db"));
        int kept = 0;
        for (const auto& f : fs::directory_iterator(dir.path()))
            if (f.path().filename().string().starts_with("progress.db.corrupt-") && fs::is_symlink(f.symlink_status())) ++kept;
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(reopen(dir.path()).getInt("Coins"), 5);
    }
}

TEST_F(StoreFault, TheWriteAheadLogStaysAboutTheSizeOfTheSave) {
    SettingsStore s;
    auto save = storetest::openSave(tmp.path(), s);
    // A long play: a few keys change in every one of eight hundred commits (over a thousand pages of log).
    std::uintmax_t longest = 0;
    for (int i = 0; i < 800; ++i) {
        s.setInt("Coins", i);
        s.setFloat("kalorie", static_cast<float>(i) * 0.5f);
        s.setFloat("przejechaneflofull", static_cast<float>(i) * 0.01f);
        s.setInt("key" + std::to_string(i % 300), i);
        save->flush(true);
        std::error_code ec;
        longest = std::max(longest, fs::file_size(file() + "-wal", ec) * (ec ? 0 : 1));
    }
    const std::uintmax_t saveSize = fs::file_size(file());
    EXPECT_LE(longest, saveSize + 8 * 4096) << "the save is " << saveSize << " bytes";
    EXPECT_GT(longest, 0u);
}

TEST_F(StoreFault, TheNoticeIsDrawnOverTheScene) {
    fs::create_directories(tmp / "progress.db/in-the-way");
    testkit::Harness h;
    auto ui = engine::UiSystem::install(h.engine());
    SettingsStore& s = h.store();
    auto save = openGameSave(tmp.path(), s);
    save->attachTo(h.engine());
    h.frame(2);
    auto drawn = [&] {
        for (const auto& c : ui->drawCommands())
            if (c.text.find("cannot be read") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    fs::remove_all(tmp / "progress.db");
    const double deadline = now() + 20;
    while (save->unread() && now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        h.frame();
    }
    h.frame(2);
    EXPECT_FALSE(drawn());
    h.engine().removeSystem(save.get());
}

TEST(Termination, ASignalToQuitOnlyRaisesTheFlag) {
    engine::installTerminationHandlers();
    EXPECT_FALSE(engine::terminationRequested());
    std::raise(SIGTERM);
    EXPECT_TRUE(engine::terminationRequested()) << "still running, asked to quit";
    EXPECT_EQ(engine::terminationSignal(), SIGTERM);
}
