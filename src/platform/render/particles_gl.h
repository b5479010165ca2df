#pragma once
// The GPU side of the particles: the live ones as camera-facing quads in one streamed buffer,
// sorted back to front, drawn with premultiplied alpha (so additive sparks and see-through smoke
// share one blend and one draw), a soft sprite and a confetti flake painted by code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Particle;
struct ParticleLight {
    Vec3 light{1};  // what lights non-additive particles (ambient and sun)
    Vec3 fogColor{0};
    Vec4 fog{0};  // mode (0 none, 1 linear, 2 exp, 3 exp2), start, end, density
};

class ParticleBatch {
public:
    ~ParticleBatch();
    bool init(bool gles, std::string& log);
    // Builds the quads of `live` for this view, farthest first. Returns how many.
    int prepare(const std::vector<Particle>& live, const Mat4& view, const Vec3& camPos, const ParticleLight& l);
    // View depth (metres in front of the camera) of the i-th prepared particle.
    float depth(int i) const { return m_depth[static_cast<size_t>(i)]; }
    // Draws prepared particles [from, to); blending and depth state are the caller's.
    void draw(const Mat4& viewProj, int from, int to);
    int drawCalls() const { return m_draws; }

private:
    unsigned m_prog = 0, m_vao = 0, m_vbo = 0, m_ibo = 0, m_tex = 0;
    int m_viewProjLoc = -1;
    size_t m_capacity = 0;  // quads the buffers hold
    bool m_uploaded = false;
    int m_draws = 0;
    struct QuadVertex {
        float pos[3];
        float uv[2];
        std::uint8_t color[4];
    };
    std::vector<QuadVertex> m_verts;
    std::vector<float> m_depth;
    std::vector<std::uint32_t> m_order;
    std::vector<float> m_keys;
};

}  // namespace engine
