#include "platform/render/renderer.h"

#include <stb_image_write.h>
#include "platform/render/gl.h"
#include "platform/render/gl_shader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <thread>
#include <unordered_map>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/driver_memory.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/particles_gl.h"
#include "platform/render/render_lists.h"
#include "platform/render/render_settings.h"
#include "platform/render/shaders.h"
#include "platform/render/textures.h"

namespace engine {

namespace {

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

struct Instance {
    float model[16];
    float color[4];
};

// A piece of a large sub-mesh with its own bounds, so the parts of a terrain or a long road out
// of view cost no vertex work: a software renderer shades and sets up every triangle it is given
// on the drawing thread, on or off the screen.
struct Chunk {
    std::uint32_t first = 0, count = 0;
    Vec3 lo{0}, hi{0};
    std::uint32_t coarseFirst = 0, coarseCount = 0;  // a cover for far away (terrain patches)
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<MeshData::Range> ranges;
    std::vector<std::vector<Chunk>> chunks;  // per sub-mesh; empty: drawn whole
    float coarseBeyond = 0;                  // chunks this far off take their cover
    std::weak_ptr<const MeshData> source;
    long lastUsed = 0;
    bool sole = false;  // the GPU holds the only copy: kept until the scene is unloaded
};

struct DrawItem {
    GpuMesh* mesh;
    std::uint32_t first, count;  // index range
    GLuint texture;
    Vec2 tiling;
    Mat4 model;
    Color color;
    const Material* layers = nullptr;  // a layered ground's material: drawn by the ground shader
};

// Beyond this many metres from the camera, primitives take their plainer stand-ins.
constexpr float kFarMeshDistance = 110.0f;

#if defined(__EMSCRIPTEN__)
EM_JS(int, web_gl_unmasked_renderer, (char* out, int size), {
    var gl = GLctx;
    var ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : null;
    if (!name) return 0;
    stringToUTF8(name, out, size);
    return 1;
});
std::string webGlDriverName(const std::string& fallback) {
    char name[256] = {};
    return web_gl_unmasked_renderer(name, sizeof name) ? std::string(name) : fallback;
}
#endif

// Sub-meshes with more triangles than this are cut into chunks of about a quarter of it.
constexpr std::uint32_t kChunkTriangles = 2048;

// Reorders the triangles [first, end) of `idx` by the cell of a grid over the XZ plane their
// centre falls in, and returns one chunk per non-empty cell, in row order so that neighbours
// along X stay contiguous and merge into one draw.
std::vector<Chunk> cutIntoChunks(std::vector<std::uint32_t>& idx, std::uint32_t first, std::uint32_t end, const MeshData& md) {
    const std::uint32_t tris = (end - first) / 3;
    Vec3 lo(1e30f), hi(-1e30f);
    auto centre = [&](std::uint32_t t) {
        const std::uint32_t* i = &idx[first + t * 3];
        return (md.positions[i[0]] + md.positions[i[1]] + md.positions[i[2]]) / 3.0f;
    };
    for (std::uint32_t t = 0; t < tris; ++t) {
        const Vec3 c = centre(t);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const float ex = std::max(hi.x - lo.x, 1e-3f), ez = std::max(hi.z - lo.z, 1e-3f);
    const float cells = static_cast<float>(tris) / (static_cast<float>(kChunkTriangles) / 4);
    const float side = std::sqrt(ex * ez / std::max(cells, 1.0f));
    const int gx = std::clamp(static_cast<int>(std::ceil(ex / side)), 1, 64);
    const int gz = std::clamp(static_cast<int>(std::ceil(ez / side)), 1, 64);
    std::vector<std::uint32_t> cellOf(tris), start(static_cast<size_t>(gx * gz) + 1, 0);
    for (std::uint32_t t = 0; t < tris; ++t) {
        const Vec3 c = centre(t);
        const int cx = std::min(static_cast<int>((c.x - lo.x) / ex * gx), gx - 1);
        const int cz = std::min(static_cast<int>((c.z - lo.z) / ez * gz), gz - 1);
        cellOf[t] = static_cast<std::uint32_t>(cz * gx + cx);
        ++start[cellOf[t] + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<std::uint32_t> sorted(static_cast<size_t>(tris) * 3);
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t t = 0; t < tris; ++t) {
        const std::uint32_t at = fill[cellOf[t]]++ * 3;
        for (int k = 0; k < 3; ++k) sorted[at + k] = idx[first + t * 3 + k];
    }
    std::copy(sorted.begin(), sorted.end(), idx.begin() + first);
    std::vector<Chunk> out;
    for (size_t c = 0; c + 1 < start.size(); ++c) {
        if (start[c] == start[c + 1]) continue;
        Chunk ch{first + start[c] * 3, (start[c + 1] - start[c]) * 3, Vec3(1e30f), Vec3(-1e30f)};
        for (std::uint32_t i = ch.first; i < ch.first + ch.count; ++i) {
            ch.lo = glm::min(ch.lo, md.positions[idx[i]]);
            ch.hi = glm::max(ch.hi, md.positions[idx[i]]);
        }
        out.push_back(ch);
    }
    return out;
}

// The index buffer's contents for `md`, with `g`'s ranges and chunks: each sub-mesh's triangles
// (its patches' or its own, cut into chunks when large), then the patches' far covers.
std::vector<std::uint32_t> gatherIndices(const MeshData& md, GpuMesh& g) {
    const size_t nv = md.positions.size();
    // Indices past the vertices would read out of bounds on the GPU; drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(md.indices.size());
    auto ranges = md.submeshes;
    if (ranges.empty()) ranges.push_back({0, static_cast<std::uint32_t>(md.indices.size())});
    // Copies whole triangles of [first, first + count) of `from`; returns how many indices.
    auto copy = [&](const std::vector<std::uint32_t>& from, std::uint32_t first, std::uint32_t count) {
        const size_t end = std::min<size_t>(static_cast<size_t>(first) + count, from.size());
        std::uint32_t n = 0;
        for (size_t i = first; i + 3 <= end; i += 3) {
            const auto a = from[i], b = from[i + 1], c = from[i + 2];
            if (a >= nv || b >= nv || c >= nv) continue;
            idx.insert(idx.end(), {a, b, c});
            n += 3;
        }
        return n;
    };
    struct Cover {
        size_t submesh, chunk;
        MeshData::Range range;
    };
    std::vector<Cover> covers;
    for (size_t r = 0; r < ranges.size(); ++r) {
        MeshData::Range out{static_cast<std::uint32_t>(idx.size()), 0};
        g.chunks.emplace_back();
        bool patched = false;
        for (const MeshData::Patch& p : md.patches) {
            if (p.submesh != r) continue;
            patched = true;
            Chunk ch{static_cast<std::uint32_t>(idx.size()), copy(md.indices, p.fine.first, p.fine.count), p.lo, p.hi};
            out.count += ch.count;
            if (ch.count == 0) continue;
            if (p.coarse.count > 0) covers.push_back({r, g.chunks.back().size(), p.coarse});
            g.chunks.back().push_back(ch);
        }
        if (!patched) {
            out.count = copy(md.indices, ranges[r].first, ranges[r].count);
            if (out.count / 3 > kChunkTriangles) g.chunks.back() = cutIntoChunks(idx, out.first, out.first + out.count, md);
        }
        g.ranges.push_back(out);
    }
    // The far covers go after every sub-mesh's own triangles.
    for (const Cover& c : covers) {
        Chunk& ch = g.chunks[c.submesh][c.chunk];
        ch.coarseFirst = static_cast<std::uint32_t>(idx.size());
        ch.coarseCount = copy(md.coarseIndices, c.range.first, c.range.count);
    }
    g.coarseBeyond = covers.empty() ? 0 : std::max(md.coarseBeyond, 0.0f);
    return idx;
}

// Into the bound vertex array: the index buffer, whose copy in memory goes right after.
void uploadIndices(GpuMesh& g, std::vector<std::uint32_t> idx) {
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
}

// Into the bound vertex array: the vertex buffer and the attributes, the per-vertex ones and
// the per-instance ones (model matrix, colour) the draws point at the instance buffer.
void uploadVertices(GpuMesh& g, const MeshData& md) {
    const size_t nv = md.positions.size();
    // The vertices are written straight into the buffer: a big terrain's would otherwise be
    // in memory three times at once (mesh, staging copy, driver copy).
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto bytes = static_cast<GLsizeiptr>(nv * sizeof(Vertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
    auto fill = [&](Vertex* out) {
        for (size_t i = 0; i < nv; ++i) {
            const Vec3 p = md.positions[i];
            const Vec3 n = i < md.normals.size() ? md.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < md.uvs.size() ? md.uvs[i] : Vec2(0);
            const Vec4 c = i < md.colors.size() ? glm::clamp(md.colors[i], Vec4(0), Vec4(1)) : Vec4(1);
            Vertex v{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {}};
            for (int k = 0; k < 4; ++k) v.color[k] = static_cast<std::uint8_t>(std::floor(c[k] * 255 + 0.5f));
            std::memcpy(out + i, &v, sizeof v);
        }
    };
    if (void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)) {
        fill(static_cast<Vertex*>(mapped));
        if (!glUnmapBuffer(GL_ARRAY_BUFFER)) logWarn("renderer: a vertex buffer was lost while being written");
    } else {
        std::vector<Vertex> staging(nv);
        fill(staging.data());
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging.data());
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    for (GLuint a = 4; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> loc;
    GLint operator[](const char* n) {
        auto it = loc.find(n);
        if (it != loc.end()) return it->second;
        GLint l = glGetUniformLocation(id, n);
        loc.emplace(n, l);
        return l;
    }
};

// `defines` go after the version line (such as "#define SHADOWED\n").
bool link(Program& p, const char* vs, const char* fs, bool gles, std::string& log, const char* defines = "") {
    const std::string head =
        std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") + defines;
    GLuint v = compileShaderStage(GL_VERTEX_SHADER, head + vs, log);
    GLuint f = compileShaderStage(GL_FRAGMENT_SHADER, head + fs, log);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p.id, sizeof buf, nullptr, buf);
        log += buf;
        return false;
    }
    return true;
}

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

// Frustum planes (a, b, c, d with inward normals) of a view-projection matrix.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
    const Mat4 t = glm::transpose(m);
    std::array<Vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= std::max(glm::length(Vec3(q)), 1e-12f);
    return p;
}

// Centre and half extent of the world box around local bounds (lo, hi) moved by `model`.
void worldBox(const Mat4& model, const Vec3& lo, const Vec3& hi, Vec3& centre, Vec3& extent) {
    centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    const Vec3 e = (hi - lo) * 0.5f;
    const glm::mat3 a(model);
    extent = Vec3(std::abs(a[0][0]) * e.x + std::abs(a[1][0]) * e.y + std::abs(a[2][0]) * e.z,
                  std::abs(a[0][1]) * e.x + std::abs(a[1][1]) * e.y + std::abs(a[2][1]) * e.z,
                  std::abs(a[0][2]) * e.x + std::abs(a[1][2]) * e.y + std::abs(a[2][2]) * e.z);
}

// Squared distance from p to the nearest point of a box (0 inside it).
float distance2ToBox(const Vec3& p, const Vec3& centre, const Vec3& extent) {
    const Vec3 off = glm::max(glm::abs(p - centre) - extent, Vec3(0));
    return glm::dot(off, off);
}

// Inside the first `count` planes (left, right, bottom, top, near, far).
bool boxVisible(const std::array<Vec4, 6>& planes, const Vec3& centre, const Vec3& extent, int count = 6) {
    for (int i = 0; i < count; ++i) {
        const Vec4& p = planes[static_cast<size_t>(i)];
        const float r = extent.x * std::abs(p.x) + extent.y * std::abs(p.y) + extent.z * std::abs(p.z);
        if (glm::dot(Vec3(p), centre) + p.w < -r) return false;
    }
    return true;
}

}  // namespace

struct Renderer::Impl {
    Engine& engine;
    RendererOptions opt;
    RenderStats stats;
    bool ready = false;
    bool software = false;
    std::string name;
    Program lit, litFar, litBlend, ground, groundFar, shadow, sky, present;
    std::unique_ptr<ParticleBatch> particles;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowHeld = 0;  // the side the map's storage has now: 1 while no scene needs shadows
    int framesSinceLoad = 0;
    int shadowSize = 0;
    GLuint whiteTex = 0;
    // The 3D view drawn at a fraction of the screen's pixels and stretched onto it (software GL).
    float scale = 1;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    bool sceneFailed = false;
    bool screenDepth = true;  // the window has a depth buffer to draw the view into directly
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::map<std::string, GLuint, std::less<>> textures;
    // The view's draws in the shadow box and beyond it, and the shadow map's.
    std::vector<DrawItem> items, farItems, groundItems, groundFarItems, casters;
    // See-through draws, for the blended pass after the sky: view depth, additive or not.
    struct BlendItem {
        DrawItem item;
        float depth;
        bool additive;
    };
    std::vector<BlendItem> blended;
    std::vector<Instance> instances;
    long frame = 0;
    RenderSettings defaults;
    Sky defaultSky;

