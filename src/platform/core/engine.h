#pragma once
// The engine: objects and components of the loaded scene, the frame loop with the fixed step,
// time, timed sequences and the services the game reads.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/report.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/core/sequence.h"
#include "platform/core/settings_store.h"
#include "platform/core/strings.h"
#include "platform/core/system.h"
#include "platform/core/time.h"

namespace engine {

class UserSettings;

struct EngineConfig {
    std::string dataDir;                            // the game's data folder
    std::string language = Strings::kBaseLanguage;  // the strings file the texts are read from
    float fixedStep = 0.02f;
    float maxFrame = 0.25f;  // longer frames are clamped, so a stall slows the game down
    int maxStepsPerFrame = 8;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return m_cfg; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Input& input() { return m_input; }
    SettingsStore& store() { return *m_store; }
    void setStore(SettingsStore* s) { m_store = s ? s : &m_ownStore; }
    SceneManager& scenes() { return m_scenes; }
    RunReport& report() { return m_report; }
    // The player-visible words in the chosen language (loaded from the data folder at start).
    Strings& strings() { return m_strings; }
    const Strings& strings() const { return m_strings; }
    Scene& activeScene() { return *m_scene; }
    // What handles of this engine's objects and components resolve through.
    HandleTable& handles() { return m_handles; }
    const HandleTable& handles() const { return m_handles; }
    // The clock this engine's timed sequences wait on, read once at the start of each frame.
    const SequenceClock& sequenceClock() const { return m_sequenceClock; }
    // This engine's screen: its window's size (the frontend keeps it), or the headless default.
    Screen& screen() { return m_screen; }
    const Screen& screen() const { return m_screen; }
    // The player's settings this engine runs with; null when the run has none (tests, tools).
    UserSettings* userSettings() const { return m_userSettings; }
    void setUserSettings(UserSettings* s) { m_userSettings = s; }

    // Per-engine services: one T for this engine, made on first use (from the engine when T takes
    // one) and torn down with the engine after its objects, so a component reaches what its
    // engine holds (the renderer's lists, the model library) without any state of the process.
    template <class T>
    T& service() {
        const size_t slot = serviceSlot<T>();
        if (slot < m_services.size() && m_services[slot]) return static_cast<Holder<T>&>(*m_services[slot]).value;
        if (m_services.size() <= slot) m_services.resize(slot + 1);
        std::unique_ptr<Holder<T>> h;
        if constexpr (std::is_constructible_v<T, Engine&>) h = std::make_unique<Holder<T>>(*this);
        else h = std::make_unique<Holder<T>>();
        T& t = h->value;
        m_services[slot] = std::move(h);
        m_serviceOrder.push_back(slot);
        return t;
    }
    // The service if it was made, else null.
    template <class T>
    T* findService() const {
        const size_t slot = serviceSlot<T>();
        return slot < m_services.size() && m_services[slot] ? &static_cast<Holder<T>&>(*m_services[slot]).value : nullptr;
    }

    // Objects.
    SceneObject* createObject(std::string name);
    SceneObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* find(std::string_view name) const;     // active objects only
    SceneObject* findAny(std::string_view name) const;  // active or not
    template <class F>
    void forEachObject(F&& f) const;

    // Loop.
    void frame(float dt);
    void quit() { m_scenes.quit(); }
    bool quitRequested() const { return m_scenes.quitRequested(); }

    // Systems, in the order they were added. Components ask for theirs every frame, so the
    // answer for each type is kept until the list changes.
    void addSystem(System* s) {
        m_systems.push_back(s);
        m_systemCache.clear();
    }
    void removeSystem(System* s);
    template <class T>
    T* system() const {
        const size_t slot = systemSlot<T>();
        if (slot < m_systemCache.size() && m_systemCache[slot].known) return static_cast<T*>(m_systemCache[slot].system);
        T* found = nullptr;
        for (System* s : m_systems)
            if (auto* t = dynamic_cast<T*>(s)) {
                found = t;
                break;
            }
        if (m_systemCache.size() <= slot) m_systemCache.resize(slot + 1);
        m_systemCache[slot] = {found, true};
        return found;
    }
    const std::vector<System*>& systems() const { return m_systems; }

