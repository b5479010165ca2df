// The saved-progress store against a bare hash map (what the menu and a ride touch every frame),
// and the save's writer against bare SQLite (one commit of 40 changed keys).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_db.h"
#include "platform/store/save_file.h"
#include "platform/store_test_util.h"
#include "progress/keys.h"

namespace {

namespace key = progress::key;
// The menu reads eight int keys every frame; a ride writes four float keys every frame.
const std::array<std::string_view, 8> kFrameReads{key::TopSpeed, key::Traction, key::Coins,  key::Coinpoints,
                                                  key::Level2,   key::Level3,   key::Level4, key::Level5};
const std::array<std::string_view, 4> kFrameWrites{key::kalorie, key::licznik, key::wybortrudnosci, key::przejechaneflofull};

// Giving each known key a value first makes the benchmarks below work on entries that already
// exist. The changes this records are taken and dropped, so they are not still pending when timing
// starts.
void fill(engine::SettingsStore& s) {
    for (const auto& k : progress::kKeys)
        if (k.type == progress::KeyType::Int) s.setInt(k.name, 1);
        else s.setFloat(k.name, 1.0f);
    (void)s.takeChanges();
}

// Names are turned into Key handles once, before the loop, so the timed part holds only access
// through handles.
void BM_StoreGetSet(benchmark::State& state) {
    engine::SettingsStore s;
    fill(s);
    std::array<engine::SettingsStore::Key, 8> reads;
    std::array<engine::SettingsStore::Key, 4> writes;
    for (size_t i = 0; i < reads.size(); ++i) reads[i] = s.key(kFrameReads[i]);
    for (size_t i = 0; i < writes.size(); ++i) writes[i] = s.key(kFrameWrites[i]);
    float f = 0;
    for (auto _ : state) {
        int sum = 0;
        for (const auto& k : reads) sum += s.getInt(k);
        f += 0.25f;
        for (const auto& k : writes) s.setFloat(k, f);
        // Without this the compiler could drop the reads, since nothing else uses the sum.
        benchmark::DoNotOptimize(sum);
    }
}

// Same reads and writes as BM_StoreGetSet, but by name on each call, so the gap between the two is
// the price of finding a key by its name.
void BM_StoreGetSetByName(benchmark::State& state) {
    engine::SettingsStore s;
    fill(s);
    float f = 0;
    for (auto _ : state) {
        int sum = 0;
        for (auto k : kFrameReads) sum += s.getInt(k);
        f += 0.25f;
        for (auto k : kFrameWrites) s.setFloat(k, f);
        benchmark::DoNotOptimize(sum);
    }
}

// One map per value type stands in for the store. The lookup strings are built before the loop,
// which keeps their construction out of the timing.
void BM_StoreGetSet_Baseline(benchmark::State& state) {
    std::unordered_map<std::string, int> ints;
    std::unordered_map<std::string, float> floats;
    for (const auto& k : progress::kKeys)
        if (k.type == progress::KeyType::Int) ints[std::string(k.name)] = 1;
        else floats[std::string(k.name)] = 1.0f;
    std::array<std::string, 8> reads;
    std::array<std::string, 4> writes;
    for (size_t i = 0; i < reads.size(); ++i) reads[i] = kFrameReads[i];
    for (size_t i = 0; i < writes.size(); ++i) writes[i] = kFrameWrites[i];
    float f = 0;
    for (auto _ : state) {
        int sum = 0;
        for (const auto& k : reads) {
            // find, unlike operator[], does not insert a missing key; it simply reads as 0.
            auto it = ints.find(k);
            sum += it != ints.end() ? it->second : 0;
        }
        f += 0.25f;
        for (const auto& k : writes) {
            auto it = floats.find(k);
            if (it != floats.end()) it->second = f;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// 40 keys, half int and half float, all changed before each commit.
std::array<std::string, 40> flushKeys() {
    std::array<std::string, 40> k;
    for (size_t i = 0; i < k.size(); ++i) k[i] = "key" + std::to_string(i);
    return k;
}

void BM_StoreFlush40(benchmark::State& state) {
    engine::setLogQuiet(true);
    storetest::TempDir dir;
    // Locals are destroyed in reverse order, so save goes first, while the store and the directory
    // it was opened with still exist.
    engine::SettingsStore s;
    auto save = storetest::openSave(dir.path(), s);
    const auto keys = flushKeys();
    int v = 0;
    for (auto _ : state) {
        // A rising v gives the keys new values on each pass: with v = 3, key0 becomes the int 3
        // and key1 the float 1.5.
        ++v;
        for (size_t i = 0; i < keys.size(); ++i)
            if (i % 2) s.setFloat(keys[i], static_cast<float>(v) * 0.5f);
            else s.setInt(keys[i], v);
        save->flush(true);
    }
}

// The commit alone on the calling thread: BM_StoreFlush40 minus the hand-over to the writer thread.
void BM_StoreCommit40(benchmark::State& state) {
    storetest::TempDir dir;
    engine::SaveDb db;
    db.open(dir / "commit.db", nullptr);
    const auto keys = flushKeys();
    std::array<engine::SettingsStore::Item, 40> items;
    // These pointers stay valid because items is a fixed array; the loop changes the values in
    // place and never rebuilds the list.
    std::vector<const engine::SettingsStore::Item*> rows;
    for (size_t i = 0; i < keys.size(); ++i) {
        items[i].key = keys[i];
        items[i].type = i % 2 ? engine::SettingsStore::Type::Float : engine::SettingsStore::Type::Int;
        rows.push_back(&items[i]);
    }
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (auto& it : items) {
            it.i = v;
            it.f = static_cast<float>(v) * 0.5f;
        }
        db.commit(false, rows, nullptr);
    }
}

void BM_StoreFlush40_Baseline(benchmark::State& state) {
    storetest::TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir / "bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode, NORMAL leaves syncing to checkpoints, so an ordinary commit does not wait for
    // the disk.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, engine::kSaveSchema, nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    // Preparing needs the table to exist, so the schema runs first. The statement is compiled once
    // and reused for each row.
    sqlite3_prepare_v2(db, engine::kSaveUpsert, -1, &up, nullptr);
    const auto keys = flushKeys();
    int v = 0;
    for (auto _ : state) {
        ++v;
        // One explicit transaction makes the 40 upserts a single commit; otherwise each step would
        // commit on its own.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t i = 0; i < keys.size(); ++i) {
            // SQLITE_STATIC means SQLite keeps the pointer without copying, which works because
            // keys outlives the statement.
            sqlite3_bind_text(up, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
            if (i % 2) {
                sqlite3_bind_text(up, 2, "float", 5, SQLITE_STATIC);
                // Bindings survive sqlite3_reset, so the unused value column must be cleared, or
                // key1 would carry the int bound for key0.
                sqlite3_bind_null(up, 3);
                sqlite3_bind_double(up, 4, static_cast<float>(v) * 0.5f);
            } else {
                sqlite3_bind_text(up, 2, "int", 3, SQLITE_STATIC);
                sqlite3_bind_int64(up, 3, v);
                sqlite3_bind_null(up, 4);
            }
            sqlite3_step(up);
            // A stepped statement must be reset before it accepts new bindings.
            sqlite3_reset(up);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close while a statement is still open, so the finalize comes first.
    sqlite3_finalize(up);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_StoreGetSet);
BENCHMARK(BM_StoreGetSet_Baseline);
BENCHMARK(BM_StoreGetSetByName);
// The same baseline is registered again under another name, giving each benchmark a partner with
// its own name plus _Baseline.
BENCHMARK(BM_StoreGetSet_Baseline)->Name("BM_StoreGetSetByName_Baseline");
// Wall time is used because CPU time of the calling thread would miss work done on the writer
// thread.
BENCHMARK(BM_StoreFlush40)->UseRealTime();
BENCHMARK(BM_StoreFlush40_Baseline)->UseRealTime();
BENCHMARK(BM_StoreCommit40)->UseRealTime();
BENCHMARK(BM_StoreFlush40_Baseline)->Name("BM_StoreCommit40_Baseline")->UseRealTime();