    explicit Impl(Engine& e, RendererOptions o) : engine(e), opt(o) {}

    static bool shows(const Component* c) { return c->isActiveAndEnabled() && !c->object().destroyed(); }

    GLuint texture(const TextureRef& ref) {
        if (ref.empty()) return whiteTex;
        auto it = textures.find(ref.name);
        if (it != textures.end()) return it->second;
        GLuint id = whiteTex;
        if (auto img = TextureLibrary::global().image(ref.name); img && img->width > 0) {
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
            // The library made the smaller levels on its worker; asking the driver for them would
            // cost a software renderer a blit shader compilation on the first frame.
            GLint level = 0;
            for (const auto& l : img->mips)
                glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
            // Trilinear filtering costs a software renderer dearly; one mip level per pixel looks nearly the same.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            TextureLibrary::global().release(ref.name);  // the GL texture holds the pixels from now on
        } else {
            logWarn("unknown texture '" + ref.name + "'; drawing it white");
        }
        textures.emplace(ref.name, id);
        return id;
    }

    GpuMesh* upload(const MeshRenderer& mr) {
        GpuMesh* g = upload(mr.meshId(), [&] { return mr.mesh(); });
        if (g && mr.releaseAfterUpload && !g->sole) {
            g->sole = true;
            mr.releaseMesh();
        }
        return g;
    }

