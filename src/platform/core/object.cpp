/*
 * Implements the scene tree: each object stores its transform relative to its parent, and world
 * values are worked out by walking up the parents on every call. Activity flows the other way,
 * from parent to children, and runs the component hooks as it changes. Changes to names, tags,
 * activity, parents or components are reported to the engine through structureChanged. Removing a
 * component and destroying an object only mark it here; a component is freed by a later sweep.
 */
#include "platform/core/object.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace engine {

SceneObject::SceneObject(Engine& engine, Scene* scene, std::string name) : m_engine(&engine), m_scene(scene), m_name(std::move(name)) {
    m_handle = engine.handles().add(this);
    m_nameId = internName(m_name);
    m_tagId = internName(m_tag);
}

void SceneObject::setName(std::string n) {
    m_name = std::move(n);
    // The id must follow the text, or lookups by number would still find the old name.
    m_nameId = internName(m_name);
    m_engine->structureChanged();
}

void SceneObject::setTag(std::string t) {
    m_tag = std::move(t);
    m_tagId = internName(m_tag);
    m_engine->structureChanged();
}

SceneObject::~SceneObject() {
    // Components are freed first, while the object's handle is still in the table.
    m_components.clear();
    m_engine->handles().remove(m_handle);
}

void SceneObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (m_engine->loading()) return;  // the loader activates the hierarchy once everything is set
    updateHierarchyActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

void SceneObject::updateHierarchyActive(bool parentActive) {
    // A destroyed object counts as inactive whatever its own flag says, and so do its descendants.
    const bool now = parentActive && m_activeSelf && !m_destroyed;
    if (now != m_activeInHierarchy) {
        m_activeInHierarchy = now;
        m_engine->structureChanged();
        for (auto& c : m_components) c->refreshLive();
        // Indexing keeps working if a hook attaches a component and the vector reallocates.
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            if (c->removed()) continue;
            if (now) {
                if (!c->created()) c->runCreate();
                // Tests the activity again because the create step may have switched the object
                // off.
                if (c->enabled() && m_activeInHierarchy) m_engine->guarded(c, "enable", [c] { c->onEnable(); });
            } else {
                // Deactivating an object ends the sequences of its components.
                c->stopAllSequences();
                if (c->enabled() && c->created()) m_engine->guarded(c, "disable", [c] { c->onDisable(); });
            }
        }
    }
    // Children follow after this object's own hooks.
    for (SceneObject* ch : m_children) ch->updateHierarchyActive(m_activeInHierarchy);
}

Vec3 SceneObject::position() const { return m_parent ? m_parent->transformPoint(m_localPosition) : m_localPosition; }

Quat SceneObject::rotation() const { return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation; }

void SceneObject::setPosition(const Vec3& p) { m_localPosition = m_parent ? m_parent->inverseTransformPoint(p) : p; }

void SceneObject::setRotation(const Quat& q) { m_localRotation = glm::normalize(m_parent ? glm::inverse(m_parent->rotation()) * q : q); }

Vec3 SceneObject::eulerAngles() const { return toEuler(rotation()); }
void SceneObject::setEulerAngles(const Vec3& d) { setRotation(fromEuler(d)); }
void SceneObject::setLocalEulerAngles(const Vec3& d) { m_localRotation = fromEuler(d); }

Mat4 SceneObject::worldMatrix() const {
    Mat4 local = glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) * glm::scale(Mat4(1), m_localScale);
    return m_parent ? m_parent->worldMatrix() * local : local;
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (1, 0, 0), local
    // (1, 0, 0) becomes (3, 0, 0) in the parent's space.
    const Vec3 p = m_localPosition + m_localRotation * (m_localScale * local);
    return m_parent ? m_parent->transformPoint(p) : p;
}

// Undoes transformPoint in reverse, starting from the outermost parent. An axis scaled to zero
// cannot be inverted and gives 0.
Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const Vec3 p = m_parent ? m_parent->inverseTransformPoint(world) : world;
    const Vec3 s = m_localScale;
    const Vec3 q = glm::inverse(m_localRotation) * (p - m_localPosition);
    return {s.x != 0 ? q.x / s.x : 0, s.y != 0 ? q.y / s.y : 0, s.z != 0 ? q.z / s.z : 0};
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == m_parent || parent == this) return;
    for (SceneObject* p = parent; p; p = p->m_parent)
        if (p == this) return;  // would make a cycle
    // Both are computed through m_parent, so they must be read before it changes.
    const Vec3 wp = position();
    const Quat wr = rotation();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    m_engine->structureChanged();
    // Only position and rotation are restored; under a parent scaled by 2 the object doubles in
    // size. Without keepWorld the local values stay and the object moves with its new parent.
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
    }
    if (!m_engine->loading()) updateHierarchyActive(m_parent ? m_parent->m_activeInHierarchy : true);
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match can
// win over a later direct child. The object itself is not tested.
SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : m_children) {
        if (c->m_name == name) return c;
        if (SceneObject* d = c->findChild(name)) return d;
    }
    return nullptr;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    for (const auto& c : m_components)
        if (!c->removed() && c->typeName() == typeName) return c.get();
    return nullptr;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    raw->bind(this, raw->typeName());
    m_engine->structureChanged();
    m_engine->registerComponent(raw);
    // On an inactive object, or during loading, creation waits until updateHierarchyActive
    // switches the object on.
    if (m_activeInHierarchy && !m_engine->loading()) {
        raw->runCreate();
        // Read after runCreate, so a component that disables itself there gets no enable hook.
        if (raw->enabled()) m_engine->guarded(raw, "enable", [raw] { raw->onEnable(); });
    }
    return raw;
}

void SceneObject::removeComponent(Component* c) {
    for (auto& own : m_components)
        if (own.get() == c && !c->removed()) {
            c->stopAllSequences();
            if (c->enabled() && m_activeInHierarchy && c->created()) m_engine->guarded(c, "disable", [c] { c->onDisable(); });
            // The component stays allocated until the sweep, so it can remove itself from inside
            // its own hook. Once marked, getComponent skips it and a second removal does nothing.
            c->markRemoved();
            m_engine->structureChanged();
            m_engine->requestSweep();
        }
}

void SceneObject::sweepRemovedComponents() {
    std::erase_if(m_components, [](const std::unique_ptr<Component>& c) { return c->removed(); });
}

void SceneObject::destroy() {
    if (m_destroyed) return;
    // Set before the recursion, so a repeated call returns at once. Children reach objectDestroyed
    // before their parent.
    m_destroyed = true;
    m_engine->structureChanged();
    for (SceneObject* ch : m_children) ch->destroy();
    m_engine->objectDestroyed(this);
}

void SceneObject::keepAcrossLoads() {
    // Detaches from the parent first, keeping the world position and rotation, so the kept object
    // is a root.
    if (m_parent) setParent(nullptr, true);
    m_persistent = true;
    m_engine->keep(this);
}

}  // namespace engine
