/*
 * Hands out and takes back table slots, and builds the object references that look their target up
 * through them.
 */
#include "platform/core/handle.h"

#include "platform/core/engine.h"

namespace engine {

HandleId HandleTable::add(void* p) {
    std::uint32_t idx;
    if (!m_free.empty()) {
        idx = m_free.back();
        m_free.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    m_slots[idx].ptr = p;
    return {idx, m_slots[idx].generation};
}

// Raising the generation empties old handles: once {7, 4} is removed, slot 7 holds generation 5. A
// second remove fails the same test, so no index is queued twice.
void HandleTable::remove(HandleId id) {
    if (id.index == 0 || id.index >= m_slots.size()) return;
    Slot& s = m_slots[id.index];
    if (s.generation != id.generation) return;
    s.ptr = nullptr;
    ++s.generation;
    m_free.push_back(id.index);
}

ObjRef::ObjRef(SceneObject* o) : m_table(o ? &o->engine().handles() : nullptr), m_id(o ? o->handle() : HandleId{}) {}

SceneObject* ObjRef::require() const {
    SceneObject* p = get();
    if (!p) throw MissingReference("missing object reference");
    return p;
}

}  // namespace engine
