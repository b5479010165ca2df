#pragma once
// The saved-progress store: int and float values under case-sensitive keys, served from memory.
// Get and set of a key that exists allocate nothing; persisting is the job of SaveFile, which
// collects the changed keys with takeChanges().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SettingsStore {
public:
    enum class Type : std::uint8_t { Int, Float };
    // How a key's change made in this run goes on top of a save that changed meanwhile (or that
    // could not be read when the run started): the run's value replaces the saved one, or the
    // run's difference is added to it (balances, totals), or the higher of the two is kept
    // (upgrades and unlocks, which are never given back).
    enum class Merge : std::uint8_t { Replace, Add, Higher };
    struct Entry {
        Type type = Type::Int;
        bool present = false;  // absent keys read as the default
        bool dirty = false;    // changed since the last hand-over to the writer
        std::int32_t i = 0;
        float f = 0;
    };
    // A key resolved once; using it skips the hash look-up.
    class Key {
    public:
        Key() = default;
        explicit Key(Entry* e) : m_e(e) {}
        Entry* entry() const { return m_e; }

    private:
        Entry* m_e = nullptr;
    };

    SettingsStore();
    ~SettingsStore();

    int getInt(std::string_view key, int def = 0) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key, float def = 0.0f) const;
    void setFloat(std::string_view key, float value);
    void eraseAll();

    Key key(std::string_view name);
    int getInt(Key k, int def = 0) const;
    void setInt(Key k, int value);
    float getFloat(Key k, float def = 0.0f) const;
    void setFloat(Key k, float value);

    struct Item {
        std::string key;
        Type type;
        std::int32_t i;
        float f;
    };
    // Every present key, sorted by key.
    std::vector<Item> items() const;
    // Loads values without marking them dirty (used when opening a save).
    void load(const std::vector<Item>& items);

    // Hand-over to the writer: whether an erase-all happened since the last call, and every key
    // set since then (after the erase, if there was one).
    struct Changes {
        bool erasedAll = false;
        std::vector<Item> upserts;
        bool empty() const { return !erasedAll && upserts.empty(); }
    };
    Changes takeChanges();
    bool hasChanges() const { return m_dirtyCount > 0 || m_erasedAll; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Entry& entryFor(std::string_view key);
    void markDirty(Entry& e);
    // Node-based map: entry addresses stay valid, so Keys stay valid.
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> m_map;
    int m_dirtyCount = 0;
    bool m_erasedAll = false;
};

}  // namespace engine