    template <class Source>
    GpuMesh* upload(std::uint64_t id, Source&& source) {
        auto it = meshes.find(id);
        if (it != meshes.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        std::shared_ptr<const MeshData> data = source();
        if (!data || data->indices.empty()) return nullptr;
        const MeshData& md = *data;
        GpuMesh g;
        std::vector<std::uint32_t> idx = gatherIndices(md, g);
        if (idx.empty()) return nullptr;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        uploadIndices(g, std::move(idx));
        uploadVertices(g, md);
        glBindVertexArray(0);
        g.source = data;
        g.lastUsed = frame;
        return &meshes.emplace(id, std::move(g)).first->second;
    }

    // Binds nothing; makes sure the scaled target for a view of vp's size exists. False: draw
    // straight to the screen.
    bool useSceneTarget(const Vec4& vp) {
        if ((scale >= 0.999f && screenDepth) || sceneFailed) return false;
        const int w = std::max(1, static_cast<int>(std::lround(vp.z * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(vp.w * scale)));
        if (sceneFbo && w == sceneW && h == sceneH) return true;
        freeSceneTarget();
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            logWarn("renderer: no scaled scene target on this driver; drawing at full resolution");
            freeSceneTarget();
            sceneFailed = true;
            return false;
        }
        sceneW = w;
        sceneH = h;
        return true;
    }

    void freeSceneTarget() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        sceneFbo = sceneColor = sceneDepth = 0;
        sceneW = sceneH = 0;
    }

    void freeMesh(GpuMesh& g) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
    }

    // `unloading`: the scene goes, and with it the meshes only the GPU holds.
    // Gives the shadow map storage of side n (1: a texel that reads "lit", all a scene without
    // shadows needs bound). Texture and framebuffer stay the same objects.
    void holdShadowMap(int n) {
        if (!shadowTex || shadowHeld == n) return;
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        const std::uint16_t far = 0xffff;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, n, n, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, n == 1 ? &far : nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        shadowHeld = n;
    }

    void collectGarbage(bool all, bool unloading = false) {
        for (auto it = meshes.begin(); it != meshes.end();) {
            const GpuMesh& g = it->second;
            const bool unused = g.sole ? unloading : (g.source.expired() && frame - g.lastUsed > 2) || frame - g.lastUsed > 600;
            if (all || unused) {
                freeMesh(it->second);
                it = meshes.erase(it);
            } else ++it;
        }
    }

