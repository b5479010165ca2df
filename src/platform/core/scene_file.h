#pragma once
// Scene files: JSON lists of objects with their components and fields, prefab instances with
// overrides. Parsing validates everything against the registry, so a scene that parses loads.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct Scene;
struct SceneDesc;

struct SceneIssue {
    std::string file, object, field, message;
    std::string text() const;  // "file: object 'X': field: message"
};

struct ParseOptions {
    std::string prefabDir;  // data/prefabs
    // A prefab checked on its own may name objects its scenes provide.
    bool allowExternalReferences = false;
};

// Reads and validates a scene file. Returns null (with issues) when the file cannot be used.
std::shared_ptr<SceneDesc> parseSceneFile(const std::string& path, const ParseOptions& opt, std::vector<SceneIssue>& issues);
std::shared_ptr<SceneDesc> parseSceneText(const std::string& text, const std::string& label, const ParseOptions& opt,
                                          std::vector<SceneIssue>& issues);
const std::string& sceneName(const SceneDesc& d);

// Unloads the active scene and builds the parsed one in its place. Components get their fields
// before any hook runs.
void instantiateScene(Engine& e, const SceneDesc& d, int buildIndex);
// Adds the scene's objects to the currently active scene (tests, prefab spawning).
void instantiateInto(Engine& e, const SceneDesc& d);

}  // namespace engine
