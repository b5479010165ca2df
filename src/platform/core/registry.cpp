#include "platform/core/registry.h"

#include "platform/core/log.h"

#include <algorithm>

namespace engine {

void EventList::invoke() const {
    // Copy first: a handler may change the list (a scene load, a rebinding).
    const auto copy = m_bindings;
    for (const Binding& b : copy) {
        auto* c = static_cast<Component*>(HandleTable::global().get(b.component));
        if (!c || c->removed()) continue;
        try {
            b.call(*c);
        } catch (const std::exception& e) {
            logError("error in handler " + b.label + ": " + e.what());
        }
    }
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
    bool r = false;
    const TypeInfo* want = findByType(wanted);
    if (const TypeInfo* t = find(typeName); want && t && t->make) {
        auto probe = t->make();
        r = want->isA(probe.get());
    }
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