    // Draws sorted items grouped by mesh, range and material, one instanced call per group.
    void drawGroups(std::vector<DrawItem>& list, Program* prog, bool withMaterial) {
        if (list.empty()) return;
        std::sort(list.begin(), list.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.first != b.first) return a.first < b.first;
            if (a.count != b.count) return a.count < b.count;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.tiling.x != b.tiling.x) return a.tiling.x < b.tiling.x;
            return a.tiling.y < b.tiling.y;
        });
        instances.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            std::memcpy(instances[i].model, glm::value_ptr(list[i].model), sizeof(float) * 16);
            const Color& c = list[i].color;
            instances[i].color[0] = c.r;
            instances[i].color[1] = c.g;
            instances[i].color[2] = c.b;
            instances[i].color[3] = c.a;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const size_t bytes = instances.size() * sizeof(Instance);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphaning lets the driver hand out fresh memory instead of waiting for the last frame.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
        size_t start = 0;
        GLuint boundTex = ~0u;
        while (start < list.size()) {
            size_t end = start + 1;
            const DrawItem& f = list[start];
            while (end < list.size() && list[end].mesh == f.mesh && list[end].first == f.first && list[end].count == f.count &&
                   (!withMaterial || (list[end].texture == f.texture && list[end].tiling == f.tiling && list[end].layers == f.layers)))
                ++end;
            glBindVertexArray(f.mesh->vao);
            const size_t base = start * sizeof(Instance);
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + static_cast<size_t>(k) * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 64));
            if (withMaterial) {
                if (boundTex != f.texture) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, f.texture);
                    boundTex = f.texture;
                }
                glUniform2f((*prog)["uTiling"], f.tiling.x, f.tiling.y);
                if (f.layers) {
                    glUniform3fv((*prog)["uGrass"], 1, glm::value_ptr(rgb(f.layers->grass)));
                    glUniform3fv((*prog)["uDirt"], 1, glm::value_ptr(rgb(f.layers->dirt)));
                    glUniform3fv((*prog)["uRock"], 1, glm::value_ptr(rgb(f.layers->rock)));
                }
            }
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(f.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(f.first) * 4), static_cast<GLsizei>(end - start));
            ++stats.drawCalls;
            stats.triangles += static_cast<std::int64_t>(f.count / 3) * static_cast<std::int64_t>(end - start);
            start = end;
        }
    }

    // Start-up steps of Renderer::init.
    void identifyDriver();
    bool linkPrograms(std::string& log);
    void makeWhiteTexture();
    void makeShadowMap();
    void bindSamplerUnits();

    // One frame, pass by pass: the view (camera, settings, sun and shadow box), the draws it
    // collects, the shadow map, the view's target, the lit meshes with the lights near the
    // camera, the sky where nothing else is, and the scaled view stretched onto the screen.
    struct FrameView;
    void renderFrame();
    bool beginView(FrameView& v);
    void collect(const FrameView& v);
    // Where one mesh renderer's object lies in this frame's view.
    struct ObjectPlace {
        Mat4 model{1};
        Vec3 lo{0}, hi{0};  // local bounds
        bool visible = false, underMap = false, casts = false;
    };
    void collectRanges(const FrameView& v, const MeshRenderer& mr, GpuMesh& g, const ObjectPlace& at);
    void collectChunks(const FrameView& v, const GpuMesh& g, const std::vector<Chunk>& chunks, const ObjectPlace& at, DrawItem it,
                       std::vector<DrawItem>& shadedList, std::vector<DrawItem>& farList);
    void shadowPass(const FrameView& v);
    bool beginViewTarget(const FrameView& v, int sw, int sh);
    int gatherLights(const FrameView& v, std::array<Vec4, 8>& pos, std::array<Vec4, 8>& col, std::array<Vec4, 8>& dir);
    void litPass(const FrameView& v);
    void litUniforms(Program& prog, const FrameView& v, int lights, const std::array<Vec4, 8>& lpos, const std::array<Vec4, 8>& lcol,
                     const std::array<Vec4, 8>& ldir);
    void skyPass(const FrameView& v);
    void transparentPass(const FrameView& v);
    void presentPass(const FrameView& v);
};

Renderer::Renderer(Engine& e, RendererOptions opt) : m(std::make_unique<Impl>(e, opt)) {}

Renderer::~Renderer() {
    if (!m->ready) return;
    m->collectGarbage(true);
    for (auto& [n, id] : m->textures)
        if (id != m->whiteTex) glDeleteTextures(1, &id);
    glDeleteTextures(1, &m->whiteTex);
    m->freeSceneTarget();
    glDeleteTextures(1, &m->shadowTex);
    glDeleteFramebuffers(1, &m->shadowFbo);
    glDeleteBuffers(1, &m->instanceBuffer);
    glDeleteVertexArrays(1, &m->emptyVao);
    glDeleteProgram(m->lit.id);
    glDeleteProgram(m->litFar.id);
    glDeleteProgram(m->litBlend.id);
    glDeleteProgram(m->ground.id);
    glDeleteProgram(m->groundFar.id);
    m->particles.reset();
    glDeleteProgram(m->shadow.id);
    glDeleteProgram(m->sky.id);
    glDeleteProgram(m->present.id);
}

bool Renderer::init() {
    if (m->ready) return true;
    // Making the context ran the shader compiler's start-up code; none of it runs again.
    releaseCompilerCode();
    m->identifyDriver();
    TextureLibrary::global().prepareAll();
    GLint depthKind = GL_NONE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthKind);
    glGetError();
    m->screenDepth = depthKind != GL_NONE;
    if (std::string log; !m->linkPrograms(log)) {
        logError("renderer: shaders do not compile on '" + m->name + "': " + log);
        return false;
    }
    glGenBuffers(1, &m->instanceBuffer);
    glGenVertexArrays(1, &m->emptyVao);
    m->makeWhiteTexture();

    // Over the levels' 80-90 m shadow boxes 1024 texels still draw a rider's arms and legs, 512
    // only a blob; the lookup costs the same either way, and filling the larger map costs a
    // software renderer a few tenths of a millisecond.
    m->shadowSize = m->opt.shadowMapSize > 0 ? m->opt.shadowMapSize : (m->software ? 1024 : 2048);
    setRenderScale(m->opt.renderScale);
    if (m->opt.shadows) m->makeShadowMap();
    m->particles = std::make_unique<ParticleBatch>();
    if (std::string plog; !m->particles->init(m->opt.gles, plog)) {
        logWarn("renderer: no particles on '" + m->name + "': " + plog);
        m->particles.reset();
    }
    m->bindSamplerUnits();
    m->ready = true;
    return true;
}

// The driver's name, and whether it is a software renderer (which gets plainer sampling and a
// scaled view).
void Renderer::Impl::identifyDriver() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    name = r ? r : "";
#if defined(__EMSCRIPTEN__)
    // WebGL names itself only; the driver underneath (SwiftShader, a GPU) is the unmasked name.
    name = webGlDriverName(name);
    if (const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION))) logInfo(std::string("WebGL: ") + v + " on " + name);
#endif
    software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
               name.find("SwiftShader") != std::string::npos || name.find("swrast") != std::string::npos ||
               name.find("SWR") != std::string::npos;
}

bool Renderer::Impl::linkPrograms(std::string& log) {
    return link(lit, shaders::kLitVertex, shaders::kLitFragment, opt.gles, log, "#define SHADOWED\n") &&
           link(litFar, shaders::kLitVertex, shaders::kLitFragment, opt.gles, log) &&
           link(litBlend, shaders::kLitVertex, shaders::kLitFragment, opt.gles, log, "#define BLENDED\n") &&
           link(ground, shaders::kLitVertex, shaders::kLitFragment, opt.gles, log, "#define SHADOWED\n#define TERRAIN\n") &&
           link(groundFar, shaders::kLitVertex, shaders::kLitFragment, opt.gles, log, "#define TERRAIN\n") &&
           link(shadow, shaders::kShadowVertex, shaders::kShadowFragment, opt.gles, log) &&
           link(sky, shaders::kSkyVertex, shaders::kSkyFragment, opt.gles, log) &&
           link(present, shaders::kPresentVertex, shaders::kPresentFragment, opt.gles, log);
}