    // Calls the overlay hook of every live component (the UI calls this once per overlay pass).
    void dispatchOverlay(Overlay& o);
    // Runs a hook guarded: a missing reference or any exception aborts that hook alone.
    template <class F>
    void guarded(Component* c, const char* hook, F&& f);

    // Engine internals, used by objects, components and the scene manager.
    void registerComponent(Component* c);
    void registerSequenceOwner(Component* c);
    void objectDestroyed(SceneObject* o);
    bool loading() const { return m_loading; }
    void setLoading(bool l) { m_loading = l; }
    void replaceScene(std::unique_ptr<Scene> next);
    void unloadScene();
    void keep(SceneObject* o);
    void runStartPass();
    // Something was destroyed or removed: the end of this frame sweeps.
    void requestSweep() { m_needsSweep = true; }
    void sweep();
    std::vector<Component*>& components() { return m_components; }

    // Rises whenever the set of objects, their order, their parents, their active state, their
    // tags or their components change, so what is derived from them (the UI's element list, a
    // tag look-up) can be kept until then.
    std::uint64_t structureVersion() const { return m_structureVersion; }
    void structureChanged() { ++m_structureVersion; }
    // A component became active and enabled: the start pass has something to look at.
    void componentWentLive() { ++m_liveVersion; }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        template <class... A>
        explicit Holder(A&&... a) : value(std::forward<A>(a)...) {}
        T value;
    };
    static size_t nextServiceSlot();
    template <class T>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    struct CachedSystem {
        void* system = nullptr;
        bool known = false;
    };
    static size_t nextSystemSlot();
    template <class T>
    static size_t systemSlot() {
        static const size_t slot = nextSystemSlot();
        return slot;
    }
    struct TagMemo {
        std::uint64_t version = ~std::uint64_t(0);
        SceneObject* found = nullptr;
    };

    void fixedSteps();
    void resumeSequences(WaitKind kind);
    void destroyNow(SceneObject* o);

    EngineConfig m_cfg;
    // Declared first so it outlives every object and component, which leave it as they go.
    HandleTable m_handles;
    std::vector<std::unique_ptr<HolderBase>> m_services;  // by slot
    std::vector<size_t> m_serviceOrder;                   // made in this order, torn down in reverse
    SequenceClock m_sequenceClock;
    Screen m_screen;
    UserSettings* m_userSettings = nullptr;
    Time m_time;
    Input m_input;
    SettingsStore m_ownStore;
    SettingsStore* m_store = &m_ownStore;
    SceneManager m_scenes{*this};
    RunReport m_report;
    Strings m_strings;
    std::vector<System*> m_systems;
    mutable std::vector<CachedSystem> m_systemCache;
    std::uint64_t m_structureVersion = 1;
    std::uint64_t m_liveVersion = 1, m_startPassVersion = 0;
    mutable std::vector<TagMemo> m_tagMemo;  // by interned tag
    std::unique_ptr<Scene> m_scene;
    Scene m_persistent;
    std::vector<Component*> m_components;
    // The components whose type has each hook, in creation order: the passes walk only these.
    std::vector<Component*> m_frameHooks, m_fixedHooks, m_overlayHooks;
    std::vector<Component*> m_pendingStart;
    std::vector<Component*> m_sequenceOwners;
    std::vector<SceneObject*> m_toDestroy;
    double m_accumulator = 0;
    bool m_loading = false;
    bool m_needsSweep = false;
};

template <class F>
void Engine::forEachObject(F&& f) const {
    for (const auto& o : m_persistent.objects) f(*o);
    if (m_scene)
        for (const auto& o : m_scene->objects) f(*o);
}

void reportHookFailure(Component* c, const char* hook, const char* what);

template <class F>
void Engine::guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportHookFailure(c, hook, e.what());
    }
}

}  // namespace engine
