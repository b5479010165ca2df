/*
 * Reads binary glTF files from the models folder and hands out their geometry as shared, read-only
 * meshes in the game's axes. mesh() splits a reference at '#', load() goes through the caches, and
 * parse() walks the node tree, where a named node passes through addMesh() and finish() to become
 * a part. A reference without a node gets the parts joined by their placements. Helpers throw
 * Fault on broken data, which parse() turns into a null model and an error text. m_lock guards the
 * folder and caches; it is not recursive, so mesh() takes it only after load() has released it.
 */
#include "platform/render/model_library.h"

#include "platform/core/engine.h"

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxFileBytes = 32u << 20;

// Carries a refusal from the nested readers up to parse(), which puts the model's label in front
// of the message.
struct Fault {
    std::string message;
};

// Reads `count` elements of `width` components of an accessor as floats (or indices), with every
// offset checked against its buffer: a broken file is refused, never read past.
template <class Out>
void readAccessor(const tinygltf::Model& m, int index, int width, std::vector<Out>& out, const char* what) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) throw Fault{std::string("no accessor for ") + what};
    const tinygltf::Accessor& a = m.accessors[index];
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (comps != width) throw Fault{std::string(what) + " has " + std::to_string(comps) + " components, expected " + std::to_string(width)};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) throw Fault{std::string(what) + " has no buffer view"};
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) throw Fault{std::string(what) + " has no buffer"};
    const auto& data = m.buffers[v.buffer].data;
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (csize <= 0) throw Fault{std::string(what) + " has an unknown component type"};
    const std::size_t elem = static_cast<std::size_t>(csize) * width;
    // A stride of 0 means tightly packed elements; otherwise attributes may be interleaved and the
    // step is larger than the element.
    const std::size_t stride = v.byteStride ? v.byteStride : elem;
    const std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count > (1u << 24)) throw Fault{std::string(what) + " is too long"};
    // The last element needs only its own bytes, not a full stride. Three float positions at
    // stride 32 from offset 0 end at 2 * 32 + 12 = 76, not 96. An empty accessor skips the test,
    // since count - 1 would wrap round.
    if (a.count > 0 && (v.byteOffset + v.byteLength > data.size() || start + (a.count - 1) * stride + elem > v.byteOffset + v.byteLength))
        throw Fault{std::string(what) + " runs past its buffer"};
    out.resize(a.count * width);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int c = 0; c < width; ++c, p += csize) {
            // A double holds every 32-bit unsigned integer exactly, so indices pass through it
            // unchanged on their way to Out.
            double x = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                    float f;
                    // Copied rather than cast, because the offsets come from the file and p need
                    // not be aligned.
                    std::memcpy(&f, p, 4);
                    x = f;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, p, 4);
                    x = u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    // Normalized integers map to 0..1: 65535 becomes 1.0. Others keep their plain
                    // value, as indices must.
                    x = a.normalized ? u / 65535.0 : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: x = a.normalized ? *p / 255.0 : *p; break;
                default: throw Fault{std::string(what) + " has a component type the game does not read"};
            }
            if (!std::isfinite(x)) throw Fault{std::string(what) + " holds a value that is not a number"};
            out[i * width + c] = static_cast<Out>(x);
        }
    }
}

// A full matrix takes precedence over separate translation, rotation and scale; a node with none
// of them gets the identity.
Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both sides are column-major: element 13 lands in m[3][1], the y translation.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[i]);
        return m;
    }
    Mat4 m(1);
    if (n.translation.size() == 3) m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence index 3
    // in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::normalize(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                                static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
    // Multiplied on the right in the order T, R, S, so a point is scaled first, then rotated, then
    // moved.
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Triangles of one part gathered per material before they are laid out as sub-meshes.
struct Gather {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::vector<std::uint32_t>> byMaterial;
};

