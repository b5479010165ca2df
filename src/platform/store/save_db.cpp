#include "platform/store/save_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/store/sqlite_pages.h"

namespace engine {

// `open` compares an existing table with these column names in this order, so a changed column
// here makes it report older files as `Corrupt`. PRIMARY KEY provides the uniqueness that the
// upsert's ON CONFLICT needs.
const char* const kSaveSchema =
    "CREATE TABLE settings("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, float_value REAL)";
const char* const kSaveUpsert =
    "INSERT INTO settings(key, type, int_value, float_value) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, int_value = excluded.int_value, "
    "float_value = excluded.float_value";

namespace {

// Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT. Without
// the mask such variants would not count as damage.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement that finalizes itself.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string text(sqlite3_stmt* s, int col) {
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Why a file cannot be used: the SQLite code (damage or other trouble) and the words for it.
struct OpenFailure {
    int rc = SQLITE_OK;
    std::string what;
};
using OpenStep = std::optional<OpenFailure>;  // nothing when the step went well

OpenStep quickCheck(sqlite3* db) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return OpenFailure{rc, sqlite3_errmsg(db)};
    if (const std::string r = text(st.s, 0); r != "ok") return OpenFailure{SQLITE_CORRUPT, "integrity check: " + r};
    return std::nullopt;
}

// The columns of the settings table, none when there is no such table yet; a file whose
// "settings" is something else, or a table of other columns, is not ours.
OpenStep readSettingsColumns(sqlite3* db, std::vector<std::string>& columns) {
    {
        Stmt st;
        int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('settings')", -1, &st.s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            columns.push_back(text(st.s, 0));
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE && rc != SQLITE_OK) return OpenFailure{rc, sqlite3_errmsg(db)};
    }
    if (columns.empty()) {
        Stmt st;
        int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'settings'", -1, &st.s, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return OpenFailure{rc, sqlite3_errmsg(db)};
        if (rc == SQLITE_ROW) return OpenFailure{SQLITE_CORRUPT, "'settings' is not a table of ours"};
    }
    if (!columns.empty() && columns != std::vector<std::string>{"key", "type", "int_value", "float_value"})
        return OpenFailure{SQLITE_CORRUPT, "the settings table has other columns than key, type, int_value, float_value"};
    return std::nullopt;
}

OpenStep switchToWal(sqlite3* db) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return OpenFailure{rc, sqlite3_errmsg(db)};
    if (text(st.s, 0) != "wal") return OpenFailure{SQLITE_READONLY, "the file cannot take a write-ahead log"};
    return std::nullopt;
}

}  // namespace

SaveDb::~SaveDb() { close(); }

void SaveDb::close() {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_clear);
    sqlite3_finalize(m_pageCount);
    m_upsert = m_clear = m_pageCount = nullptr;
    m_identified = false;
    m_walPages = 0;
    // `fail` in `open` can get here while a local `Stmt` is still alive. The v2 call then delays
    // the release until that statement is finalized, where plain sqlite3_close would refuse with
    // SQLITE_BUSY.
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

std::string SaveDb::lastError() const { return m_db ? sqlite3_errmsg(m_db) : "no database"; }

bool SaveDb::exec(const char* sql, std::string* why) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed.
        if (why) *why = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

