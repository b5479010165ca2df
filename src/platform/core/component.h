#pragma once
// Components: behaviour attached to a scene object. A component overrides only the hooks it needs;
// the engine calls a hook only on components whose type overrides it.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace engine {

class Engine;
class SceneObject;
class Overlay;
class Input;
class SettingsStore;
class Strings;
class SceneManager;
struct Time;
// Binds a component type's scene fields, handlers and sequences; each component class describes
// itself with `static void describe(TypeBuilder<Self>&)` (platform/core/registry.h).
template <class T>
class TypeBuilder;

// What a trigger hook learns about the other side.
struct TriggerContact {
    SceneObject* other = nullptr;        // the other collider's object
    Component* otherCollider = nullptr;  // the other collider
    const std::string& tag() const;
};

// Dense ids of component classes. A registered type gets its id at registration; any other class
// (a test's own component) on first use. Look-ups by type compare these ids, so a frame never
// walks the compiler's type information: whether a class derives from another is asked of RTTI
// once per pair of classes and then read from a table.
using TypeId = std::uint32_t;
namespace detail {
TypeId typeIdFor(const std::type_info& t, bool (*probe)(const Component*));
// [have][want]: 0 not asked yet, 1 a `have` is a `want`, 2 it is not. Game thread only.
inline std::vector<std::vector<std::uint8_t>> g_typeIsA;
bool probeTypeIsA(const Component& c, TypeId want);
}  // namespace detail
template <class T>
TypeId typeIdOf() {
    static const TypeId id = detail::typeIdFor(typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
    return id;
}

enum Hook : std::uint32_t {
    HookFrame = 1u << 0,
    HookFixed = 1u << 1,
    HookOverlay = 1u << 2,
    HookTrigger = 1u << 3,
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *m_object; }
    Engine& engine() const;
    HandleId handle() const { return m_handle; }
    // The handle table of this component's engine (null until it is on an object).
    const HandleTable* handleTable() const { return m_handleTable; }
    const std::string& typeName() const { return m_typeName; }
    // The id of this component's own class, and whether it is (or derives from) the class `want`.
    TypeId typeId() const { return m_typeId; }
    bool isA(TypeId want) const {
        if (m_typeId == want) return true;
        if (m_typeId < detail::g_typeIsA.size()) {
            const auto& row = detail::g_typeIsA[m_typeId];
            if (want < row.size() && row[want] != 0) return row[want] == 1;
        }
        return detail::probeTypeIsA(*this, want);
    }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool e);
    // Enabled, not removed, and its object active in the hierarchy (kept up to date, not computed).
    bool isActiveAndEnabled() const { return m_live; }
    void refreshLive();

    // Hooks.
    virtual void onCreate() {}  // once, when its object first becomes active, after the scene's fields are set
    virtual void onStart() {}   // once, before its first frame or fixed step
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onTriggerEnter(const TriggerContact&) {}
    virtual void onTriggerLeave(const TriggerContact&) {}
    virtual void onOverlay(Overlay&) {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Timed sequences owned by this component. Starting runs the sequence up to its first wait.
    void startSequence(std::string name, Sequence s);
    // Starts a sequence registered for this component's type under that name; false if unknown.
    bool startSequence(std::string_view name);
    // Starts the sequence `make()` returns unless one of that name is still running; `make` runs
    // only then, so a caller that asks every frame makes no coroutine frame for nothing.
    template <class Make>
    bool startSequenceOnce(std::string name, Make&& make) {
        if (runningSequences(name) > 0) return false;
        startSequence(std::move(name), make());
        return true;
    }
    void stopSequence(std::string_view name);
    void stopAllSequences();
    int runningSequences(std::string_view name) const;
    int runningSequences() const;

    // Shortcuts to the engine's services.
    const Time& time() const;
    Input& input() const;
    SettingsStore& store() const;
    const Strings& strings() const;
    SceneManager& scenes() const;
    SceneObject* findWithTag(std::string_view tag) const;

    // Engine internals.
    void bind(SceneObject* o, std::string typeName);
    // Once, when the component is put on its object: a type that the engine's systems keep lists
    // of joins its engine's list here (and leaves it in its destructor).
    virtual void onAttached() {}
    void setTypeId(TypeId id) { m_typeId = id; }
    void setHookMask(std::uint32_t m) { m_hooks = m; }
    std::uint32_t hookMask() const { return m_hooks; }
    bool removed() const { return m_removed; }
    void markRemoved();
    bool created() const { return m_created; }
    bool started() const { return m_started; }
    void runCreate();
    void runStart();
    // Resumes due sequences of the given kind; returns true while any remain.
    bool resumeSequences(WaitKind kind, double now);
    bool hasSequences() const { return !m_sequences.empty(); }
    bool inSequenceList = false;

private:
    struct Running {
        std::string name;
        Sequence seq;
        bool stopped = false;
    };
    void driveNew(Running& r);
    void finish(Running& r);
    void sweepSequences();

    SceneObject* m_object = nullptr;
    HandleId m_handle;
    HandleTable* m_handleTable = nullptr;
    std::string m_typeName;
    TypeId m_typeId = 0;
    std::uint32_t m_hooks = ~0u;
    bool m_enabled = true;
    bool m_removed = false;
    bool m_live = false;
    bool m_created = false;
    bool m_started = false;
    int m_resumeDepth = 0;
    std::vector<Running> m_sequences;
};

// The component as a T, or null: `dynamic_cast` without RTTI in the frame.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return c && c->isA(typeIdOf<T>()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <class T>
Ref<T>::Ref(T* c)
    : m_table(c ? static_cast<Component*>(c)->handleTable() : nullptr), m_id(c ? static_cast<Component*>(c)->handle() : HandleId{}) {}

// Which hooks a type overrides, decided at compile time.
template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onFixedStep), void (Component::*)()>) m |= HookFixed;
    if constexpr (!std::is_same_v<decltype(&T::onOverlay), void (Component::*)(Overlay&)>) m |= HookOverlay;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(const TriggerContact&)> ||
                  !std::is_same_v<decltype(&T::onTriggerLeave), void (Component::*)(const TriggerContact&)>)
        m |= HookTrigger;
    return m;
}

}  // namespace engine
