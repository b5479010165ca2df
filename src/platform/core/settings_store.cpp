/*
 * Keeps int and float settings in memory by name and collects what changed for a caller to save.
 * Access by name and access through a Key reach the same entries. Setters mark an entry dirty, and
 * takeChanges hands out the dirty ones and starts afresh.
 */
#include "platform/core/settings_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Only a save edited from outside reads a key with the other type; keep that from being
// undefined behaviour when the float does not fit.
int floatToInt(float f) {
    if (std::isnan(f)) return 0;
    // As a float 2147483647 rounds to 2147483648, the first value too large for int; the next
    // float below, 2147483520, converts normally.
    if (f >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
}  // namespace

SettingsStore::SettingsStore() { m_map.reserve(64); }
SettingsStore::~SettingsStore() = default;

// Adds the entry when the name is new, so asking for a Key also does.
SettingsStore::Entry& SettingsStore::entryFor(std::string_view key) {
    auto it = m_map.find(key);
    if (it == m_map.end()) it = m_map.emplace(std::string(key), Entry{}).first;
    return it->second;
}

void SettingsStore::markDirty(Entry& e) {
    // Counts an entry once however often it is set, so m_dirtyCount matches the number of dirty
    // entries.
    if (!e.dirty) {
        e.dirty = true;
        ++m_dirtyCount;
    }
}

int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = m_map.find(key);
    if (it == m_map.end() || !it->second.present) return def;
    const Entry& e = it->second;
    // A float is cut toward zero: 2.7 reads as 2.
    return e.type == Type::Int ? e.i : floatToInt(e.f);
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto it = m_map.find(key);
    if (it == m_map.end() || !it->second.present) return def;
    const Entry& e = it->second;
    return e.type == Type::Float ? e.f : static_cast<float>(e.i);
}

void SettingsStore::setInt(std::string_view key, int value) { setInt(Key(&entryFor(key)), value); }
void SettingsStore::setFloat(std::string_view key, float value) { setFloat(Key(&entryFor(key)), value); }

SettingsStore::Key SettingsStore::key(std::string_view name) { return Key(&entryFor(name)); }

int SettingsStore::getInt(Key k, int def) const {
    const Entry* e = k.entry();
    if (!e || !e->present) return def;
    return e->type == Type::Int ? e->i : floatToInt(e->f);
}

float SettingsStore::getFloat(Key k, float def) const {
    const Entry* e = k.entry();
    if (!e || !e->present) return def;
    return e->type == Type::Float ? e->f : static_cast<float>(e->i);
}

void SettingsStore::setInt(Key k, int value) {
    Entry* e = k.entry();
    if (!e) return;
    // Writing the same value again causes no save, but a change of type does: int 1 over float 1.0
    // is marked dirty.
    if (e->present && e->type == Type::Int && e->i == value) return;
    e->type = Type::Int;
    e->i = value;
    e->present = true;
    markDirty(*e);
}

void SettingsStore::setFloat(Key k, float value) {
    Entry* e = k.entry();
    if (!e) return;
    if (e->present && e->type == Type::Float && e->f == value) return;
    e->type = Type::Float;
    e->f = value;
    e->present = true;
    markDirty(*e);
}

// Entries stay in the map, so Keys already handed out still point at them. Clearing the dirty
// flags drops unsaved changes made before the erase.
void SettingsStore::eraseAll() {
    for (auto& [k, e] : m_map) {
        e.present = false;
        e.dirty = false;
    }
    m_dirtyCount = 0;
    m_erasedAll = true;
}

std::vector<SettingsStore::Item> SettingsStore::items() const {
    std::vector<Item> out;
    for (const auto& [k, e] : m_map)
        if (e.present) out.push_back({k, e.type, e.i, e.f});
    // Gives a stable order that does not depend on the map's.
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    return out;
}

// Loaded values are not marked dirty, so they do not come back as changes.
void SettingsStore::load(const std::vector<Item>& items) {
    for (const Item& it : items) {
        Entry& e = entryFor(it.key);
        e.type = it.type;
        e.i = it.i;
        e.f = it.f;
        e.present = true;
    }
}

// When erasedAll is set, the upserts hold only values set after the erase, so the erase has to be
// applied first. A second call without new writes returns no changes.
SettingsStore::Changes SettingsStore::takeChanges() {
    Changes c;
    c.erasedAll = m_erasedAll;
    if (m_dirtyCount > 0) {
        c.upserts.reserve(static_cast<size_t>(m_dirtyCount));
        for (auto& [k, e] : m_map) {
            if (!e.dirty) continue;
            e.dirty = false;
            if (e.present) c.upserts.push_back({k, e.type, e.i, e.f});
        }
    }
    m_dirtyCount = 0;
    m_erasedAll = false;
    return c;
}

}  // namespace engine