SaveDb::Open SaveDb::open(const std::string& path, std::string* why, int busyMs) {
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    sqliteUseSmallPages();
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        if (why) *why = lastError();
        close();
        return Open::Unusable;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // At start-up a file held by another program must not hold the game up: the caller reads
    // what it can and retries later.
    sqlite3_busy_timeout(m_db, busyMs);

    auto fail = [&](int rc, const std::string& what) {
        if (why) *why = what;
        close();
        return isDamage(rc) ? Open::Corrupt : Open::Unusable;
    };

    std::vector<std::string> columns;
    if (OpenStep f = quickCheck(m_db)) return fail(f->rc, f->what);
    if (OpenStep f = readSettingsColumns(m_db, columns)) return fail(f->rc, f->what);
    // An upsert that does not prepare means the key column is not unique: a table not made by us.
    auto prepareUpsert = [&] {
        return sqlite3_prepare_v3(m_db, kSaveUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) == SQLITE_OK;
    };
    if (!columns.empty() && !prepareUpsert()) return fail(SQLITE_CORRUPT, "the settings table has no unique key: " + lastError());

    // Only a file found sound is switched to the log, so a damaged one is kept as it was.
    if (OpenStep f = switchToWal(m_db)) return fail(f->rc, f->what);
    // In WAL mode NORMAL survives a killed process with every commit; only a power cut can
    // drop the last few, and never leaves the file damaged.
    if (std::string w; !exec("PRAGMA synchronous=NORMAL", &w)) return fail(SQLITE_IOERR, w);

    Open result = Open::Ready;
    if (columns.empty()) {
        if (std::string w; !exec(kSaveSchema, &w)) return fail(SQLITE_IOERR, w);
        result = Open::Created;
    }

    if (!m_upsert && !prepareUpsert()) return fail(SQLITE_IOERR, lastError());
    int rc = sqlite3_prepare_v3(m_db, "DELETE FROM settings", -1, SQLITE_PREPARE_PERSISTENT, &m_clear, nullptr);
    if (rc != SQLITE_OK) return fail(rc, lastError());
    rc = sqlite3_prepare_v3(m_db, "PRAGMA page_count", -1, SQLITE_PREPARE_PERSISTENT, &m_pageCount, nullptr);
    if (rc != SQLITE_OK) return fail(rc, lastError());
    // The log is folded back by us after commits (checkpointIfLong); SQLite's own automatic
    // checkpoint would let it grow to a thousand pages first. Whatever checkpoint runs, the log
    // file is cut back to a few pages afterwards.
    sqlite3_wal_hook(
        m_db,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SaveDb*>(self)->m_walPages = pages;
            return SQLITE_OK;
        },
        this);
    if (std::string w; !exec("PRAGMA journal_size_limit=16384", &w)) return fail(SQLITE_IOERR, w);
    // Commits are allowed to wait for a reader of a second instance, never for long.
    sqlite3_busy_timeout(m_db, std::min(busyMs, 1000));
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        m_dev = static_cast<unsigned long long>(st.st_dev);
        m_ino = static_cast<unsigned long long>(st.st_ino);
        m_identified = true;
    }
    return result;
}

bool SaveDb::stillAt(const std::string& path) const {
    if (!m_db) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return !m_identified || (static_cast<unsigned long long>(st.st_dev) == m_dev && static_cast<unsigned long long>(st.st_ino) == m_ino);
}

void SaveDb::checkpointIfLong() {
    if (m_walPages <= kWalSlackPages || !m_pageCount) return;
    int filePages = 0;
    if (sqlite3_step(m_pageCount) == SQLITE_ROW) filePages = sqlite3_column_int(m_pageCount, 0);
    sqlite3_reset(m_pageCount);
    if (m_walPages <= std::max(filePages, kWalSlackPages)) return;
    // TRUNCATE empties the log file as well. A reader of a second instance can keep part of it
    // in use; then the next commit tries again.
    int logged = 0, folded = 0;
    if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &folded) == SQLITE_OK) m_walPages = 0;
}

// Success does not mean the file holds a save, since nothing is checked here; `load` finds that
// out. No mode passes the create flag, so a missing file is an error.
bool SaveDb::openReadOnly(const std::string& path, std::string* why, Read how, int busyMs) {
    close();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    std::string name = path;
    switch (how) {
        case Read::Shared: flags |= SQLITE_OPEN_READONLY; break;
        case Read::Immutable: {
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            // A URI, so any '%', '?' or '#' in the folder's name must be escaped.
            name = "file:";
            static const char hex[] = "0123456789ABCDEF";
            for (unsigned char c : path) {
                // Spaces, control characters and non-ASCII bytes are escaped too: "a b#1" becomes
                // "a%20b%231". The unsigned type keeps both hex indexes within 0 to 15.
                if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
                    name += '%';
                    name += hex[c >> 4];
                    name += hex[c & 15];
                } else {
                    name += static_cast<char>(c);
                }
            }
            name += "?immutable=1";
            break;
        }
        case Read::Private: flags |= SQLITE_OPEN_READWRITE; break;
    }
    sqliteUseSmallPages();
    if (sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        if (why) *why = lastError();
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyMs);
    return true;
}

