#pragma once
// Scene files: JSON lists of objects with their components and fields, prefab instances with
// overrides. Parsing validates everything against the registry, so a scene that parses loads.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Strings;
struct Scene;
struct SceneDesc;

struct SceneIssue {
    std::string file, object, field, message;
    std::string text() const;  // "file: object 'X': field: message"
};

// What a scene may hold. Beyond these no level can be played, and a loader that took them would
// spend unbounded time or memory (or its stack) on the file.
struct SceneLimits {
    static constexpr std::size_t kMaxFileBytes = 64u << 20;  // a scene or prefab file
    static constexpr int kMaxJsonDepth = 256;                // brackets inside one another
    static constexpr int kMaxObjectDepth = 64;               // children and prefab instances inside one another
    static constexpr std::size_t kMaxObjects = 100000;       // objects of a scene, prefabs expanded
    static constexpr std::size_t kMaxListEntries = 65536;    // entries of one list field
    static constexpr double kMaxCoordinate = 100000;         // metres (100 km) of a position or a point
    static constexpr double kMaxScale = 1000;
    static constexpr double kMaxNumber = 1e6;  // any other number
};

// Reads a whole file of at most `maxBytes` (reading stops there: a device such as /dev/zero
// reports no size). False with a message when it cannot be read or is larger.
bool readTextFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* error);
// Depth of nested [ ] and { } of a JSON text, counted up to `stopAt`; strings are skipped.
int jsonNestingDepth(const std::string& text, int stopAt);

struct ParseOptions {
    std::string prefabDir;  // data/prefabs
    // A prefab checked on its own may name objects its scenes provide.
    bool allowExternalReferences = false;
    // Run the fields' own value tests (model files load). The check does; a game load does not,
    // so a broken model costs its part a stand-in, not the whole scene.
    bool checkValues = false;
    // With strings (the checker's), every text key a text field names must be one of them; with
    // textsNeedKeys too, a text field may not write words out.
    const Strings* strings = nullptr;
    bool textsNeedKeys = false;
};

// Told the share of a parse done, 0..1, rising: once the JSON is read, then after each object of
// the scene (a background load's progress follows it). Called on the parsing thread.
using ParseProgress = std::function<void(float)>;

// Reads and validates a scene file. Returns null (with issues) when the file cannot be used.
std::shared_ptr<SceneDesc> parseSceneFile(const std::string& path, const ParseOptions& opt, std::vector<SceneIssue>& issues);
std::shared_ptr<SceneDesc> parseSceneText(const std::string& text, const std::string& label, const ParseOptions& opt,
                                          std::vector<SceneIssue>& issues, const ParseProgress& progress = {});
const std::string& sceneName(const SceneDesc& d);

// Unloads the active scene and builds the parsed one in its place. Components get their fields
// before any hook runs.
void instantiateScene(Engine& e, const SceneDesc& d, int buildIndex);

}  // namespace engine
