#pragma once
// Checked handles: a component keeps a handle to another object or component, never a bare
// pointer, so a destroyed target reads as empty instead of dangling.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Component;

// Thrown when a required reference is used while it is empty; the engine catches it around
// every hook, logs it and carries on with the next hook.
struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct HandleId {
    std::uint32_t index = 0;  // 0 = none
    std::uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

// One table for everything a handle of one engine can point at; slots are reused with a new
// generation. Each engine has its own, so a handle never reaches into another engine's objects.
class HandleTable {
public:
    HandleId add(void* p);
    void remove(HandleId id);
    void* get(HandleId id) const {
        if (id.index == 0 || id.index >= m_slots.size()) return nullptr;
        const Slot& s = m_slots[id.index];
        return s.generation == id.generation ? s.ptr : nullptr;
    }

private:
    struct Slot {
        void* ptr = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> m_slots{Slot{}};
    std::vector<std::uint32_t> m_free;
};

// Handle to a scene object. Empty when unset or when the object has been destroyed.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) {}
    ObjRef(SceneObject* o);
    SceneObject* get() const { return m_table ? static_cast<SceneObject*>(m_table->get(m_id)) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    SceneObject* operator->() const { return require(); }
    SceneObject& operator*() const { return *require(); }
    SceneObject* require() const;
    bool operator==(const ObjRef& o) const { return get() == o.get(); }
    HandleId id() const { return m_id; }

private:
    const HandleTable* m_table = nullptr;  // the table of the target's engine
    HandleId m_id;
};

// Handle to a component of a given type.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* c);
    T* get() const { return m_table ? static_cast<T*>(static_cast<Component*>(m_table->get(m_id))) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    T* require() const {
        T* p = get();
        if (!p) throw MissingReference("missing component reference");
        return p;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    const HandleTable* m_table = nullptr;
    HandleId m_id;
};

}  // namespace engine
