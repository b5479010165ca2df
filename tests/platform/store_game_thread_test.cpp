// The save without a writer thread (the browser's single-threaded build): the game thread
// commits at the end of the frames that hand changes over, and everything the writer thread
// does still happens: values kept across a restart, erase, a removed folder made again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"
#include "store_test_util.h"

using engine::SaveFile;
using engine::SettingsStore;
using storetest::TempDir;

namespace {

std::unique_ptr<SaveFile> openWith(const std::string& dir, SettingsStore& s, bool thread, double retry = 3.0) {
    SaveFile::Options o;
    o.dir = dir;
    o.retryInterval = retry;
    o.writerThread = thread;
    return SaveFile::open(o, s);
}

// The threads of this process, as the kernel counts them.
int threadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Coins as the file holds them now, read by a connection of its own (-1: no such row).
int coinsInFile(const std::string& path) {
    sqlite3* db = nullptr;
    int coins = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT int_value FROM settings WHERE key = 'Coins'", -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) coins = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return coins;
}

class StoreGameThread : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogQuiet(true); }
    TempDir tmp;
};

}  // namespace

TEST_F(StoreGameThread, OnlyTheThreadedSaveStartsAThreadAndBothKeepTheirValues) {
    const struct {
        const char* name;
        bool thread;
        int extraThreads;
    } cases[] = {{"writer thread", true, 1}, {"game thread", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            SettingsStore s;
            const int before = threadCount();
            auto save = openWith(dir.path(), s, c.thread);
            EXPECT_EQ(threadCount() - before, c.extraThreads);
            s.setInt("Coins", 40);
            s.setFloat("kalorie", 2.5f);
            save->flush(true);
            s.eraseAll();
            s.setInt("Coins", 700);
        }
        SettingsStore s;
        auto save = openWith(dir.path(), s, c.thread);
        ASSERT_EQ(s.items().size(), 1u) << "the erase reached the file";
        EXPECT_EQ(s.getInt("Coins"), 700);
    }
}

TEST_F(StoreGameThread, AFrameThatHandsOverHasCommittedWhenItEnds) {
    SettingsStore s;
    auto save = openWith(tmp.path(), s, false);
    s.setInt("Coins", 5);
    save->pump(100.0);
    EXPECT_EQ(coinsInFile(save->path()), 5) << "committed by the frame's own pump";
    s.setInt("Coins", 6);
    save->pump(100.1);
    EXPECT_EQ(coinsInFile(save->path()), 5) << "within the interval nothing is handed over";
    save->pump(100.3);
    EXPECT_EQ(coinsInFile(save->path()), 6);
}

TEST_F(StoreGameThread, ARemovedFolderIsMadeAgainByTheFramesAlone) {
    const std::string dir = tmp / "save";
    SettingsStore s;
    auto save = openWith(dir, s, false, 0.05);
    s.setInt("Coins", 90);
    s.setInt("Helmet", 2);
    save->flush(true);
    std::filesystem::remove_all(dir);
    // No change and no flush: the idle writer's look, done by a later frame, finds it gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    double t = 0;
    while (!std::filesystem::exists(dir + "/progress.db") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        save->pump(t += 0.01);
    }
    ASSERT_TRUE(std::filesystem::exists(dir + "/progress.db"));
    EXPECT_EQ(coinsInFile(dir + "/progress.db"), 90);
    EXPECT_FALSE(save->inMemoryOnly());
}
