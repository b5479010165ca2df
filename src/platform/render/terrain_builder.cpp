/*
 * Builds a square height field from layered Perlin noise, eases it toward a road's centre line,
 * and gives the object its mesh and, if asked, a collider. LineIndex answers how far a vertex is
 * from the road and how high the road is there. build() leaves the heights in m_heights, which
 * heightAt() later reads back with the same resolution and size, so a change to either needs a new
 * build().
 */
#include "platform/render/terrain_builder.h"

#include <unordered_map>

#include "platform/core/object.h"
#include "platform/render/builder_colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/road_builder.h"

namespace engine {

namespace {

float smooth01(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// Closest point queries against the road's centre line, bucketed on a coarse XZ grid.
class LineIndex {
public:
    // Enters each segment in every cell that its bounding box, grown by reach, touches, so
    // nearest() needs to look in one cell only. The lower bound of 1 on the cell size keeps cell()
    // from dividing by zero.
    LineIndex(const std::vector<Vec3>& line, float reach) : m_line(line), m_cell(std::max(reach, 1.0f)) {
        const size_t n = line.size();
        for (size_t i = 0; i < n; ++i) {
            // The last point joins the first again: the line is treated as a closed loop.
            const Vec3 a = line[i], b = line[(i + 1) % n];
            const int x0 = cell(std::min(a.x, b.x) - reach), x1 = cell(std::max(a.x, b.x) + reach);
            const int z0 = cell(std::min(a.z, b.z) - reach), z1 = cell(std::max(a.z, b.z) + reach);
            for (int x = x0; x <= x1; ++x)
                for (int z = z0; z <= z1; ++z) m_buckets[key(x, z)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    // Horizontal distance to the line and the line's height there; false when out of reach.
    bool nearest(float x, float z, float& dist, float& y) const {
        // Segments that share the cell may be farther away than reach and are still reported; the
        // blend weight in build() is 0 out there.
        auto it = m_buckets.find(key(cell(x), cell(z)));
        if (it == m_buckets.end()) return false;
        float best = 1e30f;
        const size_t n = m_line.size();
        for (std::uint32_t i : it->second) {
            const Vec3 a = m_line[i], b = m_line[(i + 1) % n];
            const Vec2 ab(b.x - a.x, b.z - a.z), ap(x - a.x, z - a.z);
            const float len2 = glm::dot(ab, ab);
            // Two equal neighbouring points give a segment without length; its first point is used
            // instead of dividing by zero.
            const float t = len2 > 1e-8f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::length(ap - ab * t);
            if (d < best) {
                best = d;
                y = a.y + (b.y - a.y) * t;
            }
        }
        dist = best;
        return best < 1e29f;
    }

private:
    int cell(float v) const { return static_cast<int>(std::floor(v / m_cell)); }
    // z goes through an unsigned type so that a negative one does not spread its sign bits over x
    // in the upper half.
    static std::int64_t key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
    // Held by reference: the line must outlive the index and stay unchanged.
    const std::vector<Vec3>& m_line;
    float m_cell;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_buckets;
};

}  // namespace

void TerrainBuilder::onCreate() { build(); }

void TerrainBuilder::build() {
    const int n = std::clamp(resolution, 2, 512);
    const float sz = std::max(size, 1.0f);
    SceneObject& self = object();
    m_mesh = MeshData{};
    m_heights.assign(static_cast<size_t>(n + 1) * (n + 1), 0.0f);

    std::vector<Vec3> line;
    if (SceneObject* r = road.get()) {
        if (RoadBuilder* rb = r->getComponent<RoadBuilder>()) {
            // Building the road here makes the result independent of which of the two objects is
            // created first.
            if (rb->centreLine().empty()) rb->build();
            line = rb->centreLine();
        } else {
            line = routeWaypoints(*r);
            if (line.empty())
                for (SceneObject* c : r->children()) line.push_back(c->position());
        }
    }
    const float reach = flattenWidth + blendWidth;
    LineIndex index(line, reach);
    // The seed only shifts where the noise is sampled: seed 2 moves it by 74.34 and 182.62.
    const float ox = static_cast<float>(seed) * 37.17f, oz = static_cast<float>(seed) * 91.31f;

    m_mesh.positions.reserve(m_heights.size());
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float lx = (static_cast<float>(i) / n - 0.5f) * sz, lz = (static_cast<float>(j) / n - 0.5f) * sz;
            // Noise and texture coordinates use world positions, so moving the object changes its
            // hills.
            const Vec3 world = self.transformPoint(Vec3(lx, 0, lz));
            const float fx = world.x * noiseScale + ox, fz = world.z * noiseScale + oz;
            float h = perlinNoise(fx, fz) * 0.65f + perlinNoise(fx * 2.1f, fz * 2.1f) * 0.25f + perlinNoise(fx * 4.3f, fz * 4.3f) * 0.1f;
            h = h * height;
            float d = 0, roadY = 0;
            if (!line.empty() && index.nearest(world.x, world.z, d, roadY)) {
                // Just under the road surface, so the ribbon never sinks into a hill.
                const float target = self.inverseTransformPoint(Vec3(world.x, roadY - 0.05f, world.z)).y;
                // With flattenWidth 6 and blendWidth 10, a vertex 11 from the line has t = 0.5 and
                // lies halfway between hill and road.
                const float w = d <= flattenWidth ? 1.0f : 1.0f - smooth01((d - flattenWidth) / std::max(blendWidth, 0.01f));
                h = h + (target - h) * w;
            }
            m_heights[static_cast<size_t>(j) * (n + 1) + i] = h;
            m_mesh.positions.push_back(Vec3(lx, h, lz));
            m_mesh.uvs.push_back(Vec2(world.x, world.z) / std::max(metresPerTile, 0.1f));
            // A little large-scale colour variation keeps wide meadows from looking flat.
            const float tint = 0.88f + 0.2f * perlinNoise(fx * 0.5f + 11.0f, fz * 0.5f + 5.0f);
            m_mesh.colors.push_back(Vec4(tint, tint, tint * 0.96f, 1));
        }
    }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Vertices lie row by row, n + 1 to a row: for n = 2 the first cell has a = 0, b = 1,
            // c = 3, d = 4.
            const std::uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            // Clockwise seen from above: a, c, d then a, d, b.
            m_mesh.indices.insert(m_mesh.indices.end(), {a, c, d, a, d, b});
        }
    m_mesh.submeshes.push_back({0, static_cast<std::uint32_t>(m_mesh.indices.size())});
    computeMeshNormals(m_mesh);

    MeshRenderer* mr = self.getComponent<MeshRenderer>();
    if (!mr) mr = self.addComponent<MeshRenderer>();
    // A texture already set on the material wins over this builder's own.
    if (mr->materials()[0].mainTexture.empty()) mr->materials()[0].mainTexture = texture;
    mr->castShadows = false;
    mr->setMesh(m_mesh);
    if (collider) giveTerrainCollider(self, m_mesh, m_heights, n, sz / n);
}

float TerrainBuilder::heightAt(float worldX, float worldZ) const {
    const int n = std::clamp(resolution, 2, 512);
    // Not built yet, or the resolution has changed since: there is no usable grid, so the answer
    // is 0.
    if (m_heights.size() != static_cast<size_t>(n + 1) * (n + 1)) return 0;
    const float sz = std::max(size, 1.0f);
    const Vec3 local = object().inverseTransformPoint(Vec3(worldX, 0, worldZ));
    // Points outside the terrain take the height of its nearest edge.
    const float gx = std::clamp((local.x / sz + 0.5f) * n, 0.0f, static_cast<float>(n));
    const float gz = std::clamp((local.z / sz + 0.5f) * n, 0.0f, static_cast<float>(n));
    // On the far edge gx equals n; stepping back one cell keeps i + 1 inside the grid, with fx =
    // 1.
    const int i = std::min(static_cast<int>(gx), n - 1), j = std::min(static_cast<int>(gz), n - 1);
    const float fx = gx - i, fz = gz - j;
    auto H = [&](int a, int b) { return m_heights[static_cast<size_t>(b) * (n + 1) + a]; };
    // Blends all four corners, while the mesh splits the cell along a to d, so inside a cell the
    // two can differ a little.
    const float h = (H(i, j) * (1 - fx) + H(i + 1, j) * fx) * (1 - fz) + (H(i, j + 1) * (1 - fx) + H(i + 1, j + 1) * fx) * fz;
    return object().transformPoint(Vec3(local.x, h, local.z)).y;
}

}  // namespace engine