// Appends the triangles of one glTF mesh to g, with `to` applied before the mirror. Several
// primitives can share one Gather, because their indices are shifted by the vertices already
// there.
void addMesh(const tinygltf::Model& m, int meshIndex, const Mat4& to, Gather& g) {
    if (meshIndex < 0 || meshIndex >= static_cast<int>(m.meshes.size())) throw Fault{"a node names a mesh that is not there"};
    // The inverse transpose keeps normals perpendicular to their surface when the matrix scales
    // unevenly.
    const glm::mat3 normalTo = glm::inverseTranspose(glm::mat3(to));
    for (const tinygltf::Primitive& p : m.meshes[meshIndex].primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines are not drawn
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) throw Fault{"a primitive has no POSITION"};
        std::vector<float> xyz, nrm, uv;
        readAccessor(m, pos->second, 3, xyz, "POSITION");
        const std::size_t n = xyz.size() / 3;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) readAccessor(m, it->second, 3, nrm, "NORMAL");
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) readAccessor(m, it->second, 2, uv, "TEXCOORD_0");
        if (!nrm.empty() && nrm.size() != xyz.size()) throw Fault{"NORMAL and POSITION differ in length"};
        if (!uv.empty() && uv.size() / 2 != n) throw Fault{"TEXCOORD_0 and POSITION differ in length"};
        std::vector<std::uint32_t> idx;
        if (p.indices >= 0) readAccessor(m, p.indices, 1, idx, "indices");
        else
            for (std::uint32_t i = 0; i < n; ++i) idx.push_back(i);
        if (idx.size() % 3) throw Fault{"a triangle list whose length is not a multiple of 3"};
        // Taken before this primitive's vertices are added, since its own indices count from 0.
        const auto base = static_cast<std::uint32_t>(g.positions.size());
        if (g.positions.size() + n > (1u << 24)) throw Fault{"too many vertices"};
        for (std::size_t i = 0; i < n; ++i) {
            // glTF's axes to the game's: x is mirrored (glTF's +X is the game's left).
            Vec3 q = Vec3(to * Vec4(xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2], 1));
            g.positions.push_back(Vec3(-q.x, q.y, q.z));
            // A primitive without normals gets straight-up ones, so the three vertex arrays stay
            // equally long.
            Vec3 nn = nrm.empty() ? Vec3(0, 1, 0) : safeNormalize(normalTo * Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]));
            g.normals.push_back(Vec3(-nn.x, nn.y, nn.z));
            g.uvs.push_back(uv.empty() ? Vec2(0) : Vec2(uv[i * 2], uv[i * 2 + 1]));
        }
        // A missing or unknown material falls back to 0, which exists because emptyGather() makes
        // at least one list.
        const int mat = p.material >= 0 && p.material < static_cast<int>(g.byMaterial.size()) ? p.material : 0;
        auto& out = g.byMaterial[mat];
        // The mirror turns the winding round; a node with a mirroring matrix turns it back.
        const bool flip = glm::determinant(glm::mat3(to)) > 0;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // Checked against this primitive's own vertex count before base is added; afterwards a
            // bad index could land on another primitive's vertices unnoticed.
            if (idx[t] >= n || idx[t + 1] >= n || idx[t + 2] >= n) throw Fault{"an index points past the vertices"};
            out.push_back(base + idx[t]);
            // With base 24 and an unmirrored matrix, the triangle 0, 1, 2 is stored as 24, 26, 25.
            out.push_back(base + (flip ? idx[t + 2] : idx[t + 1]));
            out.push_back(base + (flip ? idx[t + 1] : idx[t + 2]));
        }
    }
}

// Moves the arrays out of g, which is spent afterwards. A material without triangles still gets an
// empty range, so sub-mesh i belongs to material i: lists of 6, 0 and 3 indices give ranges (0,
// 6), (6, 0) and (6, 3).
std::shared_ptr<const MeshData> finish(Gather& g) {
    MeshData md;
    md.positions = std::move(g.positions);
    md.normals = std::move(g.normals);
    md.uvs = std::move(g.uvs);
    for (auto& list : g.byMaterial) {
        MeshData::Range r{static_cast<std::uint32_t>(md.indices.size()), static_cast<std::uint32_t>(list.size())};
        md.indices.insert(md.indices.end(), list.begin(), list.end());
        md.submeshes.push_back(r);
    }
    return std::make_shared<const MeshData>(std::move(md));
}

// Adds `part` to `all` keeping sub-mesh i for material i (the parts' triangles interleaved by material).
void appendBySubmesh(MeshData& all, const MeshData& part, std::size_t materials) {
    // The old indices are copied out first because they are cleared and written anew below. If
    // `all` has 6 and 3 indices and `part` 3 and 3, the result has ranges of 9 and 6.
    std::vector<std::vector<std::uint32_t>> lists(std::max<std::size_t>(materials, 1));
    for (std::size_t r = 0; r < all.submeshes.size() && r < lists.size(); ++r)
        lists[r].assign(all.indices.begin() + all.submeshes[r].first,
                        all.indices.begin() + all.submeshes[r].first + all.submeshes[r].count);
    // Must be read before the part's positions are appended, or its indices would be shifted too
    // far.
    const auto base = static_cast<std::uint32_t>(all.positions.size());
    for (std::size_t r = 0; r < part.submeshes.size() && r < lists.size(); ++r)
        for (std::uint32_t i = 0; i < part.submeshes[r].count; ++i) lists[r].push_back(base + part.indices[part.submeshes[r].first + i]);
    all.positions.insert(all.positions.end(), part.positions.begin(), part.positions.end());
    all.normals.insert(all.normals.end(), part.normals.begin(), part.normals.end());
    all.uvs.insert(all.uvs.end(), part.uvs.begin(), part.uvs.end());
    all.indices.clear();
    all.submeshes.clear();
    for (auto& l : lists) {
        all.submeshes.push_back({static_cast<std::uint32_t>(all.indices.size()), static_cast<std::uint32_t>(l.size())});
        all.indices.insert(all.indices.end(), l.begin(), l.end());
    }
}

