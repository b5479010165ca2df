// Rows of any shape in the save's table (any key, type name and value of any SQLite type, as a
// damaged or hand-edited save may hold): the save reads the good ones and names the rest.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/store/save_db.h"

namespace {

void bindAny(sqlite3_stmt* st, int col, FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: sqlite3_bind_null(st, col); break;
        case 1: sqlite3_bind_int64(st, col, in.ConsumeIntegral<std::int64_t>()); break;
        case 2: sqlite3_bind_double(st, col, in.ConsumeFloatingPoint<double>()); break;
        case 3: {
            const std::string s = in.ConsumeRandomLengthString(64);
            sqlite3_bind_text(st, col, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string s = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(st, col, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::scratchDir() + "/progress.db";
    FuzzedDataProvider in(data, size);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; DROP TABLE IF EXISTS settings;", nullptr, nullptr, nullptr);
    // The shape check of the writer is another matter; these rows sit in a table of our shape
    // without its constraints, as an old or foreign writer might have left them.
    sqlite3_exec(db, "CREATE TABLE settings(key, type, int_value, float_value)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO settings VALUES(?1, ?2, ?3, ?4)", -1, &st, nullptr);
    const char* types[] = {"int", "float", "", "INT"};
    for (int rows = in.ConsumeIntegralInRange(0, 16); rows > 0 && in.remaining_bytes() > 0; --rows) {
        bindAny(st, 1, in);
        if (in.ConsumeBool()) {
            const char* t = types[in.ConsumeIntegralInRange(0, 3)];
            sqlite3_bind_text(st, 2, t, -1, SQLITE_STATIC);
        } else bindAny(st, 2, in);
        bindAny(st, 3, in);
        bindAny(st, 4, in);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    engine::SaveDb save;
    std::string why;
    if (save.openReadOnly(path, &why)) {
        std::vector<engine::SettingsStore::Item> items;
        std::vector<std::string> skipped;
        save.load(items, skipped, &why);
    }
    return 0;
}
