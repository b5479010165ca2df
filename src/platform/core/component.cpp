/*
 * Carries a component from binding to an object through its create, enable and start hooks to
 * removal, and runs its sequences, which are coroutines resumed by wait kind. Classes get small
 * numeric ids on first use, and answers to "is this class a that" are cached by pairs of ids.
 * Hooks other than onAttached run through the engine's guarded call. Sequences are only flagged
 * when they stop or finish; they are erased once no resume is in progress on the component.
 */
#include "platform/core/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace engine {

namespace detail {
namespace {
// An id is the index of its class in probes, so the two containers must grow together under the
// mutex. The null first entry makes ids start at 1.
struct TypeIds {
    std::mutex mutex;
    std::unordered_map<std::type_index, TypeId> ids;
    std::vector<bool (*)(const Component*)> probes{nullptr};  // by id; 0 is no class
};
// Built on first call, so it is ready even if another file's static initialiser asks for an id.
TypeIds& typeIds() {
    static TypeIds t;
    return t;
}
}  // namespace

// The same class gets the same id on each call. bind() passes no probe, as it knows just the
// runtime type; a later call that has one fills the empty slot.
TypeId typeIdFor(const std::type_info& t, bool (*probe)(const Component*)) {
    TypeIds& ids = typeIds();
    std::lock_guard<std::mutex> lock(ids.mutex);
    auto [it, added] = ids.ids.emplace(std::type_index(t), static_cast<TypeId>(ids.probes.size()));
    if (added) ids.probes.push_back(probe);
    else if (!ids.probes[it->second]) ids.probes[it->second] = probe;
    return it->second;
}

// Answers one pair and stores it: 1 is yes, 2 is no, and 0 marks a pair not asked yet. The probe
// runs after the lock is released. Without a probe nothing is stored, so the pair can still be
// answered properly later.
bool probeTypeIsA(const Component& c, TypeId want) {
    const TypeId have = c.typeId();
    if (have == 0 || want == 0) return false;
    bool (*probe)(const Component*) = nullptr;
    {
        TypeIds& ids = typeIds();
        std::lock_guard<std::mutex> lock(ids.mutex);
        if (want < ids.probes.size()) probe = ids.probes[want];
    }
    // Every class a look-up asks for came through typeIdOf, which brings its probe.
    if (!probe) return false;
    const bool yes = probe(&c);
    if (g_typeIsA.size() <= have) g_typeIsA.resize(have + 1);
    auto& row = g_typeIsA[have];
    if (row.size() <= want) row.resize(want + 1, 0);
    row[want] = yes ? 1 : 2;
    return yes;
}
}  // namespace detail

// Returns a reference, so the empty case needs a string that outlives the call.
const std::string& TriggerContact::tag() const {
    static const std::string none;
    return other ? other->tag() : none;
}

Component::~Component() {
    m_sequences.clear();
    // The table is set only when bind() is first given an object, so a component that was never
    // attached has no handle to remove.
    if (m_handleTable) m_handleTable->remove(m_handle);
}

// Needs a bound object, as do the accessors further down that go through it.
Engine& Component::engine() const { return m_object->engine(); }

// The first bind to an object takes a handle, and later binds keep it. Binding to null makes the
// component not live. onAttached() comes last, so it can rely on the handle, type id and type
// name.
void Component::bind(SceneObject* o, std::string typeName) {
    m_object = o;
    refreshLive();
    const bool arrives = o && m_handle.index == 0;
    if (arrives) {
        m_handleTable = &o->engine().handles();
        m_handle = m_handleTable->add(this);
    }
    // typeid gives the derived class only after construction has finished, so this cannot move
    // into the constructor.
    if (m_typeId == 0) m_typeId = detail::typeIdFor(typeid(*this), nullptr);
    if (m_typeName.empty()) m_typeName = std::move(typeName);
    if (m_typeName.empty()) {
        if (const TypeInfo* t = Registry::global().findById(m_typeId)) m_typeName = t->name;
    }
    if (arrives) onAttached();
}

void Component::setEnabled(bool e) {
    if (m_enabled == e) return;
    m_enabled = e;
    refreshLive();
    // The hooks run only for a component already created on an active object. Disabling one before
    // its create changes the flag and calls nothing.
    if (!m_object || !m_object->activeInHierarchy() || !m_created) return;
    Engine& eng = engine();
    if (e) eng.guarded(this, "enable", [this] { onEnable(); });
    else eng.guarded(this, "disable", [this] { onDisable(); });
}

// Must run after a change to anything it combines, as m_live is a stored result. The engine is
// told only of the change from not live to live, not of repeated refreshes.
void Component::refreshLive() {
    const bool was = m_live;
    m_live = m_enabled && !m_removed && m_object && m_object->activeInHierarchy();
    // One that comes alive may be due its first start.
    if (m_live && !was) m_object->engine().componentWentLive();
}

