/*
 * Answers reads from two in-memory maps and passes changes to a background writer that upserts
 * them into SQLite. open() fills the maps and, for a writable file, gives the connection to a
 * Writer; setAchievement() and submit() update the map first and then call handOver(). The writer
 * takes the rows waiting at that moment, commits them in one transaction with the mutex released,
 * and puts them back if that fails. The mutex guards the waiting rows, the counters and the log
 * lines, while the two maps belong to the calling thread.
 */
#include "platform/services/profile_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/threads.h"
#include "platform/store/save_folder.h"
#include "platform/store/sqlite_pages.h"

namespace engine {

namespace {

// Long enough for any commit of the game's own, short enough that a stuck reader only delays
// one batch, which the next change retries.
constexpr int kBusyTimeoutMs = 2000;

using Scores = std::map<std::pair<std::string, std::string>, std::int64_t>;
using Achievements = std::map<std::string, ProfileDb::Achievement>;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS services_achievements (id TEXT PRIMARY KEY, percent REAL NOT NULL, "
    "steps INTEGER NOT NULL, unlocked INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS services_leaderboard (board TEXT NOT NULL, player TEXT NOT NULL, "
    "best INTEGER NOT NULL, PRIMARY KEY (board, player));";
// Progress only ever grows, so a row never goes back whichever write lands last.
const char* const kUpsertAchievement =
    "INSERT INTO services_achievements (id, percent, steps, unlocked) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(id) DO UPDATE SET percent = max(percent, ?2), steps = max(steps, ?3), unlocked = max(unlocked, ?4)";
const char* const kUpsertScore =
    "INSERT INTO services_leaderboard (board, player, best) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(board, player) DO UPDATE SET best = max(best, ?3)";

// The low byte is the primary code, so extended codes match too: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff gives 11, SQLITE_CORRUPT.
bool damaged(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// Finalizes on every way out of a scope. A statement still alive would make sqlite3_close refuse
// with SQLITE_BUSY; finalizing null, as after a failed prepare, does nothing.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string text(sqlite3_stmt* st, int col) {
    // SQLite's pointer lasts only until the next step or finalize, hence the copy; a NULL column
    // gives a null pointer and becomes an empty string.
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// Rows a hand-edited or foreign file may hold (no id, NULLs, values out of range) are left out
// or brought into range rather than trusted. Returns the first SQLite error, or SQLITE_OK.
int loadTables(sqlite3* db, Achievements& ach, Scores& scores) {
    Stmt a;
    int rc =
        sqlite3_prepare_v2(db, "SELECT id, percent, steps, unlocked FROM services_achievements WHERE id IS NOT NULL", -1, &a.s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(a.s)) == SQLITE_ROW) {
            ProfileDb::Achievement v;
            const double p = sqlite3_column_double(a.s, 1);
            // 130 becomes 100 and so counts as unlocked below, -5 becomes 0, and infinity is read
            // as no progress rather than as 100.
            v.percent = std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0.0;
            v.steps = std::max(0, sqlite3_column_int(a.s, 2));
            v.unlocked = sqlite3_column_int(a.s, 3) != 0 || v.percent >= 100.0;
            ach[text(a.s, 0)] = v;
        }
        if (rc != SQLITE_DONE) return rc;
    } else if (!damaged(rc)) {
        // The read-only open never runs kSchema, so a missing table is normal there; the scores
        // are still read.
        rc = SQLITE_OK;  // no table yet
    } else {
        return rc;
    }
    Stmt s;
    rc = sqlite3_prepare_v2(db, "SELECT board, player, best FROM services_leaderboard WHERE board IS NOT NULL AND player IS NOT NULL", -1,
                            &s.s, nullptr);
    if (rc != SQLITE_OK) return damaged(rc) ? rc : SQLITE_OK;
    while ((rc = sqlite3_step(s.s)) == SQLITE_ROW) scores[{text(s.s, 0), text(s.s, 1)}] = sqlite3_column_int64(s.s, 2);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

// Owns the connection once the file is open: the game thread hands rows over under `mu` and the
// thread commits them, so only one thread ever uses the connection after the load.
struct ProfileDb::Writer {
    sqlite3* db = nullptr;
    std::mutex mu;
    std::condition_variable wake, done;
    Achievements achievements;  // handed over, not yet committed
    Scores scores;
    // Each handOver() raises requested; serve() copies it to taken when it picks up the rows and
    // to finished once they were tried, so finished <= taken <= requested. Three changes made
    // while the first is being committed give 4, 1 and 1, and a single further commit brings them
    // all to 4.
    std::uint64_t requested = 0, taken = 0, finished = 0;
    bool stop = false;
    bool warned = false;
    std::vector<std::string> lines;
    std::thread thread;

    ~Writer() {
        shutdown();
        if (db) sqlite3_close(db);
    }

    // Commits what is still handed over and ends the thread.
    void shutdown() {
        // Not joinable when no change ever started the thread, or after an earlier call, so the
        // repeat from ~Writer does nothing.
        if (thread.joinable()) {
            {
                std::lock_guard<std::mutex> l(mu);
                stop = true;
            }
            wake.notify_one();
            thread.join();
        }
    }

    // Takes either an achievement (id and a) or a score (key and score), with null pointers for
    // the other kind. A waiting achievement is replaced, a waiting score only raised.
    void handOver(const std::string* id, const Achievement* a, const std::pair<std::string, std::string>* key, std::int64_t score) {
        {
            std::lock_guard<std::mutex> l(mu);
            if (id) achievements[*id] = *a;
            if (key) {
                auto [it, fresh] = scores.emplace(*key, score);
                if (!fresh) it->second = std::max(it->second, score);
            }
            ++requested;
            // The first change starts the thread. run() blocks on mu until this scope ends and
            // then finds requested ahead of taken, so it does not matter if the notify comes
            // before it waits.
            if (kThreads && !thread.joinable()) thread = std::thread([this] { run(); });
        }
        if (!kThreads) {
            // No thread to hand it to: committed here and now (unlocks and scores are rare).
            std::unique_lock<std::mutex> l(mu);
            serve(l);
            return;
        }
        wake.notify_one();
    }

    bool commit(const Achievements& ach, const Scores& sc, std::string& why) {
        auto fail = [&] {
            // Read before ROLLBACK, which would overwrite the message.
            why = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        };
        // Takes the write lock up front, so the wait for another writer happens here, and a
        // failure leaves no transaction to roll back.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        Stmt ua, us;
        if (sqlite3_prepare_v2(db, kUpsertAchievement, -1, &ua.s, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, kUpsertScore, -1, &us.s, nullptr) != SQLITE_OK)
            return fail();
        for (const auto& [id, a] : ach) {
            // A statement that has been stepped must be reset before it accepts new bindings.
            sqlite3_reset(ua.s);
            sqlite3_bind_text(ua.s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ua.s, 2, a.percent);
            sqlite3_bind_int(ua.s, 3, a.steps);
            sqlite3_bind_int(ua.s, 4, a.unlocked ? 1 : 0);
            if (sqlite3_step(ua.s) != SQLITE_DONE) return fail();
        }
        for (const auto& [key, best] : sc) {
            sqlite3_reset(us.s);
            sqlite3_bind_text(us.s, 1, key.first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(us.s, 2, key.second.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(us.s, 3, best);
            if (sqlite3_step(us.s) != SQLITE_DONE) return fail();
        }
        // A COMMIT refused as busy leaves the transaction open; without the rollback in fail() the
        // next BEGIN would be an error.
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
        return true;
    }

    void run() {
        std::unique_lock<std::mutex> l(mu);
        for (;;) {
            wake.wait(l, [&] { return stop || requested != taken; });
            if (!serve(l)) break;
        }
    }

    // One commit of what was handed over; called and left with `l` held. False once asked to
    // stop with nothing left.
    bool serve(std::unique_lock<std::mutex>& l) {
        Achievements ach;
        Scores sc;
        // Swapping empties the shared maps at once, so handOver() waits for the lock only briefly
        // and not for the disk.
        ach.swap(achievements);
        sc.swap(scores);
        const std::uint64_t upto = requested;
        taken = upto;
        // Sampled together with the rows: a stop that arrives during the commit makes this call
        // return true, and run() comes round once more for rows handed over or kept meanwhile.
        const bool stopping = stop;
        l.unlock();

        std::string why;
        const bool ok = (ach.empty() && sc.empty()) || commit(ach, sc, why);

        l.lock();
        if (!ok) {
            // Kept for the next change to retry; newer rows handed over meanwhile win.
            for (auto& [id, a] : ach) achievements.emplace(id, a);
            // A higher score may have come in during the commit: putting 700 back where 900 is
            // waiting leaves 900.
            for (auto& [key, best] : sc) {
                auto [it, fresh] = scores.emplace(key, best);
                if (!fresh) it->second = std::max(it->second, best);
            }
            if (!warned) lines.push_back("achievements and scores not saved yet (" + why + "); retrying with the next change");
            warned = true;
        } else if (!ach.empty() || !sc.empty()) {
            warned = false;
        }
        // Advanced after a failure too, or flush() would hang. As requested is not raised, run()
        // then sleeps instead of retrying in a loop.
        finished = upto;
        done.notify_all();
        return !(stopping && requested == taken);
    }
};

ProfileDb::ProfileDb() = default;

ProfileDb::~ProfileDb() {
    if (!m_writer) return;
    m_writer->shutdown();
    // Lines of the last commit, written on the thread that owns the profile.
    drainLog();
}

bool ProfileDb::persistent() const { return m_writer && m_writer->db; }

bool ProfileDb::open(const std::string& path, Mode mode, std::string* error) {
    if (m_writer) {
        m_writer->shutdown();
        drainLog();
        m_writer.reset();
    }
    m_path = path;
    auto say = [&](const std::string& why) {
        if (error) *error = why;
    };

    if (mode == Mode::ReadOnly) {
        sqlite3* db = nullptr;
        sqliteUseSmallPages();
        const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            Achievements a;
            Scores s;
            if (loadTables(db, a, s) == SQLITE_OK) {
                m_achievements = std::move(a);
                m_scores = std::move(s);
            }
        }
        sqlite3_close(db);
        return true;
    }

    // The second pass runs only after a damaged file was moved away; damage found again ends in
    // failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        sqliteUseSmallPages();
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            say(db ? std::string(sqlite3_errmsg(db)) : "cannot open " + path);
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        char* err = nullptr;
        // Opening does not read the file yet, so damage often shows only at these statements.
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &err);
        std::string why = err ? err : (rc == SQLITE_OK ? "" : sqlite3_errstr(rc));
        sqlite3_free(err);
        Achievements a;
        Scores s;
        if (rc == SQLITE_OK) {
            rc = loadTables(db, a, s);
            if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
        }
        if (rc == SQLITE_OK) {
            m_achievements = std::move(a);
            m_scores = std::move(s);
            m_writer = std::make_unique<Writer>();
            m_writer->db = db;
            return true;
        }
        // Closed first, so this connection no longer uses the file when keepAside() moves it.
        sqlite3_close(db);
        if (!damaged(rc) || attempt > 0) {
            say(why);
            return false;
        }
        // A damaged profile would refuse every write and lose each new unlock: keep it for
        // inspection and start a fresh one.
        std::string moveWhy;
        const std::string kept = keepAside(path, &moveWhy);
        if (kept.empty()) {
            say("the file is damaged (" + why + ") and " + moveWhy);
            return false;
        }
        logError("achievements and scores: " + path + " is damaged (" + why + "); kept it as " + kept + " and started afresh");
    }
    return false;
}

ProfileDb::Achievement ProfileDb::achievement(const std::string& id) const {
    auto it = m_achievements.find(id);
    return it == m_achievements.end() ? Achievement{} : it->second;
}

// Memory takes the value as it comes while the upsert keeps the higher one, so the two agree only
// if callers pass progress that does not go down.
void ProfileDb::setAchievement(const std::string& id, const Achievement& a) {
    m_achievements[id] = a;
    if (persistent()) m_writer->handOver(&id, &a, nullptr, 0);
}

std::int64_t ProfileDb::best(const std::string& board, const std::string& player) const {
    auto it = m_scores.find({board, player});
    return it == m_scores.end() ? 0 : it->second;
}

bool ProfileDb::hasScore(const std::string& board, const std::string& player) const { return m_scores.count({board, player}) > 0; }

// With 500 stored, 480 or 500 returns without a write, while 620 is stored and handed over. A
// first score is kept even when it is 0; hasScore() tells that from the 0 best() gives for no
// score.
void ProfileDb::submit(const std::string& board, const std::string& player, std::int64_t score) {
    auto key = std::make_pair(board, player);
    auto it = m_scores.find(key);
    if (it != m_scores.end() && it->second >= score) return;
    m_scores[key] = score;
    if (persistent()) m_writer->handOver(nullptr, nullptr, &key, score);
}

void ProfileDb::flush() {
    if (m_writer && m_writer->thread.joinable()) {
        Writer& w = *m_writer;
        std::unique_lock<std::mutex> l(w.mu);
        // Changes made after this point do not lengthen the wait, and one commit may carry
        // finished past the ticket, hence >=.
        const std::uint64_t ticket = w.requested;
        w.done.wait(l, [&] { return w.finished >= ticket; });
    }
    drainLog();
}

void ProfileDb::drainLog() {
    if (!m_writer) return;
    std::vector<std::string> out;
    {
        std::lock_guard<std::mutex> l(m_writer->mu);
        out.swap(m_writer->lines);
    }
    for (const auto& line : out) logWarn(line);
}

}  // namespace engine