Gather emptyGather(std::size_t materials) {
    Gather g;
    g.byMaterial.resize(std::max<std::size_t>(materials, 1));
    return g;
}

}  // namespace

ModelLibrary::ModelLibrary(Engine& e) {
    // Without a data directory m_folder keeps its initial value.
    if (!e.config().dataDir.empty()) m_folder = e.config().dataDir + "/models";
}

ModelLibrary& ModelLibrary::of(Engine& e) { return e.service<ModelLibrary>(); }

ModelLibrary& ModelLibrary::global() {
    static ModelLibrary lib;
    return lib;
}

// The caches are keyed by file name alone, so they must go with the old folder; a name that failed
// there may exist in the new one. Meshes already handed out live on with their holders.
void ModelLibrary::setFolder(const std::string& folder) {
    std::lock_guard<std::mutex> l(m_lock);
    m_folder = folder;
    m_models.clear();
    m_wholes.clear();
    m_failed.clear();
}

void ModelLibrary::clear() {
    std::lock_guard<std::mutex> l(m_lock);
    m_models.clear();
    m_wholes.clear();
    m_failed.clear();
}

std::shared_ptr<const Model> ModelLibrary::parse(const std::string& bytes, const std::string& label, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Model> {
        if (error) *error = "model " + label + ": " + why;
        return nullptr;
    };
    tinygltf::Model m;
    tinygltf::TinyGLTF reader;
    // The game paints its textures itself; a file's own images are not decoded.
    reader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) { return true; }, nullptr);
    std::string err, warn;
    // A .glb opens with a 12-byte header whose first four bytes are its mark, so anything shorter
    // or different is refused before the reader runs.
    if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0) return fail("not a glTF binary (.glb)");
    if (!reader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size())))
        return fail(err.empty() ? "cannot be read" : err);
    try {
        auto model = std::make_shared<Model>();
        for (const tinygltf::Material& mat : m.materials) {
            Material out;
            const auto& c = mat.pbrMetallicRoughness.baseColorFactor;
            if (c.size() == 4)
                out.color = Color(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3]));
            // A string named "texture" in a material's extras names the game texture; any other
            // kind of value leaves it empty.
            if (mat.extras.IsObject() && mat.extras.Has("texture") && mat.extras.Get("texture").IsString())
                out.mainTexture = TextureRef{mat.extras.Get("texture").Get<std::string>()};
            model->materials.push_back(out);
        }
        // A file without materials gets one default, so material 0 can be relied on by addMesh()
        // and by renderers.
        if (model->materials.empty()) model->materials.push_back(Material{});
        const std::size_t mats = model->materials.size();
        std::vector<int> roots;
        if (!m.scenes.empty())
            roots = m.scenes[m.defaultScene >= 0 && m.defaultScene < static_cast<int>(m.scenes.size()) ? m.defaultScene : 0].nodes;
        // Every node once, with its place in the whole model; the mirror S (x flips) turns a
        // glTF placement M into the game's S M S.
        const Mat4 mirror = glm::scale(Mat4(1), Vec3(-1, 1, 1));
        std::size_t triangles = 0;
        std::vector<std::pair<int, Mat4>> todo;
        todo.reserve(roots.size());
        for (int r : roots) todo.emplace_back(r, Mat4(1));
        std::vector<int> depth(m.nodes.size(), 0);
        // The list grows while it is walked, so parents come before their children and k must stay
        // an index.
        for (std::size_t k = 0; k < todo.size(); ++k) {
            // Copied, not referenced: adding children below may reallocate the list.
            const auto [node, parentPlace] = todo[k];
            if (node < 0 || node >= static_cast<int>(m.nodes.size())) return fail("a node list names a node that is not there");
            // Nodes in a cycle would add children for ever; the limit stops that. A file with 10
            // nodes is refused once the list passes 56 entries.
            if (todo.size() > 4 * m.nodes.size() + 16) return fail("nodes in a loop");
            const tinygltf::Node& n = m.nodes[node];
            const Mat4 place = parentPlace * nodeMatrix(n);
            // The first node of a given name wins. An unnamed node makes no part, but its
            // placement still reaches its children.
            if (!n.name.empty() && !model->parts.count(n.name)) {
                Gather g = emptyGather(mats);
                // The part is kept in its own node's space and its placement stored apart, so
                // "file.glb#node" comes back around its own origin.
                if (n.mesh >= 0) addMesh(m, n.mesh, Mat4(1), g);
                auto mesh = finish(g);
                triangles += mesh->indices.size() / 3;
                model->parts.emplace(n.name, std::move(mesh));
                // A glTF shift of (2, 0, 0) becomes (-2, 0, 0) here, in step with the vertices
                // addMesh() mirrored.
                model->placement.emplace_back(n.name, mirror * place * mirror);
            }
            for (int c : n.children) todo.emplace_back(c, place);
        }
        if (triangles == 0) return fail("has no triangles");
        return model;
    } catch (const Fault& f) {
        return fail(f.message);
    }
}

