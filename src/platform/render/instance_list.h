#pragma once
// Every live instance of a component type, in creation order, so the renderer walks lights and
// meshes without searching the scene.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
struct InstanceList {
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    static void add(T* t) { items().push_back(t); }
    static void remove(T* t) { std::erase(items(), t); }
};

}  // namespace engine
