/*
 * Advances the engine one frame at a time and controls how long objects and components live. A
 * component enters the hook lists and the pending-start list on registration, and receives step,
 * frame and overlay calls only once started and while live. Destruction is deferred: objects are
 * marked and queued, and the sweep late in the frame runs their last hooks, drops their components
 * from the lists and then frees them. The lists hold raw pointers, so that order matters. Look-ups
 * by tag are remembered against the structure version, which every change to objects has to raise.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/log.h"

namespace engine {

// A failing frame hook of type Door on object gate gives "error in Door on 'gate' (frame): " and
// the exception's text. A null component leaves out the type and object.
void reportHookFailure(Component* c, const char* hook, const char* what) {
    std::string line = "error in ";
    if (c) {
        line += c->typeName().empty() ? std::string("component") : c->typeName();
        line += " on '";
        line += c->object().name();
        line += "'";
    }
    line += " (";
    line += hook;
    line += "): ";
    line += what;
    logError(line);
}

Engine::Engine(EngineConfig cfg) : m_cfg(std::move(cfg)) {
    m_time.fixedDeltaTime = m_cfg.fixedStep;
    // An empty scene stands in from the start, so objects can be created before any scene is
    // loaded.
    m_scene = std::make_unique<Scene>();
    m_scene->name = "";
    m_persistent.name = "persistent";
    if (!m_cfg.dataDir.empty()) m_strings.load(m_cfg.dataDir, m_cfg.language);
}

Engine::~Engine() {
    // This still calls the listed systems, so each must outlive the engine or be removed from it
    // first.
    unloadScene();
    for (auto& o : m_persistent.objects) o->destroy();
    sweep();
    m_persistent.objects.clear();
    // The services go after the objects that reach them, the last made first.
    for (auto it = m_serviceOrder.rbegin(); it != m_serviceOrder.rend(); ++it) m_services[*it].reset();
}

SceneObject* Engine::createObject(std::string name) {
    auto obj = std::make_unique<SceneObject>(*this, m_scene.get(), std::move(name));
    SceneObject* raw = obj.get();
    m_scene->objects.push_back(std::move(obj));
    structureChanged();
    if (!m_loading) raw->updateHierarchyActive(true);
    return raw;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    const NameId id = findName(tag);
    if (id == 0) return nullptr;
    // Components ask for the player every frame; the answer holds until an object comes, goes,
    // changes its tag or its active state.
    if (id < m_tagMemo.size() && m_tagMemo[id].version == m_structureVersion) return m_tagMemo[id].found;
    // The walk can't stop early, so the test on `found` keeps the first match. Persistent objects
    // come before those of the scene.
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.tagId() == id && o.activeInHierarchy() && !o.destroyed()) found = &o;
    });
    // With 3 entries and id 5 the memo grows to 6. The new slots carry the highest version value,
    // which marks them as not answered yet. A null result is remembered as well.
    if (m_tagMemo.size() <= id) m_tagMemo.resize(id + 1);
    m_tagMemo[id] = {m_structureVersion, found};
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    const NameId id = findName(tag);
    if (id == 0) return out;
    forEachObject([&](SceneObject& o) {
        if (o.tagId() == id && o.activeInHierarchy() && !o.destroyed()) out.push_back(&o);
    });
    return out;
}

SceneObject* Engine::find(std::string_view name) const {
    const NameId id = findName(name);
    if (id == 0) return nullptr;
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.nameId() == id && o.activeInHierarchy() && !o.destroyed()) found = &o;
    });
    return found;
}

SceneObject* Engine::findAny(std::string_view name) const {
    const NameId id = findName(name);
    if (id == 0) return nullptr;
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.nameId() == id && !o.destroyed()) found = &o;
    });
    return found;
}

void Engine::removeSystem(System* s) {
    std::erase(m_systems, s);
    // The cache holds raw pointers, and one of them may be the system just taken out.
    m_systemCache.clear();
}

size_t Engine::nextServiceSlot() {
    // The counter is shared by the process, so a type has the same slot number in every engine.
    static std::atomic<size_t> next{0};
    return next++;
}

size_t Engine::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::registerComponent(Component* c) {
    m_components.push_back(c);
    // Without this the start pass would see an unchanged version and skip the new component. The
    // hook mask is read only here, so it must be set before registration.
    ++m_liveVersion;
    if (c->hookMask() & HookFrame) m_frameHooks.push_back(c);
    if (c->hookMask() & HookFixed) m_fixedHooks.push_back(c);
    if (c->hookMask() & HookOverlay) m_overlayHooks.push_back(c);
    m_pendingStart.push_back(c);
}

void Engine::registerSequenceOwner(Component* c) {
    if (c->inSequenceList) return;
    c->inSequenceList = true;
    m_sequenceOwners.push_back(c);
}

void Engine::objectDestroyed(SceneObject* o) {
    m_toDestroy.push_back(o);
    m_needsSweep = true;
}

// Only ownership moves between the lists; the object stays at its address, so raw pointers to it
// remain good. In the recursive call a child is already moved, so its search finds nothing and the
// call goes on to its own children.
void Engine::keep(SceneObject* o) {
    if (!m_scene) return;
    structureChanged();
    auto& objs = m_scene->objects;
    for (auto it = objs.begin(); it != objs.end(); ++it) {
        if (it->get() != o) continue;
        std::unique_ptr<SceneObject> own = std::move(*it);
        objs.erase(it);
        own->setScene(&m_persistent);
        m_persistent.objects.push_back(std::move(own));
        break;
    }
    // Children travel with their root.
    for (SceneObject* ch : o->children()) {
        for (auto it = objs.begin(); it != objs.end(); ++it) {
            if (it->get() != ch) continue;
            std::unique_ptr<SceneObject> own = std::move(*it);
            objs.erase(it);
            own->setScene(&m_persistent);
            m_persistent.objects.push_back(std::move(own));
            break;
        }
        keep(ch);
    }
}

void Engine::runStartPass() {
    if (m_pendingStart.empty()) return;
    // The list keeps every component of an inactive panel: while none came alive and none came
    // new since the last pass, each of them is still waiting, and the pass is skipped.
    if (m_liveVersion == m_startPassVersion) return;
    m_startPassVersion = m_liveVersion;
    std::vector<Component*> pending;
    // Start hooks may create components, which append to the member list. Swapping first keeps
    // this loop's list fixed, and the newcomers wait for the next pass.
    pending.swap(m_pendingStart);
    for (Component* c : pending) {
        if (c->removed() || c->object().destroyed()) continue;
        if (!c->isActiveAndEnabled()) {
            m_pendingStart.push_back(c);  // starts when it first becomes active and enabled
            continue;
        }
        if (!c->created()) c->runCreate();
        c->runStart();
    }
}

void Engine::fixedSteps() {
    const float dt = std::min(m_time.unscaledDeltaTime, m_cfg.maxFrame) * m_time.timeScale;
    m_accumulator += dt;
    const double step = m_time.fixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps rounding in the sum from delaying a step that is due.
    while (m_accumulator + 1e-9 >= step && steps < m_cfg.maxStepsPerFrame) {
        m_accumulator -= step;
        ++steps;
        m_time.inFixedStep = true;
        m_time.fixedTime += step;
        // Components registered during the step are left for the next one. Indexing stays valid
        // when the list reallocates.
        const size_t n = m_fixedHooks.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_fixedHooks[i];
            if (!c->started() || !c->isActiveAndEnabled()) continue;
            guarded(c, "fixed step", [c] { c->onFixedStep(); });
        }
        for (System* s : m_systems) s->fixedStep(step);
        // A separate loop, so every system has finished its step before the first follow-up runs.
        for (System* s : m_systems) s->afterFixedStep();
        m_time.inFixedStep = false;
        // What was created in this step can start now and take part in the next step of the same
        // frame.
        runStartPass();
    }
    // A stall slows the game down instead of piling up steps.
    if (steps == m_cfg.maxStepsPerFrame && m_accumulator > step) m_accumulator = step;
}

void Engine::resumeSequences(WaitKind kind) {
    const size_t n = m_sequenceOwners.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_sequenceOwners[i];
        if (!c) continue;
        if (c->removed() || !c->hasSequences()) continue;
        c->resumeSequences(kind, m_time.time);
    }
    std::erase_if(m_sequenceOwners, [](Component* c) {
        if (c->removed() || !c->hasSequences()) {
            // Clearing the flag lets the component register again; otherwise its later sequences
            // would never be resumed.
            c->inSequenceList = false;
            return true;
        }
        return false;
    });
}

void Engine::dispatchOverlay(Overlay& o) {
    const size_t n = m_overlayHooks.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_overlayHooks[i];
        if (!c->started() || !c->isActiveAndEnabled()) continue;
        guarded(c, "overlay", [c, &o] { c->onOverlay(o); });
    }
}

void Engine::frame(float dt) {
    m_time.unscaledDeltaTime = dt;
    // With dt 1.0, a limit of 0.25 and time scale 0.5, game time moves by 0.125 while unscaled
    // time moves by the full 1.0.
    m_time.deltaTime = std::min(dt, m_cfg.maxFrame) * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += dt;
    ++m_time.frameCount;
    m_sequenceClock = {m_time.time, m_time.frameCount};

    for (System* s : m_systems) s->beginFrame();
    runStartPass();
    fixedSteps();
    // Components created by start hooks in the pass before get their start here, ahead of the
    // frame hooks.
    runStartPass();

    const size_t n = m_frameHooks.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_frameHooks[i];
        if (!c->started() || !c->isActiveAndEnabled()) continue;
        guarded(c, "frame", [c] { c->onFrame(); });
    }
    resumeSequences(WaitKind::Seconds);
    resumeSequences(WaitKind::NextFrame);
    for (System* s : m_systems) s->lateFrame();
    for (System* s : m_systems) s->render();
    resumeSequences(WaitKind::EndOfFrame);
    // Runs after rendering and the end-of-frame sequences, so objects destroyed earlier in the
    // frame stay in memory until here.
    sweep();
    for (System* s : m_systems) s->endFrame();
    // Scene changes wait until no hook list is being walked, because unloading a scene erases from
    // those lists.
    m_scenes.applyPending();
    m_input.endFrame();
}

// Sequences stop before the hooks run, and disable comes before destroy. A component that was
// never created gets neither hook. Marking it removed makes a repeated call pass over it.
void Engine::destroyNow(SceneObject* o) {
    for (const auto& c : o->components()) {
        if (c->removed()) continue;
        c->stopAllSequences();
        if (c->created()) {
            if (c->enabled() && o->activeInHierarchy()) guarded(c.get(), "disable", [&c] { c->onDisable(); });
            guarded(c.get(), "destroy", [&c] { c->onDestroy(); });
        }
        c->markRemoved();
    }
}

void Engine::sweep() {
    if (!m_needsSweep) return;
    m_needsSweep = false;
    structureChanged();
    // Destroy marked objects (children were marked with their parents).
    std::vector<SceneObject*> doomed;
    doomed.swap(m_toDestroy);
    for (SceneObject* o : doomed) destroyNow(o);
    // Drop removed components from the engine's lists before their memory goes.
    auto gone = [](Component* c) { return c->removed(); };
    std::erase_if(m_components, gone);
    std::erase_if(m_frameHooks, gone);
    std::erase_if(m_fixedHooks, gone);
    std::erase_if(m_overlayHooks, gone);
    std::erase_if(m_pendingStart, [](Component* c) { return c->removed(); });
    std::erase_if(m_sequenceOwners, [](Component* c) { return c->removed(); });
    // Unlink from surviving parents while every doomed object is still alive.
    for (SceneObject* o : doomed)
        if (o->parent() && !o->parent()->destroyed()) o->parent()->detachChild(o);
    auto sweepScene = [&](Scene& s) {
        // Surviving objects are visited too, since a component can be removed while its object
        // lives on.
        for (auto& o : s.objects) o->sweepRemovedComponents();
        std::erase_if(s.objects, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed(); });
    };
    if (m_scene) sweepScene(*m_scene);
    sweepScene(m_persistent);
}

void Engine::unloadScene() {
    if (!m_scene) return;
    structureChanged();
    // Systems are told first, while the scene's objects are all still there.
    for (System* s : m_systems) s->sceneUnloading();
    for (auto& o : m_scene->objects) o->destroy();
    sweep();
    m_scene->objects.clear();
}

// `next` must not be null. Persistent objects stay as they are.
void Engine::replaceScene(std::unique_ptr<Scene> next) {
    unloadScene();
    m_scene = std::move(next);
    for (auto& o : m_scene->objects) o->setScene(m_scene.get());
    // Raised again because a tag look-up made during the unload may have been remembered, and
    // would hide the new scene's objects.
    structureChanged();
}

}  // namespace engine