void Renderer::Impl::makeWhiteTexture() {
    // Plain white, sampled like every painted texture (a small mip chain, the same filters), so
    // an untextured mesh draws with the very shader a textured one does: a software renderer
    // builds one per sampling mode.
    const std::vector<std::uint8_t> white(static_cast<size_t>(4) * 4 * 4, 255);
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    for (int level = 0, size = 4; size >= 1; ++level, size /= 2)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The sun's depth map and the framebuffer that draws it; none on a driver that cannot.
void Renderer::Impl::makeShadowMap() {
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // 16 bits resolve a few millimetres over the shadow box's depth and halve the map's memory.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarn("renderer: no shadow map on this driver");
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        shadowFbo = shadowTex = 0;
    } else {
        shadowHeld = shadowSize;
        holdShadowMap(1);  // until a scene's sun casts shadows
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Which texture unit each program's samplers read.
void Renderer::Impl::bindSamplerUnits() {
    glUseProgram(lit.id);
    glUniform1i(lit["uTex"], 0);
    glUniform1i(lit["uShadow"], 1);
    glUseProgram(litFar.id);
    glUniform1i(litFar["uTex"], 0);
    glUseProgram(litBlend.id);
    glUniform1i(litBlend["uTex"], 0);
    glUseProgram(ground.id);
    glUniform1i(ground["uTex"], 0);
    glUniform1i(ground["uShadow"], 1);
    glUseProgram(groundFar.id);
    glUniform1i(groundFar["uTex"], 0);
    glUseProgram(present.id);
    glUniform1i(present["uScene"], 0);
    glUseProgram(sky.id);
    glUniform1i(sky["uClouds"], 0);
    glUseProgram(0);
}

bool Renderer::ready() const { return m->ready; }

float Renderer::softwareRenderScale(int threads) {
    // llvmpipe fills pixels on all its threads but sets up triangles on one, so with many threads
    // the pixel count hardly matters and 0.6 costs little; with two, the pixels are most of the
    // frame and half the width keeps the game above 60 frames a second.
    return threads > 2 ? 0.6f : 0.5f;
}

void Renderer::setRenderScale(float s) {
    if (s > 0) {
        m->scale = std::clamp(s, 0.25f, 1.0f);
        return;
    }
    if (!m->software) {
        m->scale = 1;
        return;
    }
    // llvmpipe draws with LP_NUM_THREADS threads, by default one per core.
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    if (const char* t = std::getenv("LP_NUM_THREADS")) threads = std::atoi(t);
    m->scale = softwareRenderScale(threads);
}
float Renderer::renderScale() const { return m->scale; }
const RenderStats& Renderer::stats() const { return m->stats; }
bool Renderer::softwareRenderer() const { return m->software; }
std::string Renderer::rendererName() const { return m->name; }
int Renderer::shadowMapSize() const { return m->shadowFbo ? m->shadowSize : 0; }

unsigned Renderer::textureId(const std::string& name) {
    if (!m->ready) return 0;
    return m->texture(TextureRef{name});
}

void Renderer::sceneUnloading() {
    m->framesSinceLoad = 0;
    if (m->ready) {
        m->collectGarbage(false, true);
        m->holdShadowMap(1);  // the next scene may have no shadows at all
    }
}

void Renderer::render() {
    if (!m->ready) return;
    // A scene's shaders are built for the state its first frames draw with (UI included). Once
    // they are, and now and then after, the compiler's code goes back out of our memory.
    const int n = m->framesSinceLoad++;
    if (n == 1 || n == 3 || n % kCompilerCheckFrames == kCompilerCheckFrames - 1) releaseCompilerCode();
    // By then the scene's textures are on the GPU; the painter's other images go too.
    if (n == 3) TextureLibrary::global().releaseAll();
    m->renderFrame();
}

void Renderer::releaseCompilerCode() {
    // Mesa builds shaders with LLVM (the software renderer and several GPU drivers alike). The
    // driver's own code is mostly its GLSL compiler and start-up: what a frame runs of it comes
    // straight back, the rest stays out.
    releaseCodePages({"libLLVM", "_dri.so", "libgallium"});
    // So does everything else read-only that start-up and loading ran and no frame needs.
    releaseReadOnlyFilePages();
}

void Renderer::clear(float r, float g, float b) {
    if (!m->ready) return;
    glViewport(0, 0, std::max(m->engine.screen().width(), 1), std::max(m->engine.screen().height(), 1));
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::finish() {
    if (m->ready) glFinish();
}

// What every pass of one frame reads: the camera's view, the scene's settings, the sun and its
// shadow box.
struct Renderer::Impl::FrameView {
    Camera* cam = nullptr;
    const RenderSettings* rs = nullptr;
    const Sky* sky = nullptr;
    float exposure = 1;
    bool sunOn = false;
    Vec3 sunDir{0, -1, 0}, sunColor{0};
    Vec4 vp{0};
    Mat4 viewProj{1};
    std::array<Vec4, 6> planes{};
    Vec3 camPos{0}, camForward{0, 0, 1};
    Mat4 view{1};
    bool shadowsOn = false;
    Mat4 lightViewProj{1};
    std::array<Vec4, 6> shadowPlanes{};
    float fogReach2 = 1e30f;
};

bool Renderer::Impl::beginView(FrameView& v) {
    const RenderLists& lists = RenderLists::of(engine);
    v.cam = lists.mainCamera();
    if (!v.cam) return false;
    RenderSettings* rsp = lists.activeSettings();
    if (rsp && !shows(rsp)) rsp = nullptr;
    v.rs = rsp ? rsp : &defaults;
    Sky* skyp = rsp ? rsp->skyComponent() : Sky::active(engine);
    if (skyp && !shows(skyp)) skyp = nullptr;
    v.sky = skyp ? skyp : &defaultSky;
    v.exposure = skyp ? v.sky->exposure : (rsp ? rsp->defaultSkyExposure() : v.sky->exposure);

    Light* sun = rsp ? rsp->sunLight() : lists.firstSun();
    v.sunOn = sun && sun->isActiveAndEnabled();
    v.sunDir = sun ? sun->direction() : safeNormalize(Vec3(0.3f, -1, 0.5f));
    v.sunColor = v.sunOn ? rgb(sun->color) * sun->intensity : Vec3(0);

    Camera& cam = *v.cam;
    v.vp = cam.pixelRect();
    v.viewProj = cam.projectionMatrix(v.vp.z / v.vp.w) * cam.viewMatrix();
    v.planes = frustumPlanes(v.viewProj);
    v.camPos = cam.object().position();
    v.camForward = cam.object().forward();
    v.view = cam.viewMatrix();

    // Shadow box: a square around the part of the view nearest the camera, snapped to texels so
    // shadows hold still while the camera moves.
    v.shadowsOn = shadowFbo && v.sunOn && sun->shadows && v.sunDir.y < -0.02f;
    if (v.shadowsOn) {
        const float radius = std::max(v.rs->shadowDistance, 5.0f) * 0.5f;
        Vec3 centre = v.camPos + cam.object().forward() * radius * 0.8f;
        const Vec3 up = std::abs(v.sunDir.y) > 0.99f ? Vec3(0, 0, 1) : kWorldUp;
        Mat4 lv = glm::lookAt(Vec3(0), v.sunDir, up);
        Vec3 lc = Vec3(lv * Vec4(centre, 1));
        const float texel = 2 * radius / static_cast<float>(shadowSize);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        centre = Vec3(glm::inverse(lv) * Vec4(lc, 1));
        const float depthReach = radius * 4 + 100;
        lv = glm::lookAt(centre - v.sunDir * depthReach * 0.5f, centre, up);
        const Mat4 lp = glm::ortho(-radius, radius, -radius, radius, 0.1f, depthReach);
        v.lightViewProj = lp * lv;
        v.shadowPlanes = frustumPlanes(v.lightViewProj);
    }

    // Past the end of linear fog everything is the fog's colour, as the sky's horizon is: such
    // meshes and terrain pieces are not drawn at all.
    const RenderSettings& rs = *v.rs;
    const float fogReach = rs.fog && rs.fogMode == FogMode::Linear && rs.fogEnd > rs.fogStart ? rs.fogEnd : 1e30f;
    v.fogReach2 = fogReach * fogReach;
    return true;
}

void Renderer::Impl::collect(const FrameView& v) {
    items.clear();
    farItems.clear();
    groundItems.clear();
    groundFarItems.clear();
    casters.clear();
    blended.clear();
    for (MeshRenderer* mr : RenderLists::of(engine).meshes) {
        if (!shows(mr)) continue;
        ObjectPlace at;
        mr->localBounds(at.lo, at.hi);
        at.model = mr->object().worldMatrix();
        Vec3 c, we;
        worldBox(at.model, at.lo, at.hi, c, we);
        at.visible = boxVisible(v.planes, c, we) && distance2ToBox(v.camPos, c, we) <= v.fogReach2;
        // Under the shadow map's square the shadow may fall on it, however far along the sun's
        // rays it lies; what lies in the shadow box may cast.
        at.underMap = v.shadowsOn && boxVisible(v.shadowPlanes, c, we, 4);
        at.casts = v.shadowsOn && mr->castShadows && boxVisible(v.shadowPlanes, c, we);
        if (!at.visible && !at.casts) {
            ++stats.culled;
            continue;
        }
        GpuMesh* g = nullptr;
        // Far off, round things are drawn with fewer facets: nobody counts them through the haze.
        if (glm::dot(c - v.camPos, c - v.camPos) > kFarMeshDistance * kFarMeshDistance) {
            std::uint64_t farId = 0;
            if (auto far = mr->farMesh(farId)) g = upload(farId, [&] { return far; });
        }
        if (!g) g = upload(*mr);
        if (!g) continue;
        ++stats.objects;
        collectRanges(v, *mr, *g, at);
    }
}

void Renderer::Impl::collectRanges(const FrameView& v, const MeshRenderer& mr, GpuMesh& g, const ObjectPlace& at) {
    const auto& mats = mr.materials();
    for (std::uint32_t r = 0; r < g.ranges.size(); ++r) {
        if (g.ranges[r].count == 0) continue;
        const Material& mat = mats.empty() ? Material{} : mats[std::min<size_t>(r, mats.size() - 1)];
        DrawItem it{&g,
                    g.ranges[r].first,
                    g.ranges[r].count,
                    at.visible ? texture(mat.mainTexture) : 0,
                    mat.tiling,
                    at.model,
                    mat.color,
                    mat.layered ? &mats[std::min<size_t>(r, mats.size() - 1)] : nullptr};  // `mat` may be a copy
        std::vector<DrawItem>& shadedList = mat.layered ? groundItems : items;
        std::vector<DrawItem>& farList = mat.layered ? groundFarItems : farItems;
        // See-through materials wait for the blended pass, whole, and cast no shadow.
        if (mat.color.a < 0.999f || mat.blend != Blend::Opaque) {
            if (at.visible) {
                const Vec3 wc = Vec3(at.model * Vec4((at.lo + at.hi) * 0.5f, 1));
                blended.push_back({it, glm::dot(wc - v.camPos, v.camForward), mat.blend == Blend::Additive});
            }
            continue;
        }
        if (g.chunks[r].empty()) {
            if (at.visible) (at.underMap ? shadedList : farList).push_back(it);
            if (at.casts) casters.push_back(it);
            continue;
        }
        collectChunks(v, g, g.chunks[r], at, it, shadedList, farList);
    }
}

void Renderer::Impl::collectChunks(const FrameView& v, const GpuMesh& g, const std::vector<Chunk>& chunks, const ObjectPlace& at,
                                   DrawItem it, std::vector<DrawItem>& shadedList, std::vector<DrawItem>& farList) {
    // Only the chunks in view; neighbours in index order go out as one draw.
    auto add = [&](std::vector<DrawItem>& list, const Chunk& ch, bool& open) {
        if (open && list.back().first + list.back().count == ch.first) {
            list.back().count += ch.count;
            return;
        }
        it.first = ch.first;
        it.count = ch.count;
        list.push_back(it);
        open = true;
    };
    // One run of neighbours is open per list and part of the index buffer.
    bool open[2][2] = {}, openCaster = false;
    Vec3 c, we;
    for (const Chunk& ch : chunks) {
        worldBox(at.model, ch.lo, ch.hi, c, we);
        const float d2 = at.visible ? distance2ToBox(v.camPos, c, we) : 0.0f;
        if (at.visible && d2 <= v.fogReach2 && boxVisible(v.planes, c, we)) {
            const bool shaded = at.underMap && boxVisible(v.shadowPlanes, c, we, 4);
            std::vector<DrawItem>& list = shaded ? shadedList : farList;
            const int l = shaded ? 0 : 1;
            // Far pieces come from the cover part of the index buffer, near ones from
            // the full part; a draw only merges neighbours from the same part.
            const bool coarse = ch.coarseCount > 0 && d2 > g.coarseBeyond * g.coarseBeyond;
            add(list, coarse ? Chunk{ch.coarseFirst, ch.coarseCount} : ch, open[l][coarse]);
            open[l][!coarse] = open[!l][0] = open[!l][1] = false;
        } else {
            open[0][0] = open[0][1] = open[1][0] = open[1][1] = false;
        }
        if (at.casts && boxVisible(v.shadowPlanes, c, we)) add(casters, ch, openCaster);
        else openCaster = false;
    }
}

void Renderer::Impl::shadowPass(const FrameView& v) {
    holdShadowMap(shadowSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The outermost texels stay clear, so every lookup past the box reads "lit".
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, shadowSize - 2, shadowSize - 2);
    // Casters are drawn two-sided: planes and open meshes shadow from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow["uViewProj"], 1, GL_FALSE, glm::value_ptr(v.lightViewProj));
    drawGroups(casters, &shadow, false);
    stats.casterTriangles = stats.triangles;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::Impl::beginViewTarget(const FrameView& v, int sw, int sh) {
    const Color cc = v.cam->clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1);
    const Vec4& vp = v.vp;
    const bool scaled = useSceneTarget(vp);
    if (scaled) {
        // The stretch covers the view; the rest of the screen, if any, still shows the clear colour.
        if (vp.x > 0.5f || vp.y > 0.5f || vp.z < sw - 0.5f || vp.w < sh - 0.5f) glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glViewport(0, 0, sceneW, sceneH);
    } else {
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.z), static_cast<GLsizei>(vp.w));
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return scaled;
}

int Renderer::Impl::gatherLights(const FrameView& v, std::array<Vec4, 8>& pos, std::array<Vec4, 8>& col, std::array<Vec4, 8>& dir) {
    // The lights nearest the camera win when there are more than the shader takes.
    struct Near {
        Light* l;
        float d;
    };
    std::vector<Near> near;
    for (Light* l : RenderLists::of(engine).lights) {
        if (l->type == LightType::Directional || !shows(l) || l->intensity <= 0 || l->range <= 0) continue;
        const Vec3 p = l->object().position();
        if (!boxVisible(v.planes, p, Vec3(l->range))) continue;
        near.push_back({l, glm::length(p - v.camPos) - l->range});
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.d < b.d; });
    const int count = std::min<int>(static_cast<int>(near.size()), std::clamp(opt.maxLights, 0, 8));
    pos = {};
    col = {};
    dir = {};
    for (int i = 0; i < count; ++i) {
        const Light& l = *near[i].l;
        pos[i] = Vec4(l.object().position(), l.range);
        col[i] = Vec4(rgb(l.color) * l.intensity, l.type == LightType::Spot ? 1.0f : 0.0f);
        dir[i] = Vec4(l.direction(), std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f)));
    }
    return count;
}

