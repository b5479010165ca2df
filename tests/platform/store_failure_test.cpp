// The save when things go wrong: damaged files, values that cannot be ours, a folder that cannot
// be written, and a second instance of the game on the same save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "harness/harness.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"
#include "store_test_util.h"

namespace fs = std::filesystem;
using engine::SaveFile;
using engine::SettingsStore;
using storetest::openSave;
using storetest::readBytes;
using storetest::TempDir;
using storetest::writeBytes;

namespace {

// Changes the file behind the game's back, through a separate connection. SQLite allocates the
// error text, so it is released here; on success the pointer is null and freeing it does nothing.
void sql(const std::string& path, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Counts lines, not occurrences: a line that holds the text twice still adds 1.
int countLines(const testkit::LogCapture& log, const std::string& part) {
    int n = 0;
    for (const auto& l : log.lines())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

// Seconds on the steady clock, passed to pump and used for deadlines. Changing the system time
// cannot make a wait longer or shorter.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// GoogleTest builds a new fixture object for each test, so every test gets a folder of its own.
class StoreFailure : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogQuiet(true); }
    std::string file() const { return tmp / SaveFile::kFileName; }
    TempDir tmp;
};

}  // namespace

TEST_F(StoreFailure, ADamagedFileIsKeptAsideAndPlayStartsFromAnEmptySave) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"garbage bytes",
         [](const std::string& p) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             writeBytes(p, bytes);
         }},
        {"a text file", [](const std::string& p) { writeBytes(p, "Coins=2000\nTopSpeed=82\n"); }},
        {"other columns",
         [](const std::string& p) { sql(p, "CREATE TABLE settings(name TEXT, value INTEGER); INSERT INTO settings VALUES('Coins', 5);"); }},
        {"a view named settings", [](const std::string& p) { sql(p, "CREATE TABLE t(x); CREATE VIEW settings AS SELECT x FROM t;"); }},
        {"no unique key",
         [](const std::string& p) { sql(p, "CREATE TABLE settings(key TEXT, type TEXT, int_value INTEGER, float_value REAL);"); }},
        {"a damaged page",
         [](const std::string& p) {
             {
                 // Three hundred keys make the file longer than two blocks of 4096 bytes. The save
                 // is closed at the end of the block, before the bytes are read and altered.
                 SettingsStore s;
                 auto save = openSave(fs::path(p).parent_path().string(), s);
                 for (int i = 0; i < 300; ++i) s.setInt("key" + std::to_string(i), i);
             }
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 8192u);
             // Bytes 4096 to 8191 are overwritten while the header at the front stays whole. The
             // file still looks like a database, so the damage has to be found further in.
             for (size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);
             writeBytes(p, bytes);
         }},
    };
    // Must match the whole name, so a companion file with a further ending is not counted as a
    // kept copy.
    const std::regex keptName(R"(progress\.db\.corrupt-\d{8}-\d{6})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / SaveFile::kFileName;
        c.make(path);
        // Taken before the save is opened, because opening moves the damaged file away.
        const std::string original = readBytes(path);
        {
            testkit::LogCapture log;
            SettingsStore s;
            auto save = openSave(dir.path(), s);
            EXPECT_FALSE(save->inMemoryOnly());
            EXPECT_TRUE(s.items().empty());
            EXPECT_EQ(countLines(log, "is damaged"), 1);
            std::vector<fs::path> kept;
            for (const auto& f : fs::directory_iterator(dir.path()))
                if (std::regex_match(f.path().filename().string(), keptName)) kept.push_back(f.path());
            ASSERT_EQ(kept.size(), 1u);
            // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw
            // bytes.
            EXPECT_TRUE(readBytes(kept[0].string()) == original) << "kept byte for byte";
            EXPECT_TRUE(log.contains(kept[0].string()));
            // Written without a flush: closing the save at the end of the block must store it for
            // the reopen below.
            s.setInt("Coins", 1);
        }
        SettingsStore s;
        auto save = openSave(dir.path(), s);
        EXPECT_EQ(s.getInt("Coins"), 1) << "the new save works";
    }
}

TEST_F(StoreFailure, RowsThatCannotBeOursAreLeftOutWithAMessage) {
    {
        SettingsStore s;
        auto save = openSave(tmp.path(), s);
        s.setInt("Coins", 40);
    }
    // Five rows are bad: 1000000000000 is above the int limit of 2147483647, 1e300 is above the
    // float limit of about 3.4e38, 'text' is no known type, 'NoValue' has no number, and 'many'
    // stays text in the integer column. The last two rows are sound and must load.
    sql(file(),
        "INSERT INTO settings VALUES('Big', 'int', 1000000000000, NULL);"
        "INSERT INTO settings VALUES('Huge', 'float', NULL, 1e300);"
        "INSERT INTO settings VALUES('Odd', 'text', 1, NULL);"
        "INSERT INTO settings VALUES('NoValue', 'int', NULL, NULL);"
        "INSERT INTO settings VALUES('Wrong', 'int', 'many', NULL);"
        "INSERT INTO settings VALUES('kalorie', 'float', NULL, 12);"
        "INSERT INTO settings VALUES('Muzyka', 'int', 1, NULL);");
    testkit::LogCapture log;
    SettingsStore s;
    auto save = openSave(tmp.path(), s);
    EXPECT_FALSE(save->inMemoryOnly());
    EXPECT_EQ(s.getInt("Coins"), 40);
    EXPECT_EQ(s.getInt("Muzyka"), 1);
    EXPECT_EQ(s.getFloat("kalorie"), 12.0f);
    // Coins, kalorie and Muzyka are the three that remain.
    EXPECT_EQ(s.items().size(), 3u);
    // The quotes are part of the searched text, so each message must name its key in that form,
    // and exactly once.
    for (const char* k : {"'Big'", "'Huge'", "'Odd'", "'NoValue'", "'Wrong'"}) EXPECT_EQ(countLines(log, k), 1) << k;
    // Bad rows are not a damaged file: the save stays in place and its good rows are used.
    EXPECT_FALSE(log.contains("damaged"));
}

