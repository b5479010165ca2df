#pragma once
// Models made by tools/art (glTF 2.0 binaries under data/models), turned into the engine's own
// meshes and materials. A mesh renderer names one as "file.glb" (the whole model) or
// "file.glb#node" (one part: that node's own mesh in the node's own frame, so the object
// drawing it is the part's pivot; its child nodes are parts of their own). glTF's axes are mirrored into the game's (x flips).
// Each file is read once and shared, so every renderer of one part draws the same mesh
// (instanced). Loads are safe from any thread (scene checks run on the loader thread).
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/mesh_data.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

class Engine;

struct Model {
    // Sub-mesh i of every part takes material i (empty ranges where a part does not use it), so
    // a scene's textures/colors lists index the same materials on each part.
    std::vector<Material> materials;
    std::map<std::string, std::shared_ptr<const MeshData>> parts;  // by node name
    // Where each named part sits in the whole model (the game's axes), for "file.glb" alone.
    std::vector<std::pair<std::string, Mat4>> placement;
};

class ModelLibrary {
public:
    ModelLibrary() = default;
    // An engine's own library reads the models of its data folder.
    explicit ModelLibrary(Engine& e);
    // The library of that engine (its mesh renderers draw from it).
    static ModelLibrary& of(Engine& e);
    // The library of the scene checks (`rowerek check`, a `model` field's test), which run
    // without an engine; no engine reads it.
    static ModelLibrary& global();
    // The folder model names are relative to (the data folder's models/).
    void setFolder(const std::string& folder);
    const std::string& folder() const { return m_folder; }

    // The model of a file, read on first use; null with a message naming the file and the fault.
    std::shared_ptr<const Model> load(const std::string& file, std::string* error);
    // A model from bytes (tests, the checker); `label` names it in messages.
    static std::shared_ptr<const Model> parse(const std::string& bytes, const std::string& label, std::string* error);
    // The mesh a renderer's `model` field names ("file.glb" or "file.glb#node"); null with a
    // message when the file or the node is missing or broken.
    std::shared_ptr<const MeshData> mesh(const std::string& ref, std::shared_ptr<const Model>* model, std::string* error);
    // The problem with a `model` field's value, empty when it loads (rowerek check).
    std::string problem(const std::string& ref);
    void clear();

private:
    std::mutex m_lock;
    std::string m_folder = "data/models";
    std::map<std::string, std::shared_ptr<const Model>> m_models;
    std::map<std::string, std::shared_ptr<const MeshData>> m_wholes;  // made when first named
    std::map<std::string, std::string> m_failed;                      // file -> message, reported once
};

}  // namespace engine
