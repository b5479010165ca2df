/*
 * Declares the node of the scene tree together with the template methods that add and look up its
 * components. An object owns its components through unique_ptr, while parent and children are
 * plain pointers to objects held elsewhere, so a link left behind by a dead object would dangle.
 * Position, rotation and scale are stored relative to the parent, and world values are worked out
 * when asked for. The templates come last, after component.h, because they call members of
 * Component, which is only forward declared above the class.
 */
#pragma once
// Scene objects: a name, a tag, an own active flag, a transform with a parent, and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/names.h"

namespace engine {

class Engine;
class Component;
struct Scene;

class SceneObject {
public:
    SceneObject(Engine& engine, Scene* scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *m_engine; }
    Scene* scene() const { return m_scene; }
    HandleId handle() const { return m_handle; }

    const std::string& name() const { return m_name; }
    void setName(std::string n);
    NameId nameId() const { return m_nameId; }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string t);
    NameId tagId() const { return m_tagId; }
    bool compareTag(std::string_view t) const { return m_tag == t; }

    // Own flag, and active in the hierarchy (own flag of this object and every parent).
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    // Transform. World values are computed through the parents.
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalPosition(const Vec3& p) { m_localPosition = p; }
    // Normalising keeps the stored rotation at unit length, so rotating a vector by it does not
    // also scale it and rounding errors from repeated products do not build up.
    void setLocalRotation(const Quat& q) { m_localRotation = glm::normalize(q); }
    void setLocalScale(const Vec3& s) { m_localScale = s; }
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const;  // degrees, each in [0, 360)
    void setEulerAngles(const Vec3& degrees);
    void setLocalEulerAngles(const Vec3& degrees);
    // The three axes turn with the world rotation, which goes through the parents on each call, so
    // keep the result when it is needed several times.
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kWorldUp; }
    Vec3 right() const { return rotation() * kRight; }
    Mat4 worldMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    SceneObject* parent() const { return m_parent; }
    void setParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return m_children; }
    SceneObject* findChild(std::string_view name) const;  // direct or deeper, depth first

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren() const;  // this object first, then children; active ones only
    template <class T>
    std::vector<T*> getComponents() const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component* attach(std::unique_ptr<Component> c);  // for the loader and the generic path
    void removeComponent(Component* c);               // at the end of the frame

    // Destroyed at the end of the frame, with its children.
    void destroy();
    bool destroyed() const { return m_destroyed; }
    // Kept across scene loads (only roots can be kept).
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return m_persistent; }

    // Engine internals.
    void updateHierarchyActive(bool parentActive);
    void sweepRemovedComponents();
    void setScene(Scene* s) { m_scene = s; }
    // Drops c from the list only; c's own m_parent stays as it was for the caller to set.
    void detachChild(SceneObject* c) { std::erase(m_children, c); }

private:
    Engine* m_engine;
    Scene* m_scene;
    HandleId m_handle;
    std::string m_name;
    std::string m_tag = "Untagged";
    NameId m_nameId = 0, m_tagId = 0;
    bool m_activeSelf = true;
    // Starts false, and while it is false getComponentInChildren returns null for this object and
    // the tree below it.
    bool m_activeInHierarchy = false;
    bool m_destroyed = false;
    bool m_persistent = false;
    Vec3 m_localPosition{0};
    // The constructor takes w first, so this is the identity rotation.
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine

#include "platform/core/component.h"

namespace engine {

// The hook mask and the type id are set while the static type T is still known, before attach
// takes ownership through a plain Component pointer. The cast back relies on attach returning the
// component it was given.
template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->setHookMask(hookMaskOf<T>());
    c->setTypeId(typeIdOf<T>());
    return static_cast<T*>(attach(std::move(c)));
}

// The first match in list order wins. A component marked removed can still be in the list, so it
// is skipped here.
template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : m_components)
        if (!c->removed())
            if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (!c->removed())
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInChildren() const {
    // An inactive object ends the search for its whole subtree, whereas getComponent does not look
    // at the active flag. The walk is depth first: with children A and B, everything under A is
    // tried before B.
    if (!m_activeInHierarchy) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* ch : m_children)
        if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace engine