bool SaveDb::load(std::vector<SettingsStore::Item>& out, std::vector<std::string>& skipped, std::string* why) {
    Stmt st;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, type, int_value, float_value FROM settings ORDER BY key", -1, &st.s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (sqlite3_column_type(st.s, 0) == SQLITE_NULL) {
            skipped.push_back("a row without a key");
            continue;
        }
        SettingsStore::Item it{text(st.s, 0), SettingsStore::Type::Int, 0, 0.0f};
        const std::string type = text(st.s, 1);
        const std::string name = "'" + it.key + "'";
        if (type == "int") {
            if (sqlite3_column_type(st.s, 2) != SQLITE_INTEGER) {
                skipped.push_back(name + ": an int key without an integer value");
                continue;
            }
            const std::int64_t v = sqlite3_column_int64(st.s, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                skipped.push_back(name + ": " + std::to_string(v) + " does not fit a 32-bit integer");
                continue;
            }
            it.i = static_cast<std::int32_t>(v);
        } else if (type == "float") {
            const int ct = sqlite3_column_type(st.s, 3);
            if (ct != SQLITE_FLOAT && ct != SQLITE_INTEGER) {
                skipped.push_back(name + ": a float key without a number");
                continue;
            }
            const double d = sqlite3_column_double(st.s, 3);
            if (!std::isinf(d) && std::fabs(d) > FLT_MAX) {
                skipped.push_back(name + ": " + std::to_string(d) + " does not fit a float");
                continue;
            }
            it.type = SettingsStore::Type::Float;
            it.f = static_cast<float>(d);
        } else {
            skipped.push_back(name + ": unknown type '" + type + "'");
            continue;
        }
        out.push_back(std::move(it));
    }
    if (rc != SQLITE_DONE) {
        if (why) *why = lastError();
        return false;
    }
    return true;
}

bool SaveDb::commit(bool eraseAll, const std::vector<const SettingsStore::Item*>& upserts, std::string* why) {
    if (!m_db || !m_upsert) {
        if (why) *why = "no database";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens before
    // anything is changed.
    if (!exec("BEGIN IMMEDIATE", why)) return false;
    auto abort = [&] {
        if (why) *why = lastError();
        sqlite3_reset(m_upsert);
        sqlite3_reset(m_clear);
        // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is
        // then on again and a ROLLBACK would fail.
        if (!sqlite3_get_autocommit(m_db)) exec("ROLLBACK", nullptr);
        return false;
    };
    if (eraseAll) {
        if (sqlite3_step(m_clear) != SQLITE_DONE) return abort();
        sqlite3_reset(m_clear);
    }
    for (const SettingsStore::Item* it : upserts) {
        // SQLITE_STATIC means SQLite keeps the pointer without copying, so the items must stay
        // unchanged until the step is done.
        sqlite3_bind_text(m_upsert, 1, it->key.data(), static_cast<int>(it->key.size()), SQLITE_STATIC);
        if (it->type == SettingsStore::Type::Int) {
            sqlite3_bind_text(m_upsert, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int64(m_upsert, 3, it->i);
            // The column not in use is set to NULL, so a key that changes type keeps no old value.
            sqlite3_bind_null(m_upsert, 4);
        } else {
            sqlite3_bind_text(m_upsert, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_null(m_upsert, 3);
            sqlite3_bind_double(m_upsert, 4, it->f);
        }
        if (sqlite3_step(m_upsert) != SQLITE_DONE) return abort();
        sqlite3_reset(m_upsert);
    }
    // The statement outlives this call, so it must not hold on to pointers into the caller's keys.
    sqlite3_clear_bindings(m_upsert);
    // A COMMIT that fails as busy leaves the transaction open, and `abort` then rolls it back.
    if (!exec("COMMIT", why)) return abort();
    checkpointIfLong();
    return true;
}

}  // namespace engine