void Renderer::Impl::litPass(const FrameView& v) {
    // Our triangles wind clockwise seen from the front; the Z mirror keeps that on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    std::array<Vec4, 8> lpos, lcol, ldir;
    const int lights = gatherLights(v, lpos, lcol, ldir);
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    const Mat4 shadowMat = bias * v.lightViewProj;
    // What lies under the shadow map is drawn with the shadow lookup; the rest, where the lookup
    // would read the map's clear border ("lit") anyway, without it: one texture fetch a pixel
    // and fewer values to carry from the vertices. The rest goes first: a software renderer waits
    // for the shadow map at the first draw that reads it, and meanwhile sets up those triangles.
    const std::pair<Program*, std::vector<DrawItem>*> passes[] = {
        {&litFar, &farItems}, {&groundFar, &groundFarItems}, {&lit, &items}, {&ground, &groundItems}};
    for (const auto& [p, listp] : passes) {
        std::vector<DrawItem>& list = *listp;
        if (list.empty()) continue;
        Program& prog = *p;
        glUseProgram(prog.id);
        if (p == &lit || p == &ground) {
            glUniformMatrix4fv(prog["uShadowMat"], 1, GL_FALSE, glm::value_ptr(shadowMat));
            glUniform1f(prog["uShadowOn"], v.shadowsOn ? 1.0f : 0.0f);
            // Bound even while shadows are off: the lookup is then weighted by zero, but must be defined.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
        }
        litUniforms(prog, v, lights, lpos, lcol, ldir);
        drawGroups(list, &prog, true);
    }
}

