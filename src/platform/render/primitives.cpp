/*
 * Builds simple solids as indexed triangle meshes and offers helpers to merge meshes and recompute
 * normals. The round shapes are profiles turned about Y by lathe, with disc closing flat ends; the
 * box and plane place their vertices directly. Every builder passes its triangles through tri,
 * which settles the winding from an outward direction, and calls finish last. makePrimitive picks
 * a builder by name and fits its shape to the wanted size, going through appendMesh for the round
 * ones.
 */
#include "platform/render/primitives.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle, turned so that it winds clockwise seen from the side `outward` points to.
void tri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
    // Example: for (0,0,0), (1,0,0), (0,0,1) and outward +Y the cross product is (0,-1,0), so b
    // and c swap. A triangle without area gives zero and keeps its order.
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The three arrays grow together so that one index serves them all; the returned index is valid
// only for this mesh.
std::uint32_t vert(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Replaces whatever ranges exist with one over all indices. The count is taken now, so it must
// follow the last triangle.
void finish(MeshData& m) { m.submeshes = {MeshData::Range{0, static_cast<std::uint32_t>(m.indices.size())}}; }

// Rings of a surface of revolution about Y: profile points (radius, y) with their normals
// (radial, y); `closedTop`/`closedBottom` collapse to a pole.
void lathe(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments, float v0, float v1) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Runs one step past the circle: the last column repeats the first position with u = 1, so
        // the texture does not run backwards across the seam. Each row thus has segments + 1
        // vertices, the stride used below.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const Vec3 p(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            const Vec3 n = safeNormalize(Vec3(normals[r].x * ca, normals[r].y, normals[r].x * sa));
            // v follows the row number, not the distance along the profile. The lower bound avoids
            // 0 / 0 for a single row.
            const float v = v0 + (v1 - v0) * static_cast<float>(r) / static_cast<float>(std::max(rows - 1, 1));
            vert(m, p, n, Vec2(static_cast<float>(s) / static_cast<float>(segments), v));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
            // Orient by the averaged normal of the quad; skip triangles collapsed at a pole.
            const Vec3 out = m.normals[i0] + m.normals[i1] + m.normals[i2] + m.normals[i3];
            // i0 and i1 meet when this row is a pole, i2 and i3 when the next one is. Each quad
            // touching a pole therefore yields one triangle, as on a cone.
            if (profile[r].x > 1e-6f) tri(m, i0, i1, i3, out);
            if (profile[r + 1].x > 1e-6f) tri(m, i0, i3, i2, out);
        }
    }
}

void disc(MeshData& m, float radius, float y, bool up, int segments) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    // The disc has its own vertices, even where a wall has the same rim positions, because its
    // flat normal differs; sharing them would smooth the edge.
    const std::uint32_t c = vert(m, Vec3(0, y, 0), n, Vec2(0.5f));
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        vert(m, Vec3(radius * std::cos(a), y, radius * std::sin(a)), n, Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int s = 0; s < segments; ++s) tri(m, c, c + 1 + s, c + 2 + s, n);
}

}  // namespace

MeshData makeBox(const Vec3& size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (int a = 0; a < 3; ++a) {
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            const Vec3 n = axes[a] * static_cast<float>(sgn);
            const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            const std::uint32_t b = static_cast<std::uint32_t>(m.positions.size());
            for (int k = 0; k < 4; ++k) {
                const float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = (k >= 2) ? 1.0f : -1.0f;
                // The product is per component, so one corner formula serves each face. For size
                // (2,4,6), h is (1,2,3) and the first corner of the +X face is (1,-1,-1) * h =
                // (1,-2,-3). Each face has four vertices of its own, 24 in all, to keep the edges
                // hard.
                vert(m, (n + u * su + v * sv) * h, n, Vec2(su * 0.5f + 0.5f, sv * 0.5f + 0.5f));
            }
            tri(m, b, b + 1, b + 2, n);
            tri(m, b, b + 2, b + 3, n);
        }
    }
    finish(m);
    return m;
}

MeshData makePlane(float width, float depth, int subdivisions) {
    MeshData m;
    // The vertex count is (n + 1) squared: 2 gives 9 vertices and 8 triangles, and the cap of 512
    // gives 263169 vertices.
    const int n = std::clamp(subdivisions, 1, 512);
    const Vec3 up(0, 1, 0);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            vert(m, Vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), up, Vec2(u, v));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            tri(m, a, b, d, up);
            tri(m, a, d, c, up);
        }
    finish(m);
    return m;
}

MeshData makeCylinder(float radius, float height, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 256);
    const float h = height * 0.5f;
    lathe(m, {Vec2(radius, -h), Vec2(radius, h)}, {Vec2(1, 0), Vec2(1, 0)}, segments, 0, 1);
    disc(m, radius, h, true, segments);
    disc(m, radius, -h, false, segments);
    finish(m);
    return m;
}

MeshData makeCone(float radius, float height, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 256);
    const float h = height * 0.5f;
    // The side runs along (-radius, height) in the profile, and (height, radius) is perpendicular
    // to it, pointing outwards. Radius 3 and height 4 give (0.8, 0.6).
    const Vec2 n = glm::normalize(Vec2(height, radius));
    lathe(m, {Vec2(radius, -h), Vec2(0, h)}, {n, n}, segments, 0, 1);
    disc(m, radius, -h, false, segments);
    finish(m);
    return m;
}

