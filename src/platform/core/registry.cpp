#include "platform/core/registry.h"

#include "platform/core/log.h"

#include <algorithm>

namespace engine {

void EventList::invoke() const {
    // Copy first: a handler may change the list (a scene load, a rebinding).
    const auto copy = m_bindings;
    for (const Binding& b : copy) {
        Component* c = b.component.get();
        if (!c || c->removed()) continue;
        try {
            b.call(*c);
        } catch (const std::exception& e) {
            logError("error in handler " + b.label + ": " + e.what());
        }
    }
}

const char* kindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "boolean";
        case FieldKind::Int: return "integer";
        case FieldKind::Float: return "number";
        case FieldKind::String: return "string";
        case FieldKind::Text: return "text";
        case FieldKind::Vector2: return "[x, y]";
        case FieldKind::Vector3: return "[x, y, z]";
        case FieldKind::Color: return "colour";
        case FieldKind::Enum: return "enum";
        case FieldKind::Object: return "object reference";
        case FieldKind::ObjectList: return "list of object references";
        case FieldKind::Component: return "component reference";
        case FieldKind::ComponentList: return "list of component references";
        case FieldKind::Texture: return "texture name";
        case FieldKind::TextureList: return "list of texture names";
        case FieldKind::Clip: return "clip name";
        case FieldKind::Event: return "list of handlers";
        case FieldKind::Gradient: return "gradient";
        case FieldKind::Vec3List: return "list of [x, y, z]";
        case FieldKind::FloatList: return "list of numbers";
        case FieldKind::StringList: return "list of strings";
    }
    return "?";
}

Registry& Registry::global() {
    static Registry r;
    return r;
}

std::unique_ptr<Component> Registry::make(const std::string& name) const {
    const TypeInfo* t = find(name);
    if (!t || !t->make) return nullptr;
    auto c = t->make();
    c->setHookMask(t->hooks);
    c->bind(nullptr, t->name);
    return c;
}

}  // namespace engine

namespace engine {

bool Registry::isA(const std::string& typeName, std::type_index wanted) const {
    std::lock_guard<std::mutex> lock(m_isAMutex);
    const auto key = std::make_pair(typeName, wanted);
    if (auto it = m_isA.find(key); it != m_isA.end()) return it->second;
    // Up the bases named at registration; a base that is not registered ends the walk.
    bool r = false;
    for (const TypeInfo* t = find(typeName); t && !r; t = t->base == typeid(void) ? nullptr : findByType(t->base))
        r = t->type == wanted || t->base == wanted;
    m_isA[key] = r;
    return r;
}

void Registry::freeze() {
    std::vector<std::type_index> wanted;
    for (const auto& [name, t] : m_types)
        for (const FieldDesc& f : t->fields)
            if ((f.kind == FieldKind::Component || f.kind == FieldKind::ComponentList) &&
                std::find(wanted.begin(), wanted.end(), f.refTypeId) == wanted.end())
                wanted.push_back(f.refTypeId);
    for (const auto& [name, t] : m_types)
        for (const auto& w : wanted) isA(name, w);
}

}  // namespace engine
