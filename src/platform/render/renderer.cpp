#include "platform/render/renderer.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/shaders.h"
#include "platform/render/textures.h"

namespace engine {

namespace {

Renderer* g_current = nullptr;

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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<MeshData::Range> ranges;
    std::weak_ptr<const MeshData> source;
    long lastUsed = 0;
};

struct DrawItem {
    GpuMesh* mesh;
    std::uint32_t range;
    GLuint texture;
    Vec2 tiling;
    Mat4 model;
    Color color;
};

GLuint compile(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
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

bool link(Program& p, const char* vs, const char* fs, bool gles, std::string& log) {
    const std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, log);
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, log);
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

bool boxVisible(const std::array<Vec4, 6>& planes, const Vec3& centre, const Vec3& extent) {
    for (const Vec4& p : planes) {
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
    Program lit, shadow, sky;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    GLuint whiteTex = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::map<std::string, GLuint, std::less<>> textures;
    std::vector<DrawItem> items, casters;
    std::vector<Instance> instances;
    long frame = 0;
    RenderSettings defaults;
    Sky defaultSky;

    explicit Impl(Engine& e, RendererOptions o) : engine(e), opt(o) {}

    bool mine(const Component* c) const { return c->isActiveAndEnabled() && &c->object().engine() == &engine && !c->object().destroyed(); }

    GLuint texture(const TextureRef& ref) {
        if (ref.empty()) return whiteTex;
        auto it = textures.find(ref.name);
        if (it != textures.end()) return it->second;
        GLuint id = whiteTex;
        if (auto img = TextureLibrary::global().image(ref.name); img && img->width > 0) {
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            // Trilinear filtering costs a software renderer dearly; one mip level per pixel looks nearly the same.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        } else {
            logWarn("unknown texture '" + ref.name + "'; drawing it white");
        }
        textures.emplace(ref.name, id);
        return id;
    }

    GpuMesh* upload(const MeshRenderer& mr) {
        const std::uint64_t id = mr.meshId();
        auto it = meshes.find(id);
        if (it != meshes.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        std::shared_ptr<const MeshData> data = mr.mesh();
        if (!data || data->indices.empty()) return nullptr;
        const MeshData& md = *data;
        std::vector<Vertex> verts(md.positions.size());
        for (size_t i = 0; i < verts.size(); ++i) {
            Vertex& v = verts[i];
            const Vec3 p = md.positions[i];
            const Vec3 n = i < md.normals.size() ? md.normals[i] : Vec3(0, 1, 0);
            const Vec2 uv = i < md.uvs.size() ? md.uvs[i] : Vec2(0);
            const Vec4 c = i < md.colors.size() ? glm::clamp(md.colors[i], Vec4(0), Vec4(1)) : Vec4(1);
            v = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {}};
            for (int k = 0; k < 4; ++k) v.color[k] = static_cast<std::uint8_t>(c[k] * 255 + 0.5f);
        }
        // Indices past the vertices would read out of bounds on the GPU; drop such triangles.
        std::vector<std::uint32_t> idx;
        idx.reserve(md.indices.size());
        GpuMesh g;
        auto ranges = md.submeshes;
        if (ranges.empty()) ranges.push_back({0, static_cast<std::uint32_t>(md.indices.size())});
        for (const auto& r : ranges) {
            MeshData::Range out{static_cast<std::uint32_t>(idx.size()), 0};
            const size_t end = std::min<size_t>(static_cast<size_t>(r.first) + r.count, md.indices.size());
            for (size_t i = r.first; i + 3 <= end; i += 3) {
                const auto a = md.indices[i], b = md.indices[i + 1], c = md.indices[i + 2];
                if (a >= verts.size() || b >= verts.size() || c >= verts.size()) continue;
                idx.insert(idx.end(), {a, b, c});
                out.count += 3;
            }
            g.ranges.push_back(out);
        }
        if (idx.empty()) return nullptr;
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        for (GLuint a = 4; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.source = data;
        g.lastUsed = frame;
        return &meshes.emplace(id, std::move(g)).first->second;
    }

    void freeMesh(GpuMesh& g) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
    }

    void collectGarbage(bool all) {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (all || (it->second.source.expired() && frame - it->second.lastUsed > 2) || frame - it->second.lastUsed > 600) {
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
            if (a.range != b.range) return a.range < b.range;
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
            while (end < list.size() && list[end].mesh == f.mesh && list[end].range == f.range &&
                   (!withMaterial || (list[end].texture == f.texture && list[end].tiling == f.tiling)))
                ++end;
            glBindVertexArray(f.mesh->vao);
            const size_t base = start * sizeof(Instance);
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + k * 16));
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 64));
            if (withMaterial) {
                if (boundTex != f.texture) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, f.texture);
                    boundTex = f.texture;
                }
                glUniform2f((*prog)["uTiling"], f.tiling.x, f.tiling.y);
            }
            const auto& r = f.mesh->ranges[f.range];
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<size_t>(r.first) * 4), static_cast<GLsizei>(end - start));
            ++stats.drawCalls;
            stats.triangles += static_cast<std::int64_t>(r.count / 3) * static_cast<std::int64_t>(end - start);
            start = end;
        }
    }

    void renderFrame();
};

