#pragma once
// Draws a mesh with a list of materials, one per sub-mesh. The mesh is a primitive chosen by
// name in the scene ("box", "cylinder", "sphere", "cone", "plane", "capsule") or a MeshData set
// from code (procedural builders). Each renderer owns its material copies, so changing
// materials()[i].mainTexture touches this renderer only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

class ModelLibrary;
class RenderLists;

// How a material meets what lies behind it. Opaque ones with an alpha below 1 are blended too.
enum class Blend : std::uint8_t { Opaque, Alpha, Additive };

struct Material {
    TextureRef mainTexture;  // empty: plain white
    Color color = Color::white();
    Vec2 tiling{1, 1};
    Blend blend = Blend::Opaque;  // see-through materials are drawn after the sky, back to front
    // Ground layers (a terrain's): the vertex colours weigh rock, dirt, dry grass and meadow
    // shade, and the terrain shader blends these three colours by them per pixel.
    bool layered = false;
    Color grass, dirt, rock;
};

class MeshRenderer : public Component {
public:
    static void describe(TypeBuilder<MeshRenderer>& b);

    MeshRenderer();
    ~MeshRenderer() override;

    // Scene fields.
    std::string primitive;  // empty when the mesh comes from code
    // A model part made by tools/art: "file.glb" or "file.glb#node" under data/models. Its
    // materials come with it (scene textures/colors replace them per index, `color` tints
    // material 0). A file that cannot be used is logged once and the primitive (else a box of
    // `size`) drawn instead.
    std::string model;
    Vec3 size{1, 1, 1};
    int segments = 16;
    bool castShadows = true;
    bool receiveShadows = true;
    // Set by builders whose mesh nobody reads but the renderer (a terrain, the city): once it is
    // on the GPU the CPU copy is let go. mesh() is null from then on; bounds and id stay.
    bool releaseAfterUpload = false;
    // Scene form of the material list: material i takes textures[i] and colors[4i..4i+3].
    std::vector<TextureRef> textures;
    std::vector<float> colors;
    TextureRef texture;            // shorthand for material 0
    Color color = Color::white();  // shorthand for material 0
    Blend blend = Blend::Opaque;   // for every material ("Opaque", "Alpha", "Additive")

    std::vector<Material>& materials();
    const std::vector<Material>& materials() const;
    Material& material() { return materials()[0]; }

    void setMesh(MeshData mesh);
    void setMesh(std::shared_ptr<const MeshData> mesh);
    // The mesh drawn: the one set from code, else the primitive (built on first use).
    std::shared_ptr<const MeshData> mesh() const;
    // Changes whenever a different mesh is set; the renderer re-uploads on change.
    std::uint64_t meshId() const;
    // A plainer stand-in for far away: round primitives with kFarSegments facets around, shared
    // like the full ones. Null (id 0) when there is none.
    std::shared_ptr<const MeshData> farMesh(std::uint64_t& id) const;
    static constexpr int kFarSegments = 6;
    // Local bounds of the mesh (min, max).
    void localBounds(Vec3& lo, Vec3& hi) const;
    // The renderer's call once a releaseAfterUpload mesh is on the GPU.
    void releaseMesh() const;

    void onCreate() override;
    void onAttached() override;

private:
    // Its engine's models (the checks' library while it is on no object).
    ModelLibrary& models() const;
    RenderLists* m_lists = nullptr;
    void resolve() const;
    mutable std::vector<Material> m_materials;
    mutable bool m_materialsBuilt = false;
    mutable std::shared_ptr<const MeshData> m_mesh;
    mutable std::uint64_t m_meshId = 0;
    mutable std::shared_ptr<const MeshData> m_far;
    mutable std::uint64_t m_farId = 0;
    mutable Vec3 m_lo{0}, m_hi{0};
    bool resolveModel() const;
    void usePrimitive(const std::string& name) const;
    mutable std::string m_builtPrimitive;
    mutable std::string m_builtModel;
    mutable Vec3 m_builtSize{0};
};

// Same as a mesh renderer; the rider and goat models are looked up by this name.
class SkinnedMeshRenderer : public MeshRenderer {};

}  // namespace engine
