#pragma once
// The component registry: for each component type its factory, its fields with their kinds, its
// button handlers and its named sequences. The scene loader, the checker and the tests share it.
// Each class describes itself (`static void describe(TypeBuilder<T>&)`); each folder has one
// explicit registration function listing its types; nothing registers itself statically.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

// A list of handlers bound in the scene data (button press, release, completion events).
class EventList {
public:
    struct Binding {
        Ref<Component> component;
        std::function<void(Component&)> call;
        std::string label;  // "Object/Component.Handler", for messages
    };
    void add(Binding b) { m_bindings.push_back(std::move(b)); }
    void invoke() const;
    size_t size() const { return m_bindings.size(); }
    const std::vector<Binding>& bindings() const { return m_bindings; }
    void clear() { m_bindings.clear(); }

private:
    std::vector<Binding> m_bindings;
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Text,
    Vector2,
    Vector3,
    Color,
    Enum,
    Object,
    ObjectList,
    Component,
    ComponentList,
    Texture,
    TextureList,
    Clip,
    Event,
    Gradient,
    Vec3List,
    FloatList,
    StringList,
};

// A field value after the loader has converted and resolved it.
struct FieldValue {
    bool b = false;
    double num = 0;
    std::string str;
    Vec4 vec{0};
    std::vector<SceneObject*> objects;   // Object (one) and ObjectList
    std::vector<Component*> components;  // Component (one) and ComponentList
    std::vector<std::string> strings;    // TextureList, StringList
    std::vector<float> floats;           // FloatList, and Vec3List flattened
    std::vector<EventList::Binding> events;
    Gradient gradient;
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    std::string refType;  // Component kinds: the registered type name required
    std::type_index refTypeId = typeid(void);
    std::vector<std::string> enumNames;  // Enum kinds
    std::string assetKind;               // Texture/Clip kinds
    std::function<void(Component&, const FieldValue&)> set;
    // A string field's own test of its value (a model file that must load): the problem, or empty.
    std::function<std::string(const std::string&)> check;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);  // the registered class it derives from, void if none
    TypeId id = 0;
    std::function<std::unique_ptr<Component>()> make;
    std::uint32_t hooks = 0;
    std::vector<FieldDesc> fields;
    std::map<std::string, std::function<void(Component&)>> handlers;
    std::map<std::string, std::function<Sequence(Component&)>> sequences;
    // Does the made component `c` have (or derive from) this type? (RTTI, for checks of the
    // registrations; scene references ask `Registry::isA`, which makes no component.)
    std::function<bool(const Component*)> isA;
    const FieldDesc* field(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class Registry;
template <class T>
class TypeBuilder;

// A component type that describes its own fields, hooks and handlers beside its class:
// `static void describe(TypeBuilder<T>& b)`. A type without one has no scene fields.
template <class T>
concept DescribesItself = requires(TypeBuilder<T>& b) {
    T::describe(b);
};

// How a member of type M is bound to a scene field: the field's kind (which tells the scene
// file's reader what to accept and what to say when the value does not fit), and how
// a read value is stored into the member. One specialisation per member type; a member type
// without one is refused when the field is bound.
template <class M>
struct FieldTraits {
    static_assert(sizeof(M) == 0, "field type not supported by the registry: give it a FieldTraits");
};

namespace detail {
// A field kind whose member is assigned one value of the read FieldValue.
template <FieldKind K>
struct Kind {
    static constexpr FieldKind kind = K;
    static void extra(FieldDesc&) {}
};
}  // namespace detail

template <>
struct FieldTraits<bool> : detail::Kind<FieldKind::Bool> {
    static void store(bool& m, const FieldValue& v) { m = v.b; }
};
template <class M>
requires std::is_integral_v<M>
struct FieldTraits<M> : detail::Kind<FieldKind::Int> {
    static void store(M& m, const FieldValue& v) { m = static_cast<M>(v.num); }
};
template <class M>
requires std::is_floating_point_v<M>
struct FieldTraits<M> : detail::Kind<FieldKind::Float> {
    static void store(M& m, const FieldValue& v) { m = static_cast<M>(v.num); }
};
template <class M>
requires std::is_enum_v<M>
struct FieldTraits<M> {
    static_assert(sizeof(M) == 0, "bind enums with enumField, which names their values");
};
template <>
struct FieldTraits<std::string> : detail::Kind<FieldKind::String> {
    static void store(std::string& m, const FieldValue& v) { m = v.str; }
};
template <>
struct FieldTraits<Vec2> : detail::Kind<FieldKind::Vector2> {
    static void store(Vec2& m, const FieldValue& v) { m = Vec2(v.vec.x, v.vec.y); }
};
template <>
struct FieldTraits<Vec3> : detail::Kind<FieldKind::Vector3> {
    static void store(Vec3& m, const FieldValue& v) { m = Vec3(v.vec); }
};
template <>
struct FieldTraits<Color> : detail::Kind<FieldKind::Color> {
    static void store(Color& m, const FieldValue& v) { m = Color(v.vec.x, v.vec.y, v.vec.z, v.vec.w); }
};
template <>
struct FieldTraits<ObjRef> : detail::Kind<FieldKind::Object> {
    static void store(ObjRef& m, const FieldValue& v) { m = ObjRef(v.objects.empty() ? nullptr : v.objects[0]); }
};
template <>
struct FieldTraits<std::vector<ObjRef>> : detail::Kind<FieldKind::ObjectList> {
    static void store(std::vector<ObjRef>& m, const FieldValue& v) {
        m.clear();
        for (SceneObject* o : v.objects) m.push_back(ObjRef(o));
    }
};
template <class U>
struct FieldTraits<Ref<U>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static void extra(FieldDesc& d) { d.refTypeId = typeid(U); }
    static void store(Ref<U>& m, const FieldValue& v) { m = Ref<U>(v.components.empty() ? nullptr : dynamic_cast<U*>(v.components[0])); }
};
template <class U>
struct FieldTraits<std::vector<Ref<U>>> {
    static constexpr FieldKind kind = FieldKind::ComponentList;
    static void extra(FieldDesc& d) { d.refTypeId = typeid(U); }
    static void store(std::vector<Ref<U>>& m, const FieldValue& v) {
        m.clear();
        for (Component* x : v.components) m.push_back(Ref<U>(dynamic_cast<U*>(x)));
    }
};
template <>
struct FieldTraits<TextureRef> {
    static constexpr FieldKind kind = FieldKind::Texture;
    static void extra(FieldDesc& d) { d.assetKind = "texture"; }
    static void store(TextureRef& m, const FieldValue& v) { m.name = v.str; }
};
template <>
struct FieldTraits<ClipRef> {
    static constexpr FieldKind kind = FieldKind::Clip;
    static void extra(FieldDesc& d) { d.assetKind = "clip"; }
    static void store(ClipRef& m, const FieldValue& v) { m.name = v.str; }
};
template <>
struct FieldTraits<std::vector<TextureRef>> {
    static constexpr FieldKind kind = FieldKind::TextureList;
    static void extra(FieldDesc& d) { d.assetKind = "texture"; }
    static void store(std::vector<TextureRef>& m, const FieldValue& v) {
        m.clear();
        for (const auto& s : v.strings) m.push_back(TextureRef{s});
    }
};
template <>
struct FieldTraits<EventList> : detail::Kind<FieldKind::Event> {
    static void store(EventList& m, const FieldValue& v) {
        m.clear();
        for (const auto& b : v.events) m.add(b);
    }
};
template <>
struct FieldTraits<Gradient> : detail::Kind<FieldKind::Gradient> {
    static void store(Gradient& m, const FieldValue& v) { m = v.gradient; }
};
template <>
struct FieldTraits<std::vector<Vec3>> : detail::Kind<FieldKind::Vec3List> {
    static void store(std::vector<Vec3>& m, const FieldValue& v) {
        m.clear();
        for (size_t i = 0; i + 2 < v.floats.size(); i += 3) m.push_back(Vec3(v.floats[i], v.floats[i + 1], v.floats[i + 2]));
    }
};
template <>
struct FieldTraits<std::vector<float>> : detail::Kind<FieldKind::FloatList> {
    static void store(std::vector<float>& m, const FieldValue& v) { m = v.floats; }
};
template <>
struct FieldTraits<std::vector<std::string>> : detail::Kind<FieldKind::StringList> {
    static void store(std::vector<std::string>& m, const FieldValue& v) { m = v.strings; }
};