Renderer::Renderer(Engine& e, RendererOptions opt) : m(std::make_unique<Impl>(e, opt)) {}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    if (!m->ready) return;
    m->collectGarbage(true);
    for (auto& [n, id] : m->textures)
        if (id != m->whiteTex) glDeleteTextures(1, &id);
    glDeleteTextures(1, &m->whiteTex);
    glDeleteTextures(1, &m->shadowTex);
    glDeleteFramebuffers(1, &m->shadowFbo);
    glDeleteBuffers(1, &m->instanceBuffer);
    glDeleteVertexArrays(1, &m->emptyVao);
    glDeleteProgram(m->lit.id);
    glDeleteProgram(m->shadow.id);
    glDeleteProgram(m->sky.id);
}

bool Renderer::init() {
    if (m->ready) return true;
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m->name = r ? r : "";
    m->software = m->name.find("llvmpipe") != std::string::npos || m->name.find("softpipe") != std::string::npos ||
                  m->name.find("swrast") != std::string::npos || m->name.find("SWR") != std::string::npos;
    TextureLibrary::global().prepareAll();
    std::string log;
    if (!link(m->lit, shaders::kLitVertex, shaders::kLitFragment, m->opt.gles, log) ||
        !link(m->shadow, shaders::kShadowVertex, shaders::kShadowFragment, m->opt.gles, log) ||
        !link(m->sky, shaders::kSkyVertex, shaders::kSkyFragment, m->opt.gles, log)) {
        logError("renderer: shaders do not compile on '" + m->name + "': " + log);
        return false;
    }
    glGenBuffers(1, &m->instanceBuffer);
    glGenVertexArrays(1, &m->emptyVao);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m->whiteTex);
    glBindTexture(GL_TEXTURE_2D, m->whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    m->shadowSize = m->opt.shadowMapSize > 0 ? m->opt.shadowMapSize : (m->software ? 1024 : 2048);
    if (m->opt.shadows) {
        glGenTextures(1, &m->shadowTex);
        glBindTexture(GL_TEXTURE_2D, m->shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m->shadowSize, m->shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m->shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m->shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m->shadowTex, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logWarn("renderer: no shadow map on this driver");
            glDeleteFramebuffers(1, &m->shadowFbo);
            glDeleteTextures(1, &m->shadowTex);
            m->shadowFbo = m->shadowTex = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glUseProgram(m->lit.id);
    glUniform1i(m->lit["uTex"], 0);
    glUniform1i(m->lit["uShadow"], 1);
    glUseProgram(0);
    m->ready = true;
    g_current = this;
    return true;
}

bool Renderer::ready() const { return m->ready; }
Renderer* Renderer::current() { return g_current; }
const RenderStats& Renderer::stats() const { return m->stats; }
bool Renderer::softwareRenderer() const { return m->software; }
std::string Renderer::rendererName() const { return m->name; }
int Renderer::shadowMapSize() const { return m->shadowFbo ? m->shadowSize : 0; }

unsigned Renderer::textureId(const std::string& name) {
    if (!m->ready) return 0;
    return m->texture(TextureRef{name});
}

void Renderer::sceneUnloading() {
    if (m->ready) m->collectGarbage(false);
}

void Renderer::render() {
    if (!m->ready) return;
    m->renderFrame();
}

void Renderer::clear(float r, float g, float b) {
    if (!m->ready) return;
    glViewport(0, 0, std::max(Screen::width(), 1), std::max(Screen::height(), 1));
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::finish() {
    if (m->ready) glFinish();
}

void Renderer::Impl::renderFrame() {
    ++frame;
    stats = {};
    const int sw = std::max(Screen::width(), 1), sh = std::max(Screen::height(), 1);
    Camera* cam = Camera::main();
    if (cam && !mine(cam)) cam = nullptr;
    if (!cam) {
        glViewport(0, 0, sw, sh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    RenderSettings* rsp = RenderSettings::active();
    if (rsp && !mine(rsp)) rsp = nullptr;
    const RenderSettings& rs = rsp ? *rsp : defaults;
    Sky* skyp = rsp ? rsp->skyComponent() : Sky::active();
    if (skyp && !mine(skyp)) skyp = nullptr;
    const Sky& skyc = skyp ? *skyp : defaultSky;
    const float exposure = skyp ? skyc.exposure : (rsp ? rsp->defaultSkyExposure() : skyc.exposure);

    Light* sun = rsp ? rsp->sunLight() : defaults.sunLight();
    if (sun && &sun->object().engine() != &engine) sun = nullptr;
    const bool sunOn = sun && sun->isActiveAndEnabled();
    const Vec3 sunDir = sun ? sun->direction() : safeNormalize(Vec3(0.3f, -1, 0.5f));
    const Vec3 sunColor = sunOn ? rgb(sun->color) * sun->intensity : Vec3(0);

    const Vec4 vp = cam->pixelRect();
    const Mat4 view = cam->viewMatrix();
    const Mat4 proj = cam->projectionMatrix(vp.z / vp.w);
    const Mat4 viewProj = proj * view;
    const auto planes = frustumPlanes(viewProj);
    const Vec3 camPos = cam->object().position();

    // Shadow box: a square around the part of the view nearest the camera, snapped to texels so
    // shadows hold still while the camera moves.
    const bool shadowsOn = shadowFbo && sunOn && sun->shadows && sunDir.y < -0.02f;
    const float radius = std::max(rs.shadowDistance, 5.0f) * 0.5f;
    Mat4 lightViewProj(1);
    std::array<Vec4, 6> shadowPlanes{};
    if (shadowsOn) {
        Vec3 centre = camPos + cam->object().forward() * radius * 0.8f;
        const Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : kWorldUp;
        Mat4 lv = glm::lookAt(Vec3(0), sunDir, up);
        Vec3 lc = Vec3(lv * Vec4(centre, 1));
        const float texel = 2 * radius / static_cast<float>(shadowSize);
        lc.x = std::floor(lc.x / texel) * texel;
        lc.y = std::floor(lc.y / texel) * texel;
        centre = Vec3(glm::inverse(lv) * Vec4(lc, 1));
        const float depthReach = radius * 4 + 100;
        lv = glm::lookAt(centre - sunDir * depthReach * 0.5f, centre, up);
        const Mat4 lp = glm::ortho(-radius, radius, -radius, radius, 0.1f, depthReach);
        lightViewProj = lp * lv;
        shadowPlanes = frustumPlanes(lightViewProj);
    }

    items.clear();
    casters.clear();
    for (MeshRenderer* mr : MeshRenderer::all()) {
        if (!mine(mr)) continue;
        Vec3 lo, hi;
        mr->localBounds(lo, hi);
        const Mat4 model = mr->object().worldMatrix();
        const Vec3 c = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
        const Vec3 e = (hi - lo) * 0.5f;
        const glm::mat3 a(model);
        const Vec3 we(std::abs(a[0][0]) * e.x + std::abs(a[1][0]) * e.y + std::abs(a[2][0]) * e.z,
                      std::abs(a[0][1]) * e.x + std::abs(a[1][1]) * e.y + std::abs(a[2][1]) * e.z,
                      std::abs(a[0][2]) * e.x + std::abs(a[1][2]) * e.y + std::abs(a[2][2]) * e.z);
        const bool visible = boxVisible(planes, c, we);
        const bool casts = shadowsOn && mr->castShadows && boxVisible(shadowPlanes, c, we);
        if (!visible && !casts) {
            ++stats.culled;
            continue;
        }
        GpuMesh* g = upload(*mr);
        if (!g) continue;
        ++stats.objects;
        const auto& mats = mr->materials();
        for (std::uint32_t r = 0; r < g->ranges.size(); ++r) {
            if (g->ranges[r].count == 0) continue;
            const Material& mat = mats.empty() ? Material{} : mats[std::min<size_t>(r, mats.size() - 1)];
            DrawItem it{g, r, 0, mat.tiling, model, mat.color};
            if (visible) {
                it.texture = texture(mat.mainTexture);
                items.push_back(it);
            }
            if (casts) casters.push_back(it);
        }
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    if (shadowsOn) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Casters are drawn two-sided: planes and open meshes shadow from either side.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadow.id);
        glUniformMatrix4fv(shadow["uViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
        drawGroups(casters, &shadow, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.z), static_cast<GLsizei>(vp.w));
    const Color cc = cam->clearColor;
    glClearColor(cc.r, cc.g, cc.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Our triangles wind clockwise seen from the front; the Z mirror keeps that on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    glUseProgram(lit.id);
    glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    const Mat4 shadowMat = bias * lightViewProj;
    glUniformMatrix4fv(lit["uShadowMat"], 1, GL_FALSE, glm::value_ptr(shadowMat));
    glUniform1f(lit["uShadowOn"], shadowsOn ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsOn ? shadowTex : 0);
    glUniform3fv(lit["uSunDir"], 1, glm::value_ptr(sunDir));
    glUniform3fv(lit["uSunColor"], 1, glm::value_ptr(sunColor));
    const Vec3 amb = rgb(rs.ambientColor);
    glUniform3fv(lit["uAmbient"], 1, glm::value_ptr(amb));
    glUniform3fv(lit["uCamPos"], 1, glm::value_ptr(camPos));
    const Vec3 fogc = rgb(rs.fogColor);
    glUniform3fv(lit["uFogColor"], 1, glm::value_ptr(fogc));
    const float fogMode = rs.fog ? static_cast<float>(static_cast<int>(rs.fogMode) + 1) : 0.0f;
    glUniform4f(lit["uFog"], fogMode, rs.fogStart, rs.fogEnd, rs.fogDensity);

    // The lights nearest the camera win when there are more than the shader takes.
    struct Near {
        Light* l;
        float d;
    };
    std::vector<Near> near;
    for (Light* l : Light::all()) {
        if (l->type == LightType::Directional || !mine(l) || l->intensity <= 0 || l->range <= 0) continue;
        const Vec3 p = l->object().position();
        if (!boxVisible(planes, p, Vec3(l->range))) continue;
        near.push_back({l, glm::length(p - camPos) - l->range});
    }
    std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.d < b.d; });
    const int count = std::min<int>(static_cast<int>(near.size()), std::clamp(opt.maxLights, 0, 8));
    std::array<Vec4, 8> lpos{}, lcol{}, ldir{};
    for (int i = 0; i < count; ++i) {
        const Light& l = *near[i].l;
        lpos[i] = Vec4(l.object().position(), l.range);
        lcol[i] = Vec4(rgb(l.color) * l.intensity, l.type == LightType::Spot ? 1.0f : 0.0f);
        ldir[i] = Vec4(l.direction(), std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f)));
    }
    glUniform1i(lit["uLightCount"], count);
    glUniform4fv(lit["uLightPos[0]"], 8, glm::value_ptr(lpos[0]));
    glUniform4fv(lit["uLightColor[0]"], 8, glm::value_ptr(lcol[0]));
    glUniform4fv(lit["uLightDir[0]"], 8, glm::value_ptr(ldir[0]));
    drawGroups(items, &lit, true);

    if (cam->clearSky) {
        glUseProgram(this->sky.id);
        const Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(this->sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(this->sky["uZenith"], 1, glm::value_ptr(rgb(skyc.zenithColor)));
        glUniform3fv(this->sky["uHorizon"], 1, glm::value_ptr(rgb(skyc.horizonColor)));
        glUniform3fv(this->sky["uGround"], 1, glm::value_ptr(rgb(skyc.groundColor)));
        glUniform3fv(this->sky["uSunDir"], 1, glm::value_ptr(sunDir));
        const Vec3 sc = sunOn ? glm::min(sunColor, Vec3(1.5f)) : Vec3(0);
        glUniform3fv(this->sky["uSunColor"], 1, glm::value_ptr(sc));
        glUniform1f(this->sky["uSunSize"], skyc.sunSize);
        glUniform1f(this->sky["uExposure"], std::max(exposure, 0.0f));
        glUniform4f(this->sky["uFogColor"], fogc.x, fogc.y, fogc.z, rs.fog ? 1.0f : 0.0f);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
    }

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
    width = std::max(Screen::width(), 1);
    height = std::max(Screen::height(), 1);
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
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine
