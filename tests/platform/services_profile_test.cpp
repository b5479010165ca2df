// The local profile's storage: what survives a reopen, a second instance on the same save, a
// damaged or hand-edited file, and increments that would overflow.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "harness/harness.h"
#include "platform/services/local_profile.h"
#include "platform/services/profile_db.h"
#include "platform/store/save_file.h"
#include "store_test_util.h"

namespace {

using engine::ProfileDb;
using storetest::TempDir;

// One running game on a save folder: the engine, its save and its local profile.
struct Instance {
    // Members are destroyed in reverse order: the save goes before the harness whose store and
    // engine it uses. The profile is a plain pointer to the engine's client, is not deleted here,
    // and must not be used once the harness is gone.
    testkit::Harness h;
    std::unique_ptr<engine::SaveFile> save;
    engine::LocalProfile* profile = nullptr;

    // The save is attached before the client is asked for, since the tests expect the profile to
    // sit in the save's folder and to follow its read-only state.
    explicit Instance(const std::string& dir) {
        save = storetest::openSave(dir, h.store());
        save->attachTo(h.engine());
        EXPECT_TRUE(h.load(R"({"name":"t","objects":[]})"));
        profile = static_cast<engine::LocalProfile*>(&engine::gameServicesClient(h.engine()));
        profile->initialize(engine::GameServicesClientConfig::defaults());
    }
};

// Reads through a connection of its own, so the answer comes from the file and not from the memory
// of a profile that is still running. The result is a copy and outlives the connection.
ProfileDb::Achievement stored(const std::string& file, const std::string& id) {
    ProfileDb db;
    db.open(file, ProfileDb::Mode::ReadOnly);
    return db.achievement(id);
}

// Goes around ProfileDb to write rows the class is expected to refuse or correct. A failed ASSERT
// leaves only this helper, and the calling test carries on.
void sql(const std::string& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST(ProfileDb, KeepsAchievementsAndTheBestScoreAcrossRuns) {
    TempDir dir;
    const std::string file = dir / "profile.sqlite";
    {
        ProfileDb db;
        ASSERT_TRUE(db.open(file, ProfileDb::Mode::ReadWrite));
        ASSERT_TRUE(db.persistent());
        db.setAchievement("a1", {100.0, 0, true});
        db.submit("board", "me", 120);
        // A lower score after a higher one must change nothing: 120 then 80 leaves 120, here and
        // after the reopen.
        db.submit("board", "me", 80);
        EXPECT_EQ(db.best("board", "me"), 120);
    }
    ProfileDb again;
    ASSERT_TRUE(again.open(file, ProfileDb::Mode::ReadWrite));
    EXPECT_TRUE(again.achievement("a1").unlocked);
    EXPECT_FALSE(again.achievement("a2").unlocked);
    EXPECT_EQ(again.best("board", "me"), 120);
    EXPECT_FALSE(again.hasScore("board", "someone else"));
}

TEST(ProfileDb, ChangesReachTheFileWhileTheGameRuns) {
    TempDir dir;
    const std::string file = dir / "profile.sqlite";
    ProfileDb db;
    ASSERT_TRUE(db.open(file, ProfileDb::Mode::ReadWrite));
    db.setAchievement("a3", {100.0, 0, true});
    // The other connection reads straight after this call while `db` is still open, so the unlock
    // must be in the file by the time flush returns.
    db.flush();
    EXPECT_TRUE(stored(file, "a3").unlocked) << "a crash after the win keeps the unlock";
}

TEST(LocalProfile, TheSecondInstanceOnASaveLeavesTheFirstsProfileAlone) {
    TempDir dir;
    const std::string file = dir / engine::LocalProfile::kFileName;
    Instance first(dir.path());
    ASSERT_FALSE(first.save->readOnly());
    first.profile->reportProgress("a1", 100.0, {});
    first.profile->reportScore(100, "board", {});
    // The second instance reads the same file while this one is still running, so the first one's
    // results have to be written out before it starts.
    first.profile->db().flush();
    ASSERT_TRUE(first.profile->db().persistent());
    const std::string player = first.profile->localUser().id.empty() ? "local" : first.profile->localUser().id;

    {
        testkit::LogCapture log;
        // The first instance is still alive and holds the save, which is what makes this one
        // read-only.
        Instance second(dir.path());
        ASSERT_TRUE(second.save->readOnly());
        EXPECT_TRUE(second.profile->db().achievement("a1").unlocked) << "the second still shows what was won";
        EXPECT_FALSE(second.profile->db().persistent());
        second.profile->reportProgress("a2", 100.0, {});
        second.profile->reportScore(500, "board", {});
        EXPECT_TRUE(second.profile->db().achievement("a2").unlocked) << "played from memory";
        int lines = 0;
        // Each matching line adds 1. Two changes were reported above, yet the message may appear
        // only once.
        for (const auto& l : log.lines()) lines += l.find("achievements and scores") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }

    EXPECT_TRUE(stored(file, "a1").unlocked);
    EXPECT_FALSE(stored(file, "a2").unlocked);
    ProfileDb check;
    check.open(file, ProfileDb::Mode::ReadOnly);
    // The second instance's 500 would have beaten 100 had it reached the file, so an unchanged
    // best shows that nothing was written.
    EXPECT_EQ(check.best("board", player), 100);
}

TEST(LocalProfile, KeepsItsOwnFileBesideTheSave) {
    TempDir dir;
    {
        Instance game(dir.path());
        // Nothing is flushed here: closing the instance at the end of the block has to write the
        // unlock.
        game.profile->reportProgress("a4", 100.0, {});
    }
    EXPECT_TRUE(stored(dir / engine::LocalProfile::kFileName, "a4").unlocked);
    sqlite3* db = nullptr;
    // Opened read-only so that the check itself cannot create the save's file; a missing one fails
    // the ASSERT.
    ASSERT_EQ(sqlite3_open_v2((dir / engine::SaveFile::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'services_%'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << "the save's file holds only the settings";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(ProfileDb, ADamagedFileIsKeptAsideAndANewOneTakesTheUnlocks) {
    TempDir dir;
    const std::string file = dir / "profile.sqlite";
    // A block of one repeated letter lacks the header every SQLite file starts with, so it cannot
    // be opened as a database.
    storetest::writeBytes(file, std::string(4096, 'x'));
    testkit::LogCapture log;
    {
        ProfileDb db;
        ASSERT_TRUE(db.open(file, ProfileDb::Mode::ReadWrite));
        ASSERT_TRUE(db.persistent());
        db.setAchievement("a1", {100.0, 0, true});
    }
    EXPECT_TRUE(stored(file, "a1").unlocked);
    bool kept = false;
    // Only the start of the name is compared; whatever follows the dash is left open.
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        kept |= f.path().filename().string().rfind("profile.sqlite.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
    EXPECT_TRUE(log.contains("is damaged"));
}

TEST(ProfileDb, RowsThatCannotBeOursAreLeftOutOrBroughtIntoRange) {
    TempDir dir;
    const std::string file = dir / "profile.sqlite";
    {
        // Opening for writing creates the tables. The block then closes the file before the rows
        // are put in from outside.
        ProfileDb made;
        ASSERT_TRUE(made.open(file, ProfileDb::Mode::ReadWrite));
    }
    // The values run in the order identifier, percent, steps, unlocked. The first row has no
    // identifier; 'half' has steps below zero; 'over' has 250 percent but is not marked unlocked;
    // the leaderboard row is sound and must come through unchanged.
    sql(file,
        "INSERT INTO services_achievements VALUES (NULL, 100, 0, 1);"
        "INSERT INTO services_achievements VALUES ('half', 50, -4, 0);"
        "INSERT INTO services_achievements VALUES ('over', 250, 3, 0);"
        "INSERT INTO services_leaderboard VALUES ('board', 'me', 7);");
    ProfileDb db;
    ASSERT_TRUE(db.open(file, ProfileDb::Mode::ReadWrite));
    // The row without an identifier is marked unlocked, so it would show up here if NULL were read
    // as an empty name.
    EXPECT_FALSE(db.achievement("").unlocked);
    EXPECT_DOUBLE_EQ(db.achievement("half").percent, 50);
    EXPECT_EQ(db.achievement("half").steps, 0);
    // 250 percent is cut to 100, and reaching 100 counts as unlocked although the stored flag says
    // 0.
    EXPECT_DOUBLE_EQ(db.achievement("over").percent, 100);
    EXPECT_TRUE(db.achievement("over").unlocked);
    EXPECT_EQ(db.best("board", "me"), 7);
}

TEST(LocalProfile, IncrementsNeverTakeStepsBackEvenWhenHuge) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[]})"));
    auto& p = static_cast<engine::LocalProfile&>(engine::gameServicesClient(h.engine()));
    p.initialize(engine::GameServicesClientConfig::defaults());
    p.incrementAchievement("inc", INT_MAX, {});
    // INT_MAX + 1 does not fit an int, so a plain addition would overflow. Steps must stay at the
    // achievement's total, which is 1 here.
    p.incrementAchievement("inc", 1, {});
    const ProfileDb::Achievement a = p.db().achievement("inc");
    EXPECT_TRUE(a.unlocked);
    EXPECT_EQ(a.steps, 1) << "one step is the whole of an achievement the configuration does not list";
    EXPECT_DOUBLE_EQ(a.percent, 100.0);
}

TEST(LocalProfile, RecordsNothingUnderAnEmptyIdentifier) {
    TempDir dir;
    {
        Instance game(dir.path());
        // Starts as true so that the check fails unless the callback really runs with false, and
        // does so before reportProgress returns.
        bool ok = true;
        game.profile->reportProgress("", 100.0, [&](bool s) { ok = s; });
        EXPECT_FALSE(ok);
        game.profile->incrementAchievement("", 1, {});
        game.profile->reportScore(50, "", {});
        EXPECT_FALSE(game.profile->db().achievement("").unlocked);
        // Looks under both the player's own identifier and the fallback "local", as a score could
        // have been filed under either.
        EXPECT_FALSE(game.profile->db().hasScore("", game.profile->localUser().id));
        EXPECT_FALSE(game.profile->db().hasScore("", "local"));
    }
    // Checked again in the file after closing, in case the empty identifier was held back in
    // memory and written only at the end.
    EXPECT_FALSE(stored(dir / engine::LocalProfile::kFileName, "").unlocked);
}

TEST(LocalPlayer, IdIsStablePerUser) {
    // Two separate calls must agree, since scores are filed by player: an identifier that changed
    // between runs would lose sight of the old ones.
    EXPECT_EQ(engine::localPlayerId("ala"), engine::localPlayerId("ala"));
    EXPECT_NE(engine::localPlayerId("ala"), engine::localPlayerId("ola"));
}
