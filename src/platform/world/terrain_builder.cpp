#include "platform/world/terrain_builder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/world/builder_colliders.h"
#include "platform/world/road_builder.h"

namespace engine {

namespace {

// Up to 100 km a side: the ground of any level, and numbers the grid can still resolve.
float sideLength(float size) { return std::isfinite(size) ? std::clamp(size, 1.0f, 100000.0f) : 400.0f; }

float smooth01(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// Closest point queries against the road's centre line, bucketed on a coarse XZ grid. Only the
// cells over the terrain (`lo`..`hi`, world XZ) are filled, and there are at most kMaxCells of
// them a side, so a far or huge route costs no more than one over the terrain.
class LineIndex {
public:
    static constexpr float kMaxCells = 256;
    LineIndex(const std::vector<Vec3>& line, float reach, Vec2 lo, Vec2 hi)
        : m_line(line), m_cell(std::max({reach, 1.0f, (hi.x - lo.x) / kMaxCells, (hi.y - lo.y) / kMaxCells})), m_lo(lo), m_hi(hi) {
        const size_t n = line.size();
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
        for (size_t i = 0; i < n; ++i) {
            const Vec3 a = line[i], b = line[(i + 1) % n];
            if (!std::isfinite(a.x) || !std::isfinite(a.z) || !std::isfinite(b.x) || !std::isfinite(b.z)) continue;
            const float ax0 = std::min(a.x, b.x) - reach, ax1 = std::max(a.x, b.x) + reach;
            const float az0 = std::min(a.z, b.z) - reach, az1 = std::max(a.z, b.z) + reach;
            if (ax1 < lo.x || ax0 > hi.x || az1 < lo.y || az0 > hi.y) continue;
            const int x0 = cell(std::max(ax0, lo.x) - lo.x), x1 = cell(std::min(ax1, hi.x) - lo.x);
            const int z0 = cell(std::max(az0, lo.y) - lo.y), z1 = cell(std::min(az1, hi.y) - lo.y);
            for (int x = x0; x <= x1; ++x)
                for (int z = z0; z <= z1; ++z) m_buckets[key(x, z)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    // Horizontal distance to the line and the line's height there; false when out of reach.
    bool nearest(float x, float z, float& dist, float& y) const {
        if (!(x >= m_lo.x && x <= m_hi.x && z >= m_lo.y && z <= m_hi.y)) return false;
        auto it = m_buckets.find(key(cell(x - m_lo.x), cell(z - m_lo.y)));
        if (it == m_buckets.end()) return false;
        float best = 1e30f;
        const size_t n = m_line.size();
        for (std::uint32_t i : it->second) {
            const Vec3 a = m_line[i], b = m_line[(i + 1) % n];
            const Vec2 ab(b.x - a.x, b.z - a.z), ap(x - a.x, z - a.z);
            const float len2 = glm::dot(ab, ab);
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
    // `v` is an offset into the terrain's box, so the cell fits easily.
    int cell(float v) const { return static_cast<int>(std::clamp(std::floor(v / m_cell), 0.0f, kMaxCells + 1)); }
    static std::int64_t key(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
    const std::vector<Vec3>& m_line;
    float m_cell;
    Vec2 m_lo, m_hi;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_buckets;
};

// Pieces of kPatch x kPatch cells; far away each is drawn in blocks of kBlock x kBlock cells.
constexpr int kPatch = 16;
constexpr int kBlock = 4;
static_assert(kPatch % kBlock == 0 && kBlock % 2 == 0, "blocks tile a patch and have a centre vertex");
// A block keeps its full cells where two triangles over its corners would miss the ground by
// more than this (under three pixels of the reduced view at the cover's 150 m, in the haze), and
// next to the road, which lies only centimetres above it.
constexpr float kCoarseError = 0.8f;
constexpr float kCoarseBeyond = 150.0f;

// Vertex and cell indices of an n x n cell grid.
struct Grid {
    int n, row;
    explicit Grid(int cells) : n(cells), row(cells + 1) {}
    std::uint32_t v(int i, int j) const { return static_cast<std::uint32_t>(j * row + i); }
    void cell(std::vector<std::uint32_t>& out, int i, int j) const {
        const std::uint32_t a = v(i, j), b = a + 1, c = a + row, d = c + 1;
        // Clockwise seen from above: a, c, d then a, d, b.
        out.insert(out.end(), {a, c, d, a, d, b});
    }
};

// Which blocks must stay fine: incomplete ones at the far edges, steep or curved ground, the road.
std::vector<char> markFineBlocks(const Grid& g, int nb, const std::vector<float>& h, const std::vector<char>& keep) {
    const int n = g.n;
    auto H = [&](int i, int j) { return h[static_cast<size_t>(j) * g.row + i]; };
    std::vector<char> fineBlock(static_cast<size_t>(nb) * nb, 0);
    for (int bj = 0; bj < nb; ++bj)
        for (int bi = 0; bi < nb; ++bi) {
            const int i0 = bi * kBlock, j0 = bj * kBlock;
            bool fine = i0 + kBlock > n || j0 + kBlock > n;
            for (int j = j0; !fine && j <= j0 + kBlock; ++j)
                for (int i = i0; !fine && i <= i0 + kBlock; ++i) {
                    if (keep[g.v(i, j)]) fine = true;
                    // The two coarse triangles a-c-d and a-d-b over the block's corners.
                    const float u = static_cast<float>(i - i0) / kBlock, w = static_cast<float>(j - j0) / kBlock;
                    const float ha = H(i0, j0), hb = H(i0 + kBlock, j0), hc = H(i0, j0 + kBlock), hd = H(i0 + kBlock, j0 + kBlock);
                    const float coarse = w >= u ? ha + (hd - hc) * u + (hc - ha) * w : ha + (hb - ha) * u + (hd - hb) * w;
                    if (std::abs(coarse - H(i, j)) > kCoarseError) fine = true;
                }
            fineBlock[static_cast<size_t>(bj) * nb + bi] = fine ? 1 : 0;
        }
    return fineBlock;
}

// The far cover of the patch whose cells run from (pi, pj) to (pi1, pj1): each block as two
// triangles, or as a fan where a neighbour keeps finer vertices, or its full cells if it must.
std::vector<std::uint32_t> patchCover(const Grid& g, int nb, const std::vector<char>& fineBlock, int pi, int pj, int pi1, int pj1) {
    const int n = g.n;
    auto isFine = [&](int bi, int bj) { return fineBlock[static_cast<size_t>(bj) * nb + bi] != 0; };
    std::vector<std::uint32_t> cover, ring;
    for (int j0 = pj; j0 < pj1; j0 += kBlock)
        for (int i0 = pi; i0 < pi1; i0 += kBlock) {
            const int bi = i0 / kBlock, bj = j0 / kBlock;
            if (isFine(bi, bj)) {
                for (int j = j0; j < std::min(j0 + kBlock, n); ++j)
                    for (int i = i0; i < std::min(i0 + kBlock, n); ++i) g.cell(cover, i, j);
                continue;
            }
            // A side runs through every vertex where the neighbour across it may have
            // them: at the patch's border and next to a block kept fine.
            auto split = [&](int nbi, int nbj) {
                if (nbi < 0 || nbj < 0 || nbi >= nb || nbj >= nb) return true;
                if (nbi * kBlock < pi || nbi * kBlock >= pi1 || nbj * kBlock < pj || nbj * kBlock >= pj1) return true;
                return isFine(nbi, nbj);
            };
            const bool left = split(bi - 1, bj), bottom = split(bi, bj + 1), right = split(bi + 1, bj), top = split(bi, bj - 1);
            const int i1 = i0 + kBlock, j1 = j0 + kBlock;
            if (!left && !bottom && !right && !top) {
                cover.insert(cover.end(), {g.v(i0, j0), g.v(i0, j1), g.v(i1, j1), g.v(i0, j0), g.v(i1, j1), g.v(i1, j0)});
                continue;
            }
            // A fan from the block's centre vertex around its edge, in the cells' winding.
            const std::uint32_t mid = g.v(i0 + kBlock / 2, j0 + kBlock / 2);
            ring.clear();
            auto side = [&](bool fineSide, int ax, int az, int dx, int dz) {
                const int steps = fineSide ? kBlock : 1, stride = fineSide ? 1 : kBlock;
                for (int k = 0; k < steps; ++k) ring.push_back(g.v(ax + dx * k * stride, az + dz * k * stride));
            };
            side(left, i0, j0, 0, 1);    // down the left side
            side(bottom, i0, j1, 1, 0);  // along the far side
            side(right, i1, j1, 0, -1);  // up the right side
            side(top, i1, j0, -1, 0);    // back along the near side
            for (size_t k = 0; k < ring.size(); ++k) cover.insert(cover.end(), {mid, ring[k], ring[(k + 1) % ring.size()]});
        }
    return cover;
}

// Cuts an n x n cell grid into patches with fine and coarse triangles (see MeshData::Patch).
// `keep` marks vertices whose blocks must keep their full cells.
void buildPatches(MeshData& m, int n, const std::vector<float>& h, const std::vector<char>& keep) {
    const Grid g(n);
    const int nb = (n + kBlock - 1) / kBlock;
    const std::vector<char> fineBlock = markFineBlocks(g, nb, h, keep);
    for (int pj = 0; pj < n; pj += kPatch)
        for (int pi = 0; pi < n; pi += kPatch) {
            const int pi1 = std::min(pi + kPatch, n), pj1 = std::min(pj + kPatch, n);
            MeshData::Patch p;
            p.fine.first = static_cast<std::uint32_t>(m.indices.size());
            for (int j = pj; j < pj1; ++j)
                for (int i = pi; i < pi1; ++i) g.cell(m.indices, i, j);
            p.fine.count = static_cast<std::uint32_t>(m.indices.size()) - p.fine.first;
            const std::vector<std::uint32_t> cover = patchCover(g, nb, fineBlock, pi, pj, pi1, pj1);
            // A cover that saves little is not worth its indices.
            if (cover.size() * 10 < static_cast<size_t>(p.fine.count) * 8) {
                p.coarse.first = static_cast<std::uint32_t>(m.coarseIndices.size());
                p.coarse.count = static_cast<std::uint32_t>(cover.size());
                m.coarseIndices.insert(m.coarseIndices.end(), cover.begin(), cover.end());
            }
            p.lo = Vec3(1e30f);
            p.hi = Vec3(-1e30f);
            for (int j = pj; j <= pj1; ++j)
                for (int i = pi; i <= pi1; ++i) {
                    p.lo = glm::min(p.lo, m.positions[g.v(i, j)]);
                    p.hi = glm::max(p.hi, m.positions[g.v(i, j)]);
                }
            m.patches.push_back(p);
        }
    m.coarseBeyond = kCoarseBeyond;
}

// The road's centre line (or the route's points) the terrain flattens under.
std::vector<Vec3> roadLineOf(SceneObject* r) {
    std::vector<Vec3> line;
    if (!r) return line;
    if (RoadBuilder* rb = r->getComponent<RoadBuilder>()) {
        if (rb->centreLine().empty()) rb->build();
        return rb->centreLine();
    }
    line = routeWaypoints(*r);
    if (line.empty())
        for (SceneObject* c : r->children()) line.push_back(c->position());
    return line;
}

// A ring: every cell but those wholly inside the hole, no far covers (it is far already).
void addRingCells(MeshData& mesh, int n, float holeHalf) {
    const int row = n + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Vec3 a = mesh.positions[static_cast<size_t>(j) * row + i], d = mesh.positions[static_cast<size_t>(j + 1) * row + i + 1];
            const float inset = 0.01f;
            if (std::max(std::abs(a.x), std::abs(d.x)) < holeHalf + inset && std::max(std::abs(a.z), std::abs(d.z)) < holeHalf + inset &&
                std::min(std::abs(a.x), std::abs(d.x)) < holeHalf - inset && std::min(std::abs(a.z), std::abs(d.z)) < holeHalf - inset)
                continue;
            const std::uint32_t va = static_cast<std::uint32_t>(j * row + i), vb = va + 1, vc = va + row, vd = vc + 1;
            mesh.indices.insert(mesh.indices.end(), {va, vc, vd, va, vd, vb});
        }
}

}  // namespace

void TerrainBuilder::onCreate() { build(); }

void TerrainBuilder::build() {
    const int n = std::clamp(resolution, 2, 512);
    const float sz = sideLength(size);
    SceneObject& self = object();
    MeshData mesh;
    m_heights.assign(static_cast<size_t>(n + 1) * (n + 1), 0.0f);

    const std::vector<Vec3> line = roadLineOf(road.get());
    const float reach = std::clamp(flattenWidth + blendWidth, 0.0f, 1000.0f);
    // The terrain's world XZ box: its corners, transformed.
    Vec2 lo(1e30f), hi(-1e30f);
    for (float cx : {-0.5f, 0.5f})
        for (float cz : {-0.5f, 0.5f}) {
            const Vec3 w = self.transformPoint(Vec3(cx * sz, 0, cz * sz));
            lo = glm::min(lo, Vec2(w.x, w.z));
            hi = glm::max(hi, Vec2(w.x, w.z));
        }
    LineIndex index(line, reach, lo, hi);
    const float ox = static_cast<float>(seed) * 37.17f, oz = static_cast<float>(seed) * 91.31f;
    std::vector<char> nearRoad(m_heights.size(), 0);
    std::vector<float> roadDist(m_heights.size(), 1e30f);
    const float holeHalf = std::clamp(hole, 0.0f, sz) * 0.5f;

    mesh.positions.reserve(m_heights.size());
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float lx = (static_cast<float>(i) / n - 0.5f) * sz, lz = (static_cast<float>(j) / n - 0.5f) * sz;
            const Vec3 world = self.transformPoint(Vec3(lx, 0, lz));
            const float fx = world.x * noiseScale + ox, fz = world.z * noiseScale + oz;
            float h = perlinNoise(fx, fz) * 0.65f + perlinNoise(fx * 2.1f, fz * 2.1f) * 0.25f + perlinNoise(fx * 4.3f, fz * 4.3f) * 0.1f;
            h = h * height;
            if (holeHalf > 0 && rise != 0) {
                // Past the hole's edge the hills climb, unevenly, toward the far haze.
                const float out = std::max(std::abs(lx), std::abs(lz)) - holeHalf;
                if (out > 0) h += rise * smooth01(out / 350.0f) * (0.55f + 0.45f * perlinNoise(fx * 0.4f + 3.0f, fz * 0.4f + 9.0f));
            }
            float d = 0, roadY = 0;
            if (!line.empty() && index.nearest(world.x, world.z, d, roadY)) {
                // Just under the road surface, so the ribbon never sinks into a hill.
                const float target = self.inverseTransformPoint(Vec3(world.x, roadY - 0.05f, world.z)).y;
                const float w = d <= flattenWidth ? 1.0f : 1.0f - smooth01((d - flattenWidth) / std::max(blendWidth, 0.01f));
                h = h + (target - h) * w;
                nearRoad[static_cast<size_t>(j) * (n + 1) + i] = d <= flattenWidth + 3.0f ? 1 : 0;
                roadDist[static_cast<size_t>(j) * (n + 1) + i] = d;
            }
            m_heights[static_cast<size_t>(j) * (n + 1) + i] = h;
            mesh.positions.push_back(Vec3(lx, h, lz));
            mesh.uvs.push_back(Vec2(world.x, world.z) / std::max(metresPerTile, 0.1f));
            // A little large-scale colour variation keeps wide meadows from looking flat.
            const float tint = 0.88f + 0.2f * perlinNoise(fx * 0.5f + 11.0f, fz * 0.5f + 5.0f);
            mesh.colors.push_back(Vec4(tint, tint, tint * 0.96f, 1));
        }
    }
    if (holeHalf > 0) addRingCells(mesh, n, holeHalf);
    else buildPatches(mesh, n, m_heights, nearRoad);
    mesh.submeshes.push_back({0, static_cast<std::uint32_t>(mesh.indices.size())});
    computeMeshNormals(mesh);
    if (layers) paintLayers(mesh, roadDist);

    MeshRenderer* mr = self.getComponent<MeshRenderer>();
    if (!mr) mr = self.addComponent<MeshRenderer>();
    Material& mat = mr->materials()[0];
    if (mat.mainTexture.empty()) mat.mainTexture = texture;
    if (layers) {
        mat.layered = true;
        mat.grass = grassColor;
        mat.dirt = dirtColor;
        mat.rock = rockColor;
    }
    mr->castShadows = false;
    auto shared = std::make_shared<const MeshData>(std::move(mesh));
    m_mesh = shared;
    mr->setMesh(shared);
    mr->releaseAfterUpload = true;  // the collider is a height field, made from the heights
    if (collider && holeHalf <= 0) giveTerrainCollider(self, m_heights, n, sz / n);
}

void TerrainBuilder::paintLayers(MeshData& mesh, const std::vector<float>& roadDist) const {
    const float hh = std::max(height, 0.1f);
    const float edge = flattenWidth - 3.0f;  // the road's edge: the builder flattens 3 m past it
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        const Vec3 p = mesh.positions[k];
        const float ny = k < mesh.normals.size() ? mesh.normals[k].y : 1.0f;
        const Vec3 w = object().transformPoint(p);
        const float n1 = perlinNoise(w.x * 0.05f + 17.0f, w.z * 0.05f + 3.0f);    // patches of a few metres
        const float n2 = perlinNoise(w.x * 0.011f + 5.0f, w.z * 0.011f + 41.0f);  // meadows of a hundred
        const float t = p.y / hh - 0.5f;                                          // about -0.3 .. 0.3 over the hills (the noise is 0..1)
        // The weights the terrain shader blends the layers by, per pixel (see shaders.h):
        // rock where it is too steep to hold soil, reaching one half at a slope of about 35
        // degrees; bare earth in patches and on the verge, worn by wheels and feet and ragged
        // along its length; dry grass on the tops; a meadow's shade over a hundred metres.
        const float rock = clamp01((0.92f - ny) * 5.0f);
        float dirt = smooth01((n1 - 0.62f) * 6.0f) * 0.45f;
        const float d = k < roadDist.size() ? roadDist[k] : 1e30f;
        if (d < edge + 5.0f) dirt = std::max(dirt, 1.0f - smooth01((d - edge - 0.8f - 1.5f * n1) / 2.5f));
        const float dry = smooth01((t + 0.05f) * 2.5f) * (0.6f + 0.4f * n1);
        const Vec4 c(rock, dirt, dry, clamp01(n2));
        if (k < mesh.colors.size()) mesh.colors[k] = c;
    }
}

float TerrainBuilder::heightAt(float worldX, float worldZ) const {
    const int n = std::clamp(resolution, 2, 512);
    if (m_heights.size() != static_cast<size_t>(n + 1) * (n + 1)) return 0;
    const float sz = sideLength(size);
    const Vec3 local = object().inverseTransformPoint(Vec3(worldX, 0, worldZ));
    const float gx = std::clamp((local.x / sz + 0.5f) * n, 0.0f, static_cast<float>(n));
    const float gz = std::clamp((local.z / sz + 0.5f) * n, 0.0f, static_cast<float>(n));
    const int i = std::min(static_cast<int>(gx), n - 1), j = std::min(static_cast<int>(gz), n - 1);
    const float fx = gx - i, fz = gz - j;
    auto H = [&](int a, int b) { return m_heights[static_cast<size_t>(b) * (n + 1) + a]; };
    const float h = (H(i, j) * (1 - fx) + H(i + 1, j) * fx) * (1 - fz) + (H(i, j + 1) * (1 - fx) + H(i + 1, j + 1) * fx) * fz;
    return object().transformPoint(Vec3(local.x, h, local.z)).y;
}

void TerrainBuilder::describe(TypeBuilder<TerrainBuilder>& b) {
    b.field("size", &TerrainBuilder::size)
        .field("height", &TerrainBuilder::height)
        .field("resolution", &TerrainBuilder::resolution)
        .field("seed", &TerrainBuilder::seed)
        .field("noiseScale", &TerrainBuilder::noiseScale)
        .field("road", &TerrainBuilder::road)
        .field("flattenWidth", &TerrainBuilder::flattenWidth)
        .field("blendWidth", &TerrainBuilder::blendWidth)
        .field("texture", &TerrainBuilder::texture)
        .field("layers", &TerrainBuilder::layers)
        .field("grassColor", &TerrainBuilder::grassColor)
        .field("dirtColor", &TerrainBuilder::dirtColor)
        .field("rockColor", &TerrainBuilder::rockColor)
        .field("hole", &TerrainBuilder::hole)
        .field("rise", &TerrainBuilder::rise)
        .field("metresPerTile", &TerrainBuilder::metresPerTile)
        .field("collider", &TerrainBuilder::collider);
}

}  // namespace engine