void Renderer::Impl::litUniforms(Program& prog, const FrameView& v, int lights, const std::array<Vec4, 8>& lpos,
                                 const std::array<Vec4, 8>& lcol, const std::array<Vec4, 8>& ldir) {
    const RenderSettings& rs = *v.rs;
    const Vec3 amb = rgb(rs.ambientColor), fogc = rgb(rs.fogColor);
    const float fogMode = rs.fog ? static_cast<float>(static_cast<int>(rs.fogMode) + 1) : 0.0f;
    glUniformMatrix4fv(prog["uViewProj"], 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform3fv(prog["uSunDir"], 1, glm::value_ptr(v.sunDir));
    glUniform3fv(prog["uSunColor"], 1, glm::value_ptr(v.sunColor));
    glUniform3fv(prog["uAmbient"], 1, glm::value_ptr(amb));
    glUniform3fv(prog["uCamPos"], 1, glm::value_ptr(v.camPos));
    glUniform3fv(prog["uFogColor"], 1, glm::value_ptr(fogc));
    glUniform4f(prog["uFog"], fogMode, rs.fogStart, rs.fogEnd, rs.fogDensity);
    glUniform1i(prog["uLightCount"], lights);
    glUniform4fv(prog["uLightPos[0]"], 8, glm::value_ptr(lpos[0]));
    glUniform4fv(prog["uLightColor[0]"], 8, glm::value_ptr(lcol[0]));
    glUniform4fv(prog["uLightDir[0]"], 8, glm::value_ptr(ldir[0]));
}

void Renderer::Impl::skyPass(const FrameView& v) {
    const Sky& skyc = *v.sky;
    glUseProgram(sky.id);
    const Mat4 inv = glm::inverse(v.viewProj);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky["uZenith"], 1, glm::value_ptr(rgb(skyc.zenithColor)));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(rgb(skyc.horizonColor)));
    glUniform3fv(sky["uGround"], 1, glm::value_ptr(rgb(skyc.groundColor)));
    glUniform3fv(sky["uSunDir"], 1, glm::value_ptr(v.sunDir));
    const Vec3 sc = v.sunOn ? glm::min(v.sunColor, Vec3(1.5f)) : Vec3(0);
    glUniform3fv(sky["uSunColor"], 1, glm::value_ptr(sc));
    glUniform1f(sky["uSunSize"], skyc.sunSize);
    glUniform1f(sky["uExposure"], std::max(v.exposure, 0.0f));
    const Vec3 fogc = rgb(v.rs->fogColor);
    glUniform4f(sky["uFogColor"], fogc.x, fogc.y, fogc.z, v.rs->fog ? 1.0f : 0.0f);
    // The clouds drift with the frame count, so a replayed run draws the same sky.
    const float drift = static_cast<float>(frame % 200000) * 0.00004f;
    glUniform3f(sky["uCloudDrift"], drift, drift * 0.35f, std::clamp(skyc.cloudCover, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, skyc.cloudCover > 0 ? texture(TextureRef{"clouds"}) : whiteTex);
    // Drawn last, where nothing else is: behind the scene the depth test spares its pixels.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::transparentPass(const FrameView& v) {
    Particles* field = Particles::of(engine);
    const bool anyParticles = particles && field && !field->live().empty();
    if (blended.empty() && !anyParticles) return;
    // Back to front by view depth, see-through meshes and particles alike; everything is
    // premultiplied, so additive light (alpha 0) and alpha blending share one blend function.
    std::sort(blended.begin(), blended.end(), [](const BlendItem& a, const BlendItem& b) { return a.depth > b.depth; });
    const RenderSettings& rs = *v.rs;
    int count = 0;
    if (anyParticles) {
        ParticleLight pl;
        // Smoke and dust take the scene's light as a whole: ambient and half the sun.
        pl.light = glm::min(rgb(rs.ambientColor) + v.sunColor * 0.5f, Vec3(1.2f));
        pl.fogColor = rgb(rs.fogColor);
        pl.fog = Vec4(rs.fog ? static_cast<float>(static_cast<int>(rs.fogMode) + 1) : 0.0f, rs.fogStart, rs.fogEnd, rs.fogDensity);
        count = particles->prepare(field->live(), v.view, v.camPos, pl);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    std::array<Vec4, 8> lpos, lcol, ldir;
    const int lights = blended.empty() ? 0 : gatherLights(v, lpos, lcol, ldir);
    bool meshState = false;
    int next = 0;
    auto drawParticles = [&](float nearerThan) {
        int end = next;
        while (end < count && particles->depth(end) >= nearerThan) ++end;
        if (end == next) return;
        glDisable(GL_CULL_FACE);
        particles->draw(v.viewProj, next, end);
        ++stats.drawCalls;
        next = end;
        meshState = false;
    };
    std::vector<DrawItem> one(1);
    for (const BlendItem& b : blended) {
        drawParticles(b.depth);
        if (!meshState) {
            glEnable(GL_CULL_FACE);
            glUseProgram(litBlend.id);
            litUniforms(litBlend, v, lights, lpos, lcol, ldir);
            meshState = true;
        }
        glUniform1f(litBlend["uAdditive"], b.additive ? 1.0f : 0.0f);
        one[0] = b.item;
        drawGroups(one, &litBlend, true);
    }
    drawParticles(-1e30f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::presentPass(const FrameView& v) {
    // A textured quad rather than a framebuffer blit: a software renderer runs a plain
    // one-texture rectangle on its fast path, several times quicker than its scaled blit.
    const Vec4& vp = v.vp;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.z), static_cast<GLsizei>(vp.w));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(present.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
}

void Renderer::Impl::renderFrame() {
    ++frame;
    stats = {};
    const int sw = std::max(engine.screen().width(), 1), sh = std::max(engine.screen().height(), 1);
    FrameView v;
    if (!beginView(v)) {
        glViewport(0, 0, sw, sh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    collect(v);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (v.shadowsOn) shadowPass(v);
    const bool scaled = beginViewTarget(v, sw, sh);
    litPass(v);
    if (v.cam->clearSky) skyPass(v);
    transparentPass(v);
    if (scaled) presentPass(v);

    // Leave neutral state for whatever draws the UI next.
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, sw, sh);
    if (frame % 300 == 0) collectGarbage(false);
}

bool Renderer::readPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
    if (!m->ready) return false;
    width = std::max(m->engine.screen().width(), 1);
    height = std::max(m->engine.screen().height(), 1);
    std::vector<std::uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL reads bottom row first; images go top row first.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    return glGetError() == GL_NO_ERROR;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    // Written through our own file, so that a short write or a failed close (a full disk) is seen.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    struct Out {
        std::FILE* f;
        bool ok = true;
    } out{f};
    auto put = [](void* ctx, void* data, int size) {
        auto* o = static_cast<Out*>(ctx);
        if (std::fwrite(data, 1, static_cast<size_t>(size), o->f) != static_cast<size_t>(size)) o->ok = false;
    };
    const bool encoded = stbi_write_png_to_func(put, &out, width, height, 4, rgba.data(), width * 4) != 0;
    const bool flushed = std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    return encoded && out.ok && flushed && closed;
}

}  // namespace engine