void Component::runCreate() {
    if (m_created) return;
    // Set before the hook runs, so a nested call or a hook that fails does not create it twice.
    // runStart() does the same.
    m_created = true;
    engine().guarded(this, "create", [this] { onCreate(); });
}

void Component::runStart() {
    if (m_started) return;
    m_started = true;
    engine().guarded(this, "start", [this] { onStart(); });
}

// Final for liveness: refreshLive() keeps the component off from here on, and startSequence()
// refuses new sequences. No disable hook is called here.
void Component::markRemoved() {
    m_removed = true;
    m_live = false;
}

const Time& Component::time() const { return engine().time(); }
Input& Component::input() const { return engine().input(); }
SettingsStore& Component::store() const { return engine().store(); }
const Strings& Component::strings() const { return engine().strings(); }
SceneManager& Component::scenes() const { return engine().scenes(); }
SceneObject* Component::findWithTag(std::string_view tag) const { return engine().findWithTag(tag); }

// Runs a new sequence at once up to its first wait, so one without waits finishes inside the
// startSequence() call.
void Component::driveNew(Running& r) {
    ++m_resumeDepth;
    r.seq.resume();
    --m_resumeDepth;
    if (r.seq.valid() && r.seq.done()) finish(r);
}

void Component::finish(Running& r) {
    // An exception inside a sequence ends that sequence alone, like a failing hook.
    if (auto err = r.seq.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            reportHookFailure(this, r.name.c_str(), e.what());
        } catch (...) {
            reportHookFailure(this, r.name.c_str(), "unknown error");
        }
    }
    r.stopped = true;
}

void Component::startSequence(std::string name, Sequence s) {
    if (!s.valid()) return;
    // A sequence of an inactive object does not start, as it could never be resumed.
    if (!m_object || !m_object->activeInHierarchy() || m_removed) return;
    // Set before the first resume, because the body may reach a timed wait straight away.
    s.promise().clock = &engine().sequenceClock();
    m_sequences.push_back({std::move(name), std::move(s), false});
    driveNew(m_sequences.back());
    // Above zero when one sequence starts another; the outermost caller then does the sweep.
    if (m_resumeDepth == 0) sweepSequences();
    if (!m_sequences.empty()) engine().registerSequenceOwner(this);
}

// True means that the class has a sequence of this name. The other overload can still decline to
// start it, for example on an inactive object.
bool Component::startSequence(std::string_view name) {
    const TypeInfo* t = Registry::global().find(m_typeName);
    if (!t) return false;
    auto it = t->sequences.find(std::string(name));
    if (it == t->sequences.end()) return false;
    startSequence(std::string(name), it->second(*this));
    return true;
}

// Stops each sequence with this name, as names may repeat. One that stops itself runs on to its
// next wait and is not resumed after that.
void Component::stopSequence(std::string_view name) {
    for (auto& r : m_sequences)
        if (r.name == name) r.stopped = true;
    if (m_resumeDepth == 0) sweepSequences();
}

void Component::stopAllSequences() {
    for (auto& r : m_sequences) r.stopped = true;
    if (m_resumeDepth == 0) sweepSequences();
}

int Component::runningSequences(std::string_view name) const {
    int n = 0;
    for (const auto& r : m_sequences)
        if (!r.stopped && r.name == name) ++n;
    return n;
}

int Component::runningSequences() const {
    int n = 0;
    for (const auto& r : m_sequences)
        if (!r.stopped) ++n;
    return n;
}

// Call only at resume depth zero. Erasing destroys the coroutine, which must not happen while it
// is executing, and it would shift the indices resumeSequences() is using.
void Component::sweepSequences() {
    std::erase_if(m_sequences, [](const Running& r) { return r.stopped; });
}

bool Component::resumeSequences(WaitKind kind, double now) {
    const long frame = engine().time().frameCount;
    const size_t n = m_sequences.size();  // sequences started while resuming wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        if (m_sequences[i].stopped) continue;
        auto& p = m_sequences[i].seq.promise();
        if (p.wait != kind) continue;
        bool due = false;
        switch (kind) {
            // The small tolerance absorbs rounding: a wait until 1.0 is due at 0.99999995. The
            // frame test makes even a zero-second wait last until a later frame.
            case WaitKind::Seconds: due = now + 1e-7 >= p.resumeAt && p.suspendedFrame < frame; break;
            case WaitKind::NextFrame: due = p.suspendedFrame < frame; break;
            case WaitKind::EndOfFrame: due = true; break;
            case WaitKind::None: due = false; break;
        }
        if (!due) continue;
        // Cleared before resuming, since the body sets its next wait during the resume and
        // clearing it afterwards would lose that.
        p.wait = WaitKind::None;
        // Resume through an index: starting sequences inside may grow the vector.
        ++m_resumeDepth;
        m_sequences[i].seq.resume();
        --m_resumeDepth;
        if (m_sequences[i].seq.done()) finish(m_sequences[i]);
    }
    if (m_resumeDepth == 0) sweepSequences();
    return !m_sequences.empty();
}

}  // namespace engine
