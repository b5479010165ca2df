/*
 * Turns a renderer's scene fields into a mesh, an upload id, bounds and a material list. The mesh
 * getters call resolve() first, which builds lazily and notes in the m_built fields what it built,
 * so a changed model name takes effect at the next query. A model wins over a primitive, and
 * setMesh() clears both names so that nothing replaces a mesh from code. Ids come from one
 * process-wide counter.
 */
#include "platform/render/mesh_renderer.h"

#include <atomic>
#include <map>
#include <set>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/model_library.h"
#include "platform/render/primitives.h"
#include "platform/render/render_lists.h"

namespace engine {

namespace {

// Starts at 1, which leaves 0 free to mean that there is no mesh.
std::uint64_t nextMeshId() {
    static std::atomic<std::uint64_t> id{1};
    return id++;
}

// The weak pointer lets a mesh die with its last user; the id holds only while that mesh lives,
// and a rebuilt one gets a new id.
struct SharedMesh {
    std::weak_ptr<const MeshData> mesh;
    std::uint64_t id = 0;
};

// Identical primitives share one mesh, so the renderer can draw them instanced.
std::shared_ptr<const MeshData> sharedPrimitive(const std::string& name, const Vec3& size, int segments, std::uint64_t& id) {
    static std::map<std::tuple<std::string, float, float, float, int>, SharedMesh> cache;
    auto key = std::make_tuple(name, size.x, size.y, size.z, segments);
    SharedMesh& s = cache[key];
    if (auto m = s.mesh.lock()) {
        id = s.id;
        return m;
    }
    auto m = std::make_shared<const MeshData>(makePrimitive(name, size, segments));
    s.mesh = m;
    s.id = id = nextMeshId();
    return m;
}

// One id per model part, so renderers of the same part share its upload and instanced draws.
std::uint64_t modelMeshId(const std::shared_ptr<const MeshData>& mesh) {
    static std::map<const MeshData*, SharedMesh> ids;
    SharedMesh& s = ids[mesh.get()];
    // The key is an address, which a new mesh may be given after an old one is freed. Comparing
    // with the live pointer catches that, so the newcomer does not inherit the old id and its
    // upload.
    if (s.mesh.lock() != mesh) {
        s.mesh = mesh;
        s.id = nextMeshId();
    }
    return s.id;
}

void boundsOf(const MeshData& m, Vec3& lo, Vec3& hi) {
    if (m.positions.empty()) {
        lo = hi = Vec3(0);
        return;
    }
    lo = hi = m.positions[0];
    for (const Vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

}  // namespace

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() {
    if (m_lists) std::erase(m_lists->meshes, this);
}
void MeshRenderer::onAttached() {
    m_lists = &RenderLists::of(engine());
    m_lists->meshes.push_back(this);
}

// Fixes the list from the scene fields now; it is built once, so later edits to texture or color
// do not reach it.
void MeshRenderer::onCreate() { materials(); }

ModelLibrary& MeshRenderer::models() const { return handleTable() ? ModelLibrary::of(engine()) : ModelLibrary::global(); }

std::vector<Material>& MeshRenderer::materials() {
    if (!m_materialsBuilt) {
        m_materialsBuilt = true;
        std::shared_ptr<const Model> fromModel;
        if (!model.empty()) models().mesh(model, &fromModel, nullptr);
        const size_t own = fromModel ? fromModel->materials.size() : 0;
        // At least one entry, so material() can index 0. With 2 textures, 12 colour floats and a
        // 1-material model, n is max(1, 2, 3, 1) = 3.
        const size_t n = std::max<size_t>({1, textures.size(), colors.size() / 4, own});
        m_materials.assign(n, Material{});
        if (fromModel) {
            std::copy(fromModel->materials.begin(), fromModel->materials.end(), m_materials.begin());
            if (!texture.empty()) m_materials[0].mainTexture = texture;
            m_materials[0].color = Color(m_materials[0].color.r * color.r, m_materials[0].color.g * color.g,
                                         m_materials[0].color.b * color.b, m_materials[0].color.a * color.a);
        } else {
            m_materials[0].mainTexture = texture;
            m_materials[0].color = color;
        }
        for (size_t i = 0; i < textures.size(); ++i)
            if (!textures[i].empty()) m_materials[i].mainTexture = textures[i];
        // Runs after the tint, so a listed colour replaces the tinted one. An incomplete last
        // group is ignored: 6 floats colour material 0 only, matching 6 / 4 = 1 in the count
        // above.
        for (size_t i = 0; i + 3 < colors.size(); i += 4)
            m_materials[i / 4].color = Color(colors[i], colors[i + 1], colors[i + 2], colors[i + 3]);
        if (blend != Blend::Opaque)
            for (Material& m : m_materials) m.blend = blend;
    }
    return m_materials;
}

const std::vector<Material>& MeshRenderer::materials() const { return const_cast<MeshRenderer*>(this)->materials(); }

void MeshRenderer::setMesh(MeshData mesh) { setMesh(std::make_shared<const MeshData>(std::move(mesh))); }

void MeshRenderer::setMesh(std::shared_ptr<const MeshData> mesh) {
    m_mesh = std::move(mesh);
    // Even the same mesh set again gets a new id here, so meshes from code are not shared by id.
    m_meshId = nextMeshId();
    primitive.clear();
    model.clear();
    m_builtModel.clear();
    m_builtPrimitive.clear();
    m_far = nullptr;
    m_farId = 0;
    if (m_mesh) boundsOf(*m_mesh, m_lo, m_hi);
}

// True when the model's part is in place; false when there is no model or it cannot be used.
bool MeshRenderer::resolveModel() const {
    if (model.empty()) return false;
    if (m_builtModel == model) return m_builtPrimitive.empty();
    m_builtModel = model;
    m_builtPrimitive.clear();
    std::string error;
    if (auto mesh = models().mesh(model, nullptr, &error)) {
        m_meshId = modelMeshId(mesh);
        m_mesh = std::move(mesh);
        m_far = nullptr;
        m_farId = 0;
        boundsOf(*m_mesh, m_lo, m_hi);
        return true;
    }
    static std::set<std::string> told;
    const std::string stand = isPrimitiveName(primitive) ? primitive : "box";
    // insert() reports true once per reference, so many renderers naming one broken model log a
    // single line.
    if (told.insert(model).second) logError(error + "; drawn as a " + stand + " instead");
    usePrimitive(stand);
    return false;
}

void MeshRenderer::usePrimitive(const std::string& name) const {
    const int seg = std::clamp(segments, 3, 64);
    m_mesh = sharedPrimitive(name, size, seg, m_meshId);
    const bool round = name == "sphere" || name == "cylinder" || name == "cone" || name == "capsule";
    m_far = nullptr;
    m_farId = 0;
    // With the default 16 segments a cylinder gets a 6-sided far mesh; at 6 or fewer the full mesh
    // is already as plain.
    if (round && seg > kFarSegments) m_far = sharedPrimitive(name, size, kFarSegments, m_farId);
    m_builtPrimitive = name;
    m_builtSize = size;
    boundsOf(*m_mesh, m_lo, m_hi);
}

void MeshRenderer::resolve() const {
    if (!model.empty()) {
        resolveModel();
        return;
    }
    if (primitive.empty()) return;
    if (m_mesh && m_builtPrimitive == primitive && m_builtSize == size) return;
    // An unknown name leaves the current mesh in place.
    if (!isPrimitiveName(primitive)) return;
    usePrimitive(primitive);
}

std::shared_ptr<const MeshData> MeshRenderer::mesh() const {
    resolve();
    return m_mesh;
}

std::shared_ptr<const MeshData> MeshRenderer::farMesh(std::uint64_t& id) const {
    resolve();
    id = m_farId;
    return m_far;
}

std::uint64_t MeshRenderer::meshId() const {
    resolve();
    return m_meshId;
}

void MeshRenderer::releaseMesh() const {
    // Only a mesh from code may go: with m_builtModel still equal to model, resolveModel() would
    // not fetch a released model mesh again.
    if (primitive.empty() && model.empty()) m_mesh.reset();
}

void MeshRenderer::localBounds(Vec3& lo, Vec3& hi) const {
    resolve();
    lo = m_lo;
    hi = m_hi;
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
    b.field("model", &MeshRenderer::model)
        .checked([](const std::string& ref) { return ModelLibrary::global().problem(ref); })
        .field("primitive", &MeshRenderer::primitive)
        .field("size", &MeshRenderer::size)
        .field("segments", &MeshRenderer::segments)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("texture", &MeshRenderer::texture)
        .field("color", &MeshRenderer::color)
        .field("textures", &MeshRenderer::textures)
        .field("colors", &MeshRenderer::colors)
        .enumField("blend", &MeshRenderer::blend, {"Opaque", "Alpha", "Additive"});
}

}  // namespace engine
