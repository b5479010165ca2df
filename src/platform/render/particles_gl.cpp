/*
 * Expands particles into world-space quads on the CPU and draws them with one small shader and a
 * painted sprite sheet. init makes the GL objects once; prepare then culls, sorts, lights and fogs
 * the particles for one view without touching GL; draw sends ranges of the result. The first draw
 * that has something to show after a prepare uploads the vertices, and later ones reuse them. A
 * new prepare replaces the previous view's quads, so a view's draws must come before the next
 * prepare.
 */
#include "platform/render/particles_gl.h"

#include "platform/render/gl.h"
#include "platform/render/gl_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <numeric>

#include "platform/render/particles.h"

namespace engine {

namespace {

// Has no #version line because init puts one in front. The attribute locations must match the
// pointers set up there.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The colour comes premultiplied and lit from the CPU; the sprite only shapes it.
constexpr const char* kFragment = R"(
uniform sampler2D uSprite;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uSprite, vUv).r;
}
)";

// The sprite sheet: a soft round puff on the left, a confetti flake on the right.
constexpr int kCell = 32;
// Paints both cells side by side in one 64 x 32 single-channel image. Both shapes fade to almost
// nothing at the shared border, so linear filtering at u = 0.5 brings in next to nothing of the
// neighbour.
std::vector<std::uint8_t> paintSprites() {
    std::vector<std::uint8_t> px(static_cast<size_t>(kCell * 2 * kCell));
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const float u = (x + 0.5f) / kCell * 2 - 1, v = (y + 0.5f) / kCell * 2 - 1;
            const float r2 = u * u + v * v;
            // Squaring makes the slope zero at the rim as well as the value, so no edge shows. At
            // r2 = 0.5 the value is 0.25, stored as 64.
            const float soft = r2 >= 1 ? 0.0f : (1 - r2) * (1 - r2);
            // A rounded rectangle with a one-texel soft edge, so it stays crisp but not jagged.
            const float ex = std::max(std::abs(u) - 0.55f, 0.0f), ey = std::max(std::abs(v) - 0.3f, 0.0f);
            const float d = std::sqrt(ex * ex + ey * ey) - 0.3f;
            // A texel is 2 / kCell wide, so d * kCell * 0.5 is the distance in texels: 0.5 on the
            // outline, full half a texel inside, zero half a texel outside.
            const float flake = std::clamp(0.5f - d * kCell * 0.5f, 0.0f, 1.0f);
            px[static_cast<size_t>(y) * kCell * 2 + x] = static_cast<std::uint8_t>(std::lround(soft * 255));
            px[static_cast<size_t>(y) * kCell * 2 + kCell + x] = static_cast<std::uint8_t>(std::lround(flake * 255));
        }
    return px;
}

// Share of the particle's own colour that survives: 1 is clear, 0 is all fog. The mode is a float,
// so it is compared halfway between whole values. Linear fog from 10 to 50 at distance 20 gives 30
// / 40 = 0.75; the lower bound on the span avoids dividing by zero when start and end meet.
float fogFactor(const Vec4& fog, float dist) {
    if (fog.x < 0.5f) return 1;
    if (fog.x < 1.5f) return std::clamp((fog.z - dist) / std::max(fog.z - fog.y, 1e-3f), 0.0f, 1.0f);
    if (fog.x < 2.5f) return std::exp(-fog.w * dist);
    return std::exp(-(fog.w * dist) * (fog.w * dist));
}

// The clamp comes first because lit colours can exceed 1 and would wrap in eight bits.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

// Needs the GL context current if init made anything; names still zero are skipped.
ParticleBatch::~ParticleBatch() {
    if (m_prog) glDeleteProgram(m_prog);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_tex) glDeleteTextures(1, &m_tex);
}

bool ParticleBatch::init(bool gles, std::string& log) {
    const std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    GLuint v = compileShaderStage(GL_VERTEX_SHADER, head + kVertex, log);
    GLuint f = compileShaderStage(GL_FRAGMENT_SHADER, head + kFragment, log);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    m_prog = glCreateProgram();
    glAttachShader(m_prog, v);
    glAttachShader(m_prog, f);
    glLinkProgram(m_prog);
    // Attached shaders are only marked here and live on until the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(m_prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetProgramInfoLog(m_prog, sizeof buf, nullptr, buf);
        log += buf;
        return false;
    }
    m_viewProjLoc = glGetUniformLocation(m_prog, "uViewProj");
    glUseProgram(m_prog);
    glUniform1i(glGetUniformLocation(m_prog, "uSprite"), 0);
    glUseProgram(0);

    const auto px = paintSprites();
    glGenTextures(1, &m_tex);
    glBindTexture(GL_TEXTURE_2D, m_tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCell * 2, kCell, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    // The default minifying filter expects mipmaps; with this single level the texture would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array remembers this index buffer binding but not the GL_ARRAY_BUFFER one. That
    // is why draw can refill the indices after binding only m_vao, yet must bind m_vbo itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glBindVertexArray(0);
    return true;
}

