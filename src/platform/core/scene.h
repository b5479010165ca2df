#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// The objects of one loaded scene, in creation order.
struct Scene {
    std::string name;
    int buildIndex = -1;
    std::string path;
    std::vector<std::unique_ptr<SceneObject>> objects;
};

}  // namespace engine