// Binds the fields, handlers and sequences of type T. Members may be T's own or those of a base
// class of T.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(Registry& r, TypeInfo& t) : m_reg(r), m_t(t) {}

    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(const std::string& name, M B::*member) {
        using Traits = FieldTraits<M>;
        FieldDesc d;
        d.name = name;
        d.kind = Traits::kind;
        Traits::extra(d);
        d.set = [member](Component& c, const FieldValue& v) { Traits::store(static_cast<T&>(c).*member, v); };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    template <class E, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& enumField(const std::string& name, E B::*member, std::vector<std::string> names) {
        static_assert(std::is_enum_v<E>, "enumField binds an enum");
        FieldDesc d;
        d.name = name;
        d.kind = FieldKind::Enum;
        d.enumNames = std::move(names);
        d.set = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = static_cast<E>(static_cast<int>(v.num)); };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& handler(const std::string& name, void (B::*fn)()) {
        m_t.handlers[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& sequence(const std::string& name, Sequence (B::*fn)()) {
        m_t.sequences[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // Gives the field added last a test of its value, run by the scene check and the loader.
    TypeBuilder& checked(std::function<std::string(const std::string&)> test) {
        m_t.fields.back().check = std::move(test);
        return *this;
    }
    // A string the player reads: a scene gives it as a key of the strings files ("@menu.play"),
    // resolved to the running language when the scene is built.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& text(const std::string& name, std::string B::*m) {
        FieldDesc d;
        d.name = name;
        d.kind = FieldKind::Text;
        d.set = [m](Component& c, const FieldValue& v) { static_cast<T&>(c).*m = v.str; };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    // Texture and clip fields, as `field` binds them.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& texture(const std::string& name, TextureRef B::*m) { return field(name, m); }
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& clip(const std::string& name, ClipRef B::*m) { return field(name, m); }

private:
    Registry& m_reg;
    TypeInfo& m_t;
};

class Registry {
public:
    static Registry& global();

    // Registers T under `name`. `Base` is the registered class T derives from (void: none but
    // Component), so a reference to a Base accepts a T. A Base that describes itself gives T its
    // description first, then T's own `describe` adds to it. No component is made.
    template <class T, class Base = void>
    TypeBuilder<T> add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "a registered type is a component");
        static_assert(std::is_void_v<Base> || (std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>),
                      "the base of a registered type is a class it derives from");
        auto t = std::make_unique<TypeInfo>();
        t->name = name;
        t->type = typeid(T);
        if constexpr (!std::is_void_v<Base>) t->base = typeid(Base);
        t->id = typeIdOf<T>();
        t->hooks = hookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t->make = [] {
                auto c = std::unique_ptr<Component>(new T());
                c->setTypeId(typeIdOf<T>());
                return c;
            };
        }
        t->isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeInfo& ref = *t;
        m_byType[typeid(T)] = t.get();
        if (m_byId.size() <= t->id) m_byId.resize(t->id + 1, nullptr);
        m_byId[t->id] = t.get();
        m_types[name] = std::move(t);
        if constexpr (!std::is_void_v<Base>) {
            if constexpr (DescribesItself<Base>) {
                TypeBuilder<Base> inherited(*this, ref);
                Base::describe(inherited);
            }
        }
        TypeBuilder<T> b(*this, ref);
        if constexpr (DescribesItself<T>) T::describe(b);
        return b;
    }
    const TypeInfo* find(const std::string& name) const {
        auto it = m_types.find(name);
        return it == m_types.end() ? nullptr : it->second.get();
    }
    const TypeInfo* findByType(std::type_index t) const {
        auto it = m_byType.find(t);
        return it == m_byType.end() ? nullptr : it->second;
    }
    const TypeInfo* findById(TypeId id) const { return id < m_byId.size() ? m_byId[id] : nullptr; }
    std::string nameOf(std::type_index t) const {
        const TypeInfo* i = findByType(t);
        return i ? i->name : std::string();
    }
    const std::map<std::string, std::unique_ptr<TypeInfo>>& types() const { return m_types; }
    // Makes a component of a registered type, with its hook mask set.
    std::unique_ptr<Component> make(const std::string& name) const;

    // Whether components of a registered type are (or derive from) `wanted`: the type itself or
    // one of the bases named at registration. Scene files are read on a loader thread; `freeze`
    // (after registration, on the game thread) settles the answers every reference field asks
    // for, and later questions are answered from the registrations alone.
    bool isA(const std::string& typeName, std::type_index wanted) const;
    void freeze();

private:
    mutable std::mutex m_isAMutex;
    mutable std::map<std::pair<std::string, std::type_index>, bool> m_isA;
    std::map<std::string, std::unique_ptr<TypeInfo>> m_types;
    std::map<std::type_index, TypeInfo*> m_byType;
    std::vector<TypeInfo*> m_byId;
};

}  // namespace engine
