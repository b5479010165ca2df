#pragma once
// The component registry: for each component type its factory, its fields with their kinds, its
// button handlers and its named sequences. The scene loader, the checker and the tests share it.
// Each subsystem has one explicit registration function; nothing registers itself statically.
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
        HandleId component;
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
    Bool, Int, Float, String, Text, Vec2, Vec3, Color, Enum,
    Object, ObjectList, Component, ComponentList,
    Texture, TextureList, Clip, Event, Gradient, Vec3List, FloatList, StringList,
};

// A field value after the loader has converted and resolved it.
struct FieldValue {
    bool b = false;
    double num = 0;
    std::string str;
    Vec4 vec{0};
    std::vector<SceneObject*> objects;        // Object (one) and ObjectList
    std::vector<Component*> components;       // Component (one) and ComponentList
    std::vector<std::string> strings;         // TextureList, StringList
    std::vector<float> floats;                // FloatList, and Vec3List flattened
    std::vector<EventList::Binding> events;
    Gradient gradient;
};

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    std::string refType;                  // Component kinds: the registered type name required
    std::type_index refTypeId = typeid(void);
    std::vector<std::string> enumNames;   // Enum kinds
    std::string assetKind;                // Texture/Clip kinds
    std::function<void(Component&, const FieldValue&)> set;
    // A string field's own test of its value (a model file that must load): the problem, or empty.
    std::function<std::string(const std::string&)> check;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    TypeId id = 0;
    std::function<std::unique_ptr<Component>()> make;
    std::uint32_t hooks = 0;
    std::vector<FieldDesc> fields;
    std::map<std::string, std::function<void(Component&)>> handlers;
    std::map<std::string, std::function<Sequence(Component&)>> sequences;
    // Type test used for component references: does `c` have (or derive from) this type?
    std::function<bool(const Component*)> isA;
    const FieldDesc* field(const std::string& n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class Registry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(Registry& r, TypeInfo& t) : m_reg(r), m_t(t) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member);
    template <class E>
    TypeBuilder& enumField(const std::string& name, E T::*member, std::vector<std::string> names) {
        FieldDesc d;
        d.name = name;
        d.kind = FieldKind::Enum;
        d.enumNames = std::move(names);
        d.set = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = static_cast<E>(static_cast<int>(v.num)); };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    TypeBuilder& handler(const std::string& name, void (T::*fn)()) {
        m_t.handlers[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    TypeBuilder& sequence(const std::string& name, Sequence (T::*fn)()) {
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
    TypeBuilder& text(const std::string& name, std::string T::*m) {
        FieldDesc d;
        d.name = name;
        d.kind = FieldKind::Text;
        d.set = [m](Component& c, const FieldValue& v) { static_cast<T&>(c).*m = v.str; };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    // Asset kinds for texture and clip fields ("texture", "clip").
    TypeBuilder& texture(const std::string& name, TextureRef T::*m) { return asset(name, m, "texture"); }
    TypeBuilder& clip(const std::string& name, ClipRef T::*m) { return asset(name, m, "clip"); }

private:
    template <class A>
    TypeBuilder& asset(const std::string& name, A T::*m, const char* kind) {
        FieldDesc d;
        d.name = name;
        d.kind = std::is_same_v<A, TextureRef> ? FieldKind::Texture : FieldKind::Clip;
        d.assetKind = kind;
        d.set = [m](Component& c, const FieldValue& v) { (static_cast<T&>(c).*m).name = v.str; };
        m_t.fields.push_back(std::move(d));
        return *this;
    }
    Registry& m_reg;
    TypeInfo& m_t;
};

class Registry {
public:
    static Registry& global();

    template <class T>
    TypeBuilder<T> add(const std::string& name) {
        auto t = std::make_unique<TypeInfo>();
        t->name = name;
        t->type = typeid(T);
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
        return TypeBuilder<T>(*this, ref);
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

    // Whether components of a registered type are (or derive from) `wanted`. Scene files are read
    // on a loader thread, where no component may be made, so the answers for every registered
    // type are worked out once on the game thread (`freeze`, after registration); a type added
    // later is probed on first use, which only tests do, on the game thread.
    bool isA(const std::string& typeName, std::type_index wanted) const;
    void freeze();

private:
    mutable std::mutex m_isAMutex;
    mutable std::map<std::pair<std::string, std::type_index>, bool> m_isA;
    std::map<std::string, std::unique_ptr<TypeInfo>> m_types;
    std::map<std::type_index, TypeInfo*> m_byType;
    std::vector<TypeInfo*> m_byId;
};

namespace detail {
template <class X>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using type = U;
};
template <class X>
struct IsRefVector : std::false_type {};
template <class U>
struct IsRefVector<std::vector<Ref<U>>> : std::true_type {
    using type = U;
};
}  // namespace detail

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::field(const std::string& name, M T::*member) {
    FieldDesc d;
    d.name = name;
    auto& f = d.set;
    if constexpr (std::is_same_v<M, bool>) {
        d.kind = FieldKind::Bool;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = v.b; };
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(sizeof(M) == 0, "use enumField for enums");
    } else if constexpr (std::is_integral_v<M>) {
        d.kind = FieldKind::Int;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = static_cast<M>(v.num); };
    } else if constexpr (std::is_floating_point_v<M>) {
        d.kind = FieldKind::Float;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = static_cast<M>(v.num); };
    } else if constexpr (std::is_same_v<M, std::string>) {
        d.kind = FieldKind::String;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = v.str; };
    } else if constexpr (std::is_same_v<M, Vec2>) {
        d.kind = FieldKind::Vec2;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = Vec2(v.vec.x, v.vec.y); };
    } else if constexpr (std::is_same_v<M, Vec3>) {
        d.kind = FieldKind::Vec3;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = Vec3(v.vec); };
    } else if constexpr (std::is_same_v<M, Color>) {
        d.kind = FieldKind::Color;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = Color(v.vec.x, v.vec.y, v.vec.z, v.vec.w); };
    } else if constexpr (std::is_same_v<M, ObjRef>) {
        d.kind = FieldKind::Object;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = ObjRef(v.objects.empty() ? nullptr : v.objects[0]); };
    } else if constexpr (std::is_same_v<M, std::vector<ObjRef>>) {
        d.kind = FieldKind::ObjectList;
        f = [member](Component& c, const FieldValue& v) {
            auto& out = static_cast<T&>(c).*member;
            out.clear();
            for (SceneObject* o : v.objects) out.push_back(ObjRef(o));
        };
    } else if constexpr (detail::IsRef<M>::value) {
        using U = typename detail::IsRef<M>::type;
        d.kind = FieldKind::Component;
        d.refTypeId = typeid(U);
        f = [member](Component& c, const FieldValue& v) {
            static_cast<T&>(c).*member = M(v.components.empty() ? nullptr : dynamic_cast<U*>(v.components[0]));
        };
    } else if constexpr (detail::IsRefVector<M>::value) {
        using U = typename detail::IsRefVector<M>::type;
        d.kind = FieldKind::ComponentList;
        d.refTypeId = typeid(U);
        f = [member](Component& c, const FieldValue& v) {
            auto& out = static_cast<T&>(c).*member;
            out.clear();
            for (Component* x : v.components) out.push_back(Ref<U>(dynamic_cast<U*>(x)));
        };
    } else if constexpr (std::is_same_v<M, TextureRef>) {
        d.kind = FieldKind::Texture;
        d.assetKind = "texture";
        f = [member](Component& c, const FieldValue& v) { (static_cast<T&>(c).*member).name = v.str; };
    } else if constexpr (std::is_same_v<M, ClipRef>) {
        d.kind = FieldKind::Clip;
        d.assetKind = "clip";
        f = [member](Component& c, const FieldValue& v) { (static_cast<T&>(c).*member).name = v.str; };
    } else if constexpr (std::is_same_v<M, std::vector<TextureRef>>) {
        d.kind = FieldKind::TextureList;
        d.assetKind = "texture";
        f = [member](Component& c, const FieldValue& v) {
            auto& out = static_cast<T&>(c).*member;
            out.clear();
            for (const auto& s : v.strings) out.push_back(TextureRef{s});
        };
    } else if constexpr (std::is_same_v<M, EventList>) {
        d.kind = FieldKind::Event;
        f = [member](Component& c, const FieldValue& v) {
            auto& out = static_cast<T&>(c).*member;
            out.clear();
            for (const auto& b : v.events) out.add(b);
        };
    } else if constexpr (std::is_same_v<M, Gradient>) {
        d.kind = FieldKind::Gradient;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = v.gradient; };
    } else if constexpr (std::is_same_v<M, std::vector<Vec3>>) {
        d.kind = FieldKind::Vec3List;
        f = [member](Component& c, const FieldValue& v) {
            auto& out = static_cast<T&>(c).*member;
            out.clear();
            for (size_t i = 0; i + 2 < v.floats.size(); i += 3) out.push_back(Vec3(v.floats[i], v.floats[i + 1], v.floats[i + 2]));
        };
    } else if constexpr (std::is_same_v<M, std::vector<float>>) {
        d.kind = FieldKind::FloatList;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = v.floats; };
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        d.kind = FieldKind::StringList;
        f = [member](Component& c, const FieldValue& v) { static_cast<T&>(c).*member = v.strings; };
    } else {
        static_assert(sizeof(M) == 0, "field type not supported by the registry");
    }
    m_t.fields.push_back(std::move(d));
    return *this;
}

}  // namespace engine