// Tests run as root, where permissions stop nothing: the folder is made unusable by putting
// something of the wrong kind in its way.
TEST_F(StoreFailure, AnUnusableFolderPlaysFromMemoryWarnsOnceAndWritesEverythingOnceItWorks) {
    // Each case has a folder of its own under `tmp`, plus one function that puts the obstacle in
    // place and one that takes it away. In the first two cases the folder does not exist after
    // unblocking, so the save must create it.
    const struct {
        const char* what;
        std::string dir;
        std::function<void()> block, unblock;
    } cases[] = {
        {"the parent is a file", tmp / "a/save", [&] { writeBytes(tmp / "a", "x"); }, [&] { fs::remove(tmp / "a"); }},
        {"the folder is a file", tmp / "b", [&] { writeBytes(tmp / "b", "x"); }, [&] { fs::remove(tmp / "b"); }},
        {"a folder in the file's place", tmp / "c",
         [&] {
             fs::create_directories(tmp / "c/progress.db");
             // A file inside keeps the folder from being empty, so a plain remove cannot clear it
             // out of the way.
             writeBytes(tmp / "c/progress.db/x", "x");
         },
         [&] { fs::remove_all(tmp / "c/progress.db"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.block();
        {
            testkit::LogCapture log;
            SettingsStore s;
            // Retries every 0.05 seconds to keep the test short.
            auto save = openSave(c.dir, s, 0.05);
            EXPECT_TRUE(save->inMemoryOnly());
            s.setInt("Coins", 7);
            s.setFloat("kalorie", 1.5f);
            save->pump(now());
            // Asks for a full flush while nothing can be written: the call must return rather than
            // wait for the folder to work.
            save->flush(true);
            // Ten sleeps of 20 ms last at least 200 ms, about four retry intervals, so a warning
            // per retry would be counted more than once below.
            for (int i = 0; i < 10; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                save->pump(now());
            }
            EXPECT_TRUE(save->inMemoryOnly());
            EXPECT_EQ(s.getInt("Coins"), 7) << "play goes on from memory";
            EXPECT_EQ(countLines(log, "cannot write"), 1) << "one warning, however many retries";

            c.unblock();
            const double deadline = now() + 20;
            // Coming back takes a retry, so the loop keeps pumping until the save is online. The
            // 20 seconds are only an upper limit that stops a failing test from hanging.
            while (save->inMemoryOnly() && now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                save->pump(now());
            }
            ASSERT_FALSE(save->inMemoryOnly());
            // A change made after recovery goes down the normal path, while Coins and kalorie were
            // set when nothing could be written. The reopen below expects all three.
            s.setInt("Helmet", 2);
            save->flush(true);
            EXPECT_TRUE(log.contains("can be written again"));
        }
        SettingsStore s;
        auto save = openSave(c.dir, s);
        EXPECT_EQ(s.getInt("Coins"), 7);
        EXPECT_EQ(s.getFloat("kalorie"), 1.5f);
        EXPECT_EQ(s.getInt("Helmet"), 2);
    }
}

TEST_F(StoreFailure, ASecondInstanceReadsTheSaveButNeverWritesIt) {
    SettingsStore first;
    auto a = openSave(tmp.path(), first);
    first.setInt("Coins", 10);
    first.setInt("Helmet", 1);
    // The first save stays open, so its values must be in the file before the second instance
    // reads them.
    a->flush(true);
    {
        testkit::LogCapture log;
        SettingsStore second;
        auto b = openSave(tmp.path(), second);
        EXPECT_TRUE(b->readOnly());
        // Read-only and memory-only are separate states: this instance did read the file, it just
        // may not write to it.
        EXPECT_FALSE(b->inMemoryOnly());
        EXPECT_EQ(second.getInt("Coins"), 10);
        EXPECT_EQ(second.getInt("Helmet"), 1);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("another instance"), std::string::npos) << log.lines()[0];
        second.setInt("Coins", 999);
        second.setInt("Body", 3);
        // Both the regular pump and a forced flush get the chance to write, and neither may.
        b->pump(now());
        b->flush(true);
        EXPECT_EQ(second.getInt("Coins"), 999) << "it plays on with its own copy";
        // Meanwhile the first goes on saving.
        first.setInt("Coins", 11);
        // The first instance must still be able to write while the second one is open.
        a->flush(true);
    }
    // Closing the first instance releases its lock, which has to happen before the next open for
    // that one to be writable.
    a.reset();
    SettingsStore s;
    auto c = openSave(tmp.path(), s);
    EXPECT_FALSE(c->readOnly()) << "the lock went with the first instance";
    EXPECT_EQ(s.getInt("Coins"), 11);
    // The second instance set Body to 3. Reading 0, the value of a missing key, shows that it
    // never reached the file.
    EXPECT_EQ(s.getInt("Body"), 0);
}