MeshData makeSphere(float radius, int segments, int rings) {
    MeshData m;
    segments = std::clamp(segments, 3, 256);
    rings = std::clamp(rings, 2, 256);
    std::vector<Vec2> prof, nrm;
    for (int r = 0; r <= rings; ++r) {
        const float a = -kPi / 2 + kPi * static_cast<float>(r) / rings;
        prof.emplace_back(radius * std::cos(a), radius * std::sin(a));
        nrm.emplace_back(std::cos(a), std::sin(a));
    }
    // The cosine leaves a tiny remainder at the poles; exact zeros put them on the axis, where
    // lathe skips the collapsed triangles.
    prof.front().x = prof.back().x = 0;
    lathe(m, prof, nrm, segments, 0, 1);
    finish(m);
    return m;
}

MeshData makeCapsule(float radius, float height, int segments) {
    MeshData m;
    segments = std::clamp(segments, 3, 256);
    radius = std::max(radius, 1e-4f);
    // `height` counts the caps, so this is half of the straight part: radius 0.5 and height 2 give
    // 0.5. A height below the diameter gives 0, and the shape becomes a sphere of that radius.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = std::max(segments / 4, 2);
    std::vector<Vec2> prof, nrm;
    for (int r = 0; r <= capRings; ++r) {
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / capRings;
        prof.emplace_back(radius * std::cos(a), -half + radius * std::sin(a));
        nrm.emplace_back(std::cos(a), std::sin(a));
    }
    // Starts again at the equator, so the profile has two rows of full radius, at -half and +half.
    // The quads lathe puts between them are the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        const float a = (kPi / 2) * static_cast<float>(r) / capRings;
        prof.emplace_back(radius * std::cos(a), half + radius * std::sin(a));
        nrm.emplace_back(std::cos(a), std::sin(a));
    }
    prof.front().x = prof.back().x = 0;
    lathe(m, prof, nrm, segments, 0, 1);
    finish(m);
    return m;
}

// Must list the same names as makePrimitive, which returns an empty mesh for others.
bool isPrimitiveName(std::string_view n) {
    return n == "box" || n == "cube" || n == "cylinder" || n == "sphere" || n == "cone" || n == "plane" || n == "quad" || n == "capsule";
}

MeshData makePrimitive(std::string_view name, const Vec3& size, int segments) {
    if (name == "box" || name == "cube") return makeBox(size);
    // A plane has no thickness, so size.y is ignored.
    if (name == "plane" || name == "quad") return makePlane(size.x, size.z, 1);
    MeshData unit;
    if (name == "cylinder") unit = makeCylinder(0.5f, 1, segments);
    else if (name == "cone") unit = makeCone(0.5f, 1, segments);
    else if (name == "sphere") unit = makeSphere(0.5f, segments, std::max(segments * 3 / 4, 4));
    else if (name == "capsule") {
        // A capsule keeps round caps: its radius follows the width, only depth is stretched.
        const float w = std::max(size.x, 1e-4f);
        // Size (1,3,2) gives radius 0.5 and height 3, then doubles the depth. A height below the
        // width is raised to it.
        MeshData c = makeCapsule(w * 0.5f, std::max(size.y, w), segments);
        MeshData out;
        appendMesh(out, c, glm::scale(Mat4(1), Vec3(1, 1, size.z / w)));
        finish(out);
        return out;
    } else return {};
    MeshData out;
    // The unit shapes are one across in each axis, so `size` is the scale itself; appendMesh
    // corrects the normals, and finish sets the range afterwards.
    appendMesh(out, unit, glm::scale(Mat4(1), size));
    finish(out);
    return out;
}

// Adds src, moved by mtx, to the end of dst. They must be different meshes, because the loops read
// src's sizes while dst grows.
void appendMesh(MeshData& dst, const MeshData& src, const Mat4& mtx, bool newRange) {
    const std::uint32_t base = static_cast<std::uint32_t>(dst.positions.size());
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(dst.indices.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale: doubling x
    // turns the direction (1,1,0) into (0.5,1,0), not (2,1,0).
    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(mtx));
    // A mirroring transform turns the winding over; keep triangles facing out.
    const bool flip = glm::determinant(glm::mat3(mtx)) < 0;
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(Vec3(mtx * Vec4(src.positions[i], 1)));
        dst.normals.push_back(i < src.normals.size() ? safeNormalize(nm * src.normals[i]) : Vec3(0, 1, 0));
        dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vec2(0));
    }
    if (!src.colors.empty() || !dst.colors.empty()) {
        // Colours must stay in step with positions, so vertices without one get white, including
        // those dst already had.
        dst.colors.resize(base, Vec4(1));
        for (size_t i = 0; i < src.positions.size(); ++i) dst.colors.push_back(i < src.colors.size() ? src.colors[i] : Vec4(1));
    }
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        const std::uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
        // Drops a triangle that points outside src. The range length is measured from what was
        // really added, so it stays right.
        if (a >= src.positions.size() || b >= src.positions.size() || c >= src.positions.size()) continue;
        if (flip) dst.indices.insert(dst.indices.end(), {base + a, base + c, base + b});
        else dst.indices.insert(dst.indices.end(), {base + a, base + b, base + c});
    }
    const std::uint32_t added = static_cast<std::uint32_t>(dst.indices.size()) - firstIndex;
    // Without a new range the last one is extended; if dst has none, the indices stay outside any
    // range until the caller sets one.
    if (newRange) dst.submeshes.push_back({firstIndex, added});
    else if (!dst.submeshes.empty()) dst.submeshes.back().count += added;
}

// Replaces all normals. The cross product's length is twice the triangle's area, so large
// triangles weigh more at a shared vertex, and its direction follows the index order.
void computeNormals(MeshData& m) {
    m.normals.assign(m.positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
        const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        m.normals[a] += n;
        m.normals[b] += n;
        m.normals[c] += n;
    }
    // Vertices without a usable sum, such as those in no triangle, point up instead of dividing by
    // zero.
    for (auto& n : m.normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
}

}  // namespace engine
