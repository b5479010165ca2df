#pragma once
// The SQLite side of the save: one table of key, type, int value and float value. Used by
// SaveFile's writer thread (one connection, one thread at a time); SQLite stays out of this header.
#include <string>
#include <vector>

#include "platform/core/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SaveDb {
public:
    enum class Open {
        Ready,     // the file holds a save of ours (possibly empty)
        Created,   // the table was made just now: the file held nothing of ours
        Corrupt,   // not a database, damaged, or our table has the wrong shape
        Unusable,  // cannot be opened or written (folder, permissions, disk)
    };

    SaveDb() = default;
    ~SaveDb();
    SaveDb(const SaveDb&) = delete;
    SaveDb& operator=(const SaveDb&) = delete;

    // Opens for writing: WAL journal, synchronous=NORMAL, integrity and shape checked. A file
    // another program holds locked is given `busyMs` before it counts as unusable. A link in the
    // file's place is never followed.
    Open open(const std::string& path, std::string* why, int busyMs = 2000);
    // Opens an existing save only to read it (a second instance, or a folder we cannot write).
    // `Shared` reads it as SQLite always does; `Immutable` reads the main file alone, touching
    // nothing beside it (right only when it has no write-ahead log); `Private` opens a copy of
    // our own, which may be recovered in place.
    enum class Read { Shared, Immutable, Private };
    bool openReadOnly(const std::string& path, std::string* why, Read how = Read::Shared, int busyMs = 2000);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Every valid row. Rows that cannot be ours (unknown type, value out of range, no key) are
    // left out, each with a line in `skipped`.
    bool load(std::vector<SettingsStore::Item>& out, std::vector<std::string>& skipped, std::string* why);

    // One transaction: everything removed first when `eraseAll`, then the upserts. On failure
    // nothing of it is applied.
    bool commit(bool eraseAll, const std::vector<const SettingsStore::Item*>& upserts, std::string* why);

    // Whether the file this connection writes is still the one at `path`: a folder removed or
    // replaced under a running game leaves the connection writing into a file nobody will read.
    bool stillAt(const std::string& path) const;

    // The write-ahead log is folded back into the file once it holds this many pages more than
    // the file itself (at least kWalSlackPages), so it stays about the size of the save.
    static constexpr int kWalSlackPages = 4;

private:
    bool exec(const char* sql, std::string* why);
    void checkpointIfLong();
    std::string lastError() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_clear = nullptr;
    sqlite3_stmt* m_pageCount = nullptr;
    unsigned long long m_dev = 0, m_ino = 0;
    bool m_identified = false;
    int m_walPages = 0;  // pages in the write-ahead log after the last commit
};

// The schema, shared with the benchmark's bare-SQLite baseline so both do the same work.
extern const char* const kSaveSchema;
extern const char* const kSaveUpsert;

}  // namespace engine
