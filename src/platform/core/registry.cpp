/*
 * Runs event handlers, makes components by registered name and answers whether one registered type
 * derives from another. Type answers are cached under a mutex and are not worked out again, so
 * types must be registered before the first question about them; freeze then fills the cache for
 * the classes that reference fields ask for.
 */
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
        // A handler that throws a std::exception is logged, and the ones after it still run.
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
    // Up the bases named at registration; a base that is not registered ends the walk.
    bool r = false;
    // Testing the named base as well as the type lets a base match even when it is not registered
    // itself.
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