std::shared_ptr<const Model> ModelLibrary::load(const std::string& file, std::string* error) {
    // Held through reading and parsing, so two threads asking for the same file parse it once; the
    // second finds it in the cache.
    std::lock_guard<std::mutex> l(m_lock);
    if (auto it = m_models.find(file); it != m_models.end()) return it->second;
    // A failure is remembered with its message and not read from disk again until setFolder() or
    // clear().
    if (auto it = m_failed.find(file); it != m_failed.end()) {
        if (error) *error = it->second;
        return nullptr;
    }
    std::string why;
    std::shared_ptr<const Model> model;
    const std::string path = m_folder + "/" + file;
    if (file.empty() || file.find("..") != std::string::npos) {
        why = "model '" + file + "': not a file name under " + m_folder;
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            why = "model " + path + ": cannot be opened";
        } else {
            std::string bytes;
            in.seekg(0, std::ios::end);
            // tellg() gives -1 on failure, which becomes 0 here; parse() then refuses the empty
            // data as too short.
            const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
            // Tested before the buffer is sized, so an oversized file costs no memory.
            if (size > kMaxFileBytes) {
                why = "model " + path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
            } else {
                in.seekg(0);
                bytes.resize(size);
                in.read(bytes.data(), static_cast<std::streamsize>(size));
                model = parse(bytes, path, &why);
            }
        }
    }
    if (!model) {
        m_failed[file] = why;
        if (error) *error = why;
        return nullptr;
    }
    m_models[file] = model;
    return model;
}

// "a.glb#wheel" splits into the file "a.glb" and the node "wheel"; "a.glb" alone asks for the
// whole model. Repeated calls return the same pointer while the caches stand, which is what lets
// modelMeshId() give equal references one id.
std::shared_ptr<const MeshData> ModelLibrary::mesh(const std::string& ref, std::shared_ptr<const Model>* model, std::string* error) {
    const auto hash = ref.find('#');
    const std::string file = ref.substr(0, hash);
    auto m = load(file, error);
    if (!m) return nullptr;
    // Set before the node is looked up, so a caller gets the model and its materials even when the
    // node is missing.
    if (model) *model = m;
    if (hash == std::string::npos) {
        std::lock_guard<std::mutex> l(m_lock);
        // A reference into the map: filling it below is what stores the joined mesh for the next
        // call.
        auto& whole = m_wholes[file];
        if (!whole) {
            MeshData all;
            for (const auto& [name, place] : m->placement) {
                const MeshData& part = *m->parts.at(name);
                // Works on a copy, because the stored part is shared with those who asked for that
                // node alone.
                MeshData moved = part;
                const glm::mat3 normals = glm::inverseTranspose(glm::mat3(place));
                for (auto& p : moved.positions) p = Vec3(place * Vec4(p, 1));
                for (auto& n : moved.normals) n = safeNormalize(normals * n);
                appendBySubmesh(all, moved, m->materials.size());
            }
            whole = std::make_shared<const MeshData>(std::move(all));
        }
        return whole;
    }
    const std::string node = ref.substr(hash + 1);
    auto it = m->parts.find(node);
    // "a.glb#" also ends here, since parts are stored only under non-empty names.
    if (it == m->parts.end()) {
        if (error) *error = "model " + file + " has no node named '" + node + "'";
        return nullptr;
    }
    return it->second;
}

// Empty means the reference can be used. The check really loads the file, so its result, good or
// bad, stays in this library's caches.
std::string ModelLibrary::problem(const std::string& ref) {
    std::string error;
    return mesh(ref, nullptr, &error) ? std::string() : error;
}

}  // namespace engine
