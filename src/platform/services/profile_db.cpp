#include "platform/services/profile_db.h"

#include <sqlite3.h>

#include "platform/core/log.h"

namespace engine {

ProfileDb::~ProfileDb() {
    if (m_db) sqlite3_close(m_db);
}

void ProfileDb::exec(const char* sql) {
    if (!m_db) return;
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        logWarn(std::string("profile database: ") + (err ? err : "error"));
        sqlite3_free(err);
    }
}

bool ProfileDb::open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = db ? sqlite3_errmsg(db) : "cannot open";
        if (db) sqlite3_close(db);
        return false;
    }
    // The save's writer may hold the file for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db, 250);
    m_db = db;
    m_path = path;
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE IF NOT EXISTS services_achievements (id TEXT PRIMARY KEY, percent REAL NOT NULL, "
         "steps INTEGER NOT NULL, unlocked INTEGER NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS services_leaderboard (board TEXT NOT NULL, player TEXT NOT NULL, "
         "best INTEGER NOT NULL, PRIMARY KEY (board, player))");

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT id, percent, steps, unlocked FROM services_achievements", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Achievement a;
            a.percent = sqlite3_column_double(st, 1);
            a.steps = sqlite3_column_int(st, 2);
            a.unlocked = sqlite3_column_int(st, 3) != 0;
            m_achievements[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = a;
        }
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT board, player, best FROM services_leaderboard", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            m_scores[{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), reinterpret_cast<const char*>(sqlite3_column_text(st, 1))}] =
                sqlite3_column_int64(st, 2);
    }
    sqlite3_finalize(st);
    return true;
}

ProfileDb::Achievement ProfileDb::achievement(const std::string& id) const {
    auto it = m_achievements.find(id);
    return it == m_achievements.end() ? Achievement{} : it->second;
}

void ProfileDb::setAchievement(const std::string& id, const Achievement& a) {
    m_achievements[id] = a;
    if (!m_db) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT INTO services_achievements (id, percent, steps, unlocked) VALUES (?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(id) DO UPDATE SET percent = ?2, steps = ?3, unlocked = ?4",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, a.percent);
        sqlite3_bind_int(st, 3, a.steps);
        sqlite3_bind_int(st, 4, a.unlocked ? 1 : 0);
        if (sqlite3_step(st) != SQLITE_DONE) logWarn(std::string("profile database: ") + sqlite3_errmsg(m_db));
    }
    sqlite3_finalize(st);
}

std::int64_t ProfileDb::best(const std::string& board, const std::string& player) const {
    auto it = m_scores.find({board, player});
    return it == m_scores.end() ? 0 : it->second;
}

bool ProfileDb::hasScore(const std::string& board, const std::string& player) const { return m_scores.count({board, player}) > 0; }

void ProfileDb::submit(const std::string& board, const std::string& player, std::int64_t score) {
    auto key = std::make_pair(board, player);
    auto it = m_scores.find(key);
    if (it != m_scores.end() && it->second >= score) return;
    m_scores[key] = score;
    if (!m_db) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "INSERT INTO services_leaderboard (board, player, best) VALUES (?1, ?2, ?3) "
                                 "ON CONFLICT(board, player) DO UPDATE SET best = max(best, ?3)",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, player.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, score);
        if (sqlite3_step(st) != SQLITE_DONE) logWarn(std::string("profile database: ") + sqlite3_errmsg(m_db));
    }
    sqlite3_finalize(st);
}

}  // namespace engine