int ParticleBatch::prepare(const std::vector<Particle>& live, const Mat4& view, const Vec3& camPos, const ParticleLight& l) {
    m_uploaded = false;
    m_draws = 0;
    m_order.clear();
    m_keys.resize(live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        // The camera looks down negative z, so the sign is turned to make depth positive in front.
        // m_keys is indexed like `live`, m_depth by sorted position.
        const float z = -(view * Vec4(live[i].position, 1)).z;
        m_keys[i] = z;
        // Behind the camera or right at it: nothing to see.
        if (z > 0.05f) m_order.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(m_order.begin(), m_order.end(), [&](std::uint32_t a, std::uint32_t b) { return m_keys[a] > m_keys[b]; });
    // glm indexes columns first, so these are the first two rows of the view's rotation: the
    // camera's right and up axes in world space.
    const Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
    m_verts.resize(m_order.size() * 4);
    m_depth.resize(m_order.size());
    for (size_t k = 0; k < m_order.size(); ++k) {
        const Particle& p = live[m_order[k]];
        const ParticleStyle& s = p.style;
        m_depth[k] = m_keys[m_order[k]];
        const float h = std::max(p.size(), 0.0f) * 0.5f;
        Vec3 centre = p.position, a = right * h, b = up * h;
        float u0 = 0, u1 = 0.5f;
        if (s.look == ParticleLook::Flake) {
            // Tumbling: turned in the view's plane and flattened as it flips over.
            const float turn = (p.phase + s.spin * p.age) * 6.2831853f;
            const float c = std::cos(turn), sn = std::sin(turn);
            a = (right * c + up * sn) * h;
            // The flip runs at 0.7 of the turning rate, and the height never drops below a fifth,
            // so a flake does not vanish edge-on.
            b = (up * c - right * sn) * h * (0.2f + 0.8f * std::abs(std::cos(turn * 0.7f)));
            u0 = 0.5f, u1 = 1.0f;
        } else if (s.look == ParticleLook::Streak) {
            // Stretched across the ray to the camera: motion along the view ray still shows as a
            // streak toward or away from the view's centre, as it does in perspective.
            const Vec3 d = p.velocity * s.stretch;
            // Never a zero vector, because the depth test above dropped everything within 0.05 m
            // of the camera plane.
            const Vec3 ray = glm::normalize(p.position - camPos);
            const Vec3 across = d - ray * glm::dot(d, ray);
            const float len = glm::length(across);
            // Motion that looks shorter than a quarter of the sprite's size keeps the plain quad.
            // The test also keeps the division below away from zero.
            if (len > h * 0.5f) {
                const Vec3 dir = across / len;
                // The sprite trails: it is centred half the motion behind the particle. With 0.4 m
                // of sideways motion and size 0.1, h is 0.05, so the streak is 0.5 long and 0.06
                // wide.
                centre -= d * 0.5f;
                a = dir * (len * 0.5f + h);
                b = glm::normalize(glm::cross(dir, ray)) * h * 0.6f;
            }
        }
        const float f = fogFactor(l.fog, glm::length(p.position - camPos));
        const float alpha = s.color.a * p.fade();
        Vec3 c = Vec3(s.color.r, s.color.g, s.color.b);
        float outA;
        if (s.additive) {
            // Zero alpha with premultiplied blending leaves the background whole and adds the
            // colour. Fog therefore dims it towards black, since mixing in the fog colour would
            // add light.
            c *= alpha * f;
            outA = 0;
        } else {
            c = glm::mix(l.fogColor, c * l.light, f) * alpha;
            outA = alpha;
        }
        const std::uint8_t col[4] = {byte(c.x), byte(c.y), byte(c.z), byte(outA)};
        // Corners go round the quad, the order that the index pattern in draw (0 1 2, 0 2 3)
        // expects.
        const Vec3 corner[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
        const float uv[4][2] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        for (int i = 0; i < 4; ++i) {
            QuadVertex& v = m_verts[k * 4 + static_cast<size_t>(i)];
            v.pos[0] = corner[i].x, v.pos[1] = corner[i].y, v.pos[2] = corner[i].z;
            v.uv[0] = uv[i][0], v.uv[1] = uv[i][1];
            std::memcpy(v.color, col, 4);
        }
    }
    return static_cast<int>(m_order.size());
}

// `to` must not exceed the count prepare returned.
void ParticleBatch::draw(const Mat4& viewProj, int from, int to) {
    if (to <= from || !m_prog) return;
    glBindVertexArray(m_vao);
    if (!m_uploaded) {
        const size_t quads = m_depth.size();
        if (quads > m_capacity) {
            // Grows at least twofold: 40 quads reserve 64, then 100 reserve 128. The indices
            // depend only on the quad number, so they are rebuilt just when the capacity grows.
            m_capacity = std::max<size_t>(quads, std::max<size_t>(m_capacity * 2, 64));
            std::vector<std::uint32_t> idx(m_capacity * 6);
            for (std::uint32_t q = 0; q < m_capacity; ++q) {
                const std::uint32_t b = q * 4;
                const std::uint32_t t[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::memcpy(&idx[static_cast<std::size_t>(q) * 6], t, sizeof t);
            }
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        // Orphaned each frame, so the driver need not wait for the last frame's draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity * 4 * sizeof(QuadVertex)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_verts.size() * sizeof(QuadVertex)), m_verts.data());
        m_uploaded = true;
    }
    glUseProgram(m_prog);
    glUniformMatrix4fv(m_viewProjLoc, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_tex);
    // Six 4-byte indices per quad make 24 bytes: from 3 to 5 draws 12 indices starting at byte 72.
    glDrawElements(GL_TRIANGLES, (to - from) * 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(from) * 24));
    ++m_draws;
}

}  // namespace engine
