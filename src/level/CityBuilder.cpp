/*
 * Generates a street grid as one mesh plus box colliders, from a few numbers and a seed.
 * onCreate() runs build(), which bounds its inputs, then has the street, block and lamp steps
 * append vertices to one buffer per material and place solid boxes as child objects. Drawing and
 * collision are separate calls, so a shape can have one without the other. The buffers are finally
 * joined, one index range per material, and given to the MeshRenderer. The random state passes by
 * reference through the blocks, so the order of draws is part of the layout.
 */
#include "level/CityBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace game {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

// Small deterministic generator: the same seed gives the same city on every machine.
float rnd(unsigned& s) {
    // With a 32-bit unsigned the state wraps modulo 2^32. The result uses the upper 24 bits, since
    // the low bits of such a generator repeat after short cycles; 24 bits also fit a float
    // exactly, so the largest result, 16777215 / 16777216, stays below 1.
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xFFFFFF) / static_cast<float>(0x1000000);
}
float rnd(unsigned& s, float lo, float hi) { return lo + (hi - lo) * rnd(s); }

// A number the layout can use: finite and within lo..hi (else `otherwise`).
float sane(float v, float lo, float hi, float otherwise) { return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise; }

Color shade(const Color& c, float f) { return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), 1}; }

const Color kWindow{0.16f, 0.22f, 0.32f};
const Color kPost{0.22f, 0.23f, 0.25f};
const Color kLampHead{1.0f, 0.92f, 0.6f};
const Color kTrunk{0.42f, 0.3f, 0.2f};

}  // namespace

Vec3 CityBuilder::crossing(int i, int j) const { return Vec3(static_cast<float>(i) * pitch(), 0, static_cast<float>(j) * pitch()); }

bool CityBuilder::isPark(int i, int j) const {
    // A flat list of index pairs. Writing k + 1 < size() passes over an odd last number and also
    // works for an empty list, where size() - 1 would wrap to a huge value. Fractions are cut: 2.9
    // means block 2.
    for (size_t k = 0; k + 1 < parks.size(); k += 2)
        if (static_cast<int>(parks[k]) == i && static_cast<int>(parks[k + 1]) == j) return true;
    return false;
}

// The cast cuts toward zero, so -0.5 would select index 0; -1 matches no block and leaves the city
// without a square.
bool CityBuilder::isSquare(int i, int j) const { return static_cast<int>(square.x) == i && static_cast<int>(square.y) == j; }

void CityBuilder::onCreate() { build(); }

// Adds a box to one material's buffer, turned about its own centre and then moved. The colour goes
// into the vertices, so boxes of many colours share a material. `tile` is the metres per texture
// repeat and must not be zero.
void CityBuilder::addBox(Sub sub, const Vec3& centre, const Vec3& size, const Color& c, float tile, const Vec3& eulerDeg) {
    engine::MeshData& m = m_parts[sub];
    const size_t first = m.positions.size();
    Mat4 t = glm::translate(Mat4(1), centre) * glm::mat4_cast(engine::fromEuler(eulerDeg));
    engine::appendMesh(m, engine::makeBox(size), t);
    m.colors.resize(first);  // appendMesh pads the colours of a coloured mesh; ours come next
    // Textures repeat by the metre instead of stretching over each face.
    for (size_t v = first; v < m.positions.size(); ++v) {
        // The largest component of the normal picks the projection plane: a roof uses x and z, a
        // wall facing X uses z and y. Positions are the city's, not the box's, so the pattern runs
        // on across boxes that meet. With tile 3.2, 6.4 m shows two repeats.
        const Vec3 p = m.positions[v], n = m.normals[v];
        const Vec3 a = glm::abs(n);
        if (a.y >= a.x && a.y >= a.z) m.uvs[v] = engine::Vec2(p.x, p.z) / tile;
        else if (a.x >= a.z) m.uvs[v] = engine::Vec2(p.z, p.y) / tile;
        else m.uvs[v] = engine::Vec2(p.x, p.y) / tile;
        m.colors.push_back(engine::Vec4(c.r, c.g, c.b, 1));
    }
}

void CityBuilder::addCollider(const char* name, const Vec3& centre, const Vec3& size, const Vec3& eulerDeg) {
    engine::SceneObject* o = engine().createObject(name);
    o->setParent(&object(), false);
    o->setLocalPosition(centre);
    o->setLocalEulerAngles(eulerDeg);
    auto* box = o->addComponent<engine::BoxCollider>();
    box->size = size;
    box->shapeChanged();
}

void CityBuilder::build() {
    // The scene's numbers are held to a city that builds in moments and fits in memory, four
    // times the size of the game's own each way: at most 16 x 16 blocks of up to 100 m, streets
    // up to 50 m wide, lamps at least 10 m apart.
    blocksX = std::clamp(blocksX, 0, 16);
    blocksZ = std::clamp(blocksZ, 0, 16);
    // sane() clamps a finite value and replaces NaN or infinity: a blockSize of 250 becomes 100,
    // NaN becomes 40. The results overwrite the fields, so the later steps read bounded numbers.
    blockSize = sane(blockSize, 1, 100, 40);
    streetWidth = sane(streetWidth, 1, 50, 12);
    pavementWidth = sane(pavementWidth, 0, 50, 2.5f);
    pavementHeight = sane(pavementHeight, 0, 2, 0.06f);
    alleyWidth = sane(alleyWidth, 0, 100, 7);
    minHeight = sane(minHeight, 0, 500, 8);
    maxHeight = sane(maxHeight, 0, 500, 30);
    // Zero, a negative value and NaN fail the test and mean no lamps; a spacing of 3 is raised to
    // 10.
    lightSpacing = lightSpacing > 0 ? sane(lightSpacing, 10, 10000, 40) : 0;
    groundMargin = sane(groundMargin, 0, 10000, 0);
    for (auto& p : m_parts) p = engine::MeshData{};
    engine::MeshData mesh;
    m_buildings = m_lamps = 0;
    unsigned rng = static_cast<unsigned>(seed) * 2654435761u + 12345u;

    buildStreets();
    // Blocks draw from the one generator in this order, row by row along X. Changing the number of
    // draws in one block changes the blocks after it; streets and lamps draw none.
    for (int j = 0; j < blocksZ; ++j)
        for (int i = 0; i < blocksX; ++i) buildBlock(i, j, rng);
    buildLamps();

    // One mesh, one range per material, in the order of the renderer's material list.
    for (int s = 0; s < SubCount; ++s) {
        const auto first = static_cast<std::uint32_t>(mesh.indices.size());
        engine::MeshData& part = m_parts[s];
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
        mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
        mesh.uvs.insert(mesh.uvs.end(), part.uvs.begin(), part.uvs.end());
        mesh.colors.insert(mesh.colors.end(), part.colors.begin(), part.colors.end());
        // Indices in a part count from its own first vertex, so they are shifted by the vertices
        // already merged: after 400 asphalt vertices, pavement index 0 becomes 400.
        for (std::uint32_t idx : part.indices) mesh.indices.push_back(base + idx);
        // An empty part still gets a range of length 0, which keeps range numbers and material
        // slots in step.
        mesh.submeshes.push_back({first, static_cast<std::uint32_t>(mesh.indices.size()) - first});
    }
    auto* mr = object().getComponent<engine::MeshRenderer>();
    if (!mr) mr = object().addComponent<engine::MeshRenderer>();
    // The parts are in the one mesh now; only the renderer keeps it.
    for (auto& part : m_parts) part = engine::MeshData{};
    auto shared = std::make_shared<const engine::MeshData>(std::move(mesh));
    m_mesh = shared;
    mr->setMesh(shared);
    mr->releaseAfterUpload = true;
    auto& mats = mr->materials();
    mats.resize(SubCount);
    mats[Asphalt].mainTexture = engine::TextureRef{"concrete"};
    mats[Asphalt].color = Color(0.38f, 0.38f, 0.4f);
    mats[Pavement].mainTexture = engine::TextureRef{"paving"};
    mats[Pavement].color = Color(0.85f, 0.83f, 0.8f);
    mats[Painted].mainTexture = engine::TextureRef{"facade"};  // near white: plaster grain, ledges and pilasters on the walls
    mats[Painted].color = Color::white();
    mats[Grass].mainTexture = engine::TextureRef{"grass"};
    mats[Grass].color = Color::white();
    mats[Leaves].mainTexture = engine::TextureRef{"leaves"};
    mats[Leaves].color = Color::white();
}

void CityBuilder::buildStreets() {
    const float w = streetWidth, half = w / 2;
    // There is one more street than blocks each way, hence the extra w. With a pitch of 52, 4
    // blocks and a 12 m street, sizeX is 220 and runs from -6 to 214, centred on 104.
    const float sizeX = static_cast<float>(blocksX) * pitch() + w, sizeZ = static_cast<float>(blocksZ) * pitch() + w;
    const Vec3 mid((sizeX - w) / 2, 0, (sizeZ - w) / 2);
    // Asphalt in tiles small enough for the street lamps' per-vertex light to show on it.
    const float cell = 6;
    // Rounding up keeps a tile at 6 m or less: 220 m gives 37 tiles of about 5.95 m.
    const int nx = std::max(1, static_cast<int>(std::ceil(sizeX / cell))), nz = std::max(1, static_cast<int>(std::ceil(sizeZ / cell)));
    for (int a = 0; a < nx; ++a)
        for (int b = 0; b < nz; ++b) {
            // Both edges come from the same formula, so x1 of one tile equals x0 of the next and
            // no crack opens.
            const float x0 = -half + sizeX * static_cast<float>(a) / static_cast<float>(nx);
            const float x1 = -half + sizeX * static_cast<float>(a + 1) / static_cast<float>(nx);
            const float z0 = -half + sizeZ * static_cast<float>(b) / static_cast<float>(nz);
            const float z1 = -half + sizeZ * static_cast<float>(b + 1) / static_cast<float>(nz);
            engine::MeshData& m = m_parts[Asphalt];
            const auto base = static_cast<std::uint32_t>(m.positions.size());
            for (const Vec3& p : {Vec3(x0, 0.02f, z0), Vec3(x1, 0.02f, z0), Vec3(x1, 0.02f, z1), Vec3(x0, 0.02f, z1)}) {
                m.positions.push_back(p);
                m.normals.push_back(engine::kWorldUp);
                m.uvs.push_back(engine::Vec2(p.x, p.z) / 6.0f);
                m.colors.push_back(engine::Vec4(1));
            }
            // Clockwise seen from above.
            m.indices.insert(m.indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
        }
    // Centre-line dashes along every street between the crossings.
    const Color dash(0.92f, 0.92f, 0.85f);
    // i includes blocksX because N blocks have N + 1 streets. The 2 m dashes start every 6 m:
    // pitch 52 and half 6 give 9, 15, 21, 27, 33 and 39. Their underside at 0.025 clears the
    // asphalt at 0.02.
    for (int i = 0; i <= blocksX; ++i)
        for (int j = 0; j < blocksZ; ++j)
            for (float z = half + 3; z < pitch() - half - 3; z += 6)
                addBox(Painted, crossing(i, j) + Vec3(0, 0.03f, z + 1), Vec3(0.2f, 0.01f, 2), dash);
    for (int j = 0; j <= blocksZ; ++j)
        for (int i = 0; i < blocksX; ++i)
            for (float x = half + 3; x < pitch() - half - 3; x += 6)
                addBox(Painted, crossing(i, j) + Vec3(x + 1, 0.03f, 0), Vec3(2, 0.01f, 0.2f), dash);
    // Outer pavement ring, so the edge of the city has a kerb like every block.
    const float p = pavementWidth, h = pavementHeight;
    // The two strips along X are longer by p at each end and fill the corners; the two along Z
    // stop at sizeZ, so none overlap.
    addBox(Pavement, Vec3(mid.x, h / 2, -half - p / 2), Vec3(sizeX + 2 * p, h, p), Color::white());
    addBox(Pavement, Vec3(mid.x, h / 2, sizeZ - half + p / 2), Vec3(sizeX + 2 * p, h, p), Color::white());
    addBox(Pavement, Vec3(-half - p / 2, h / 2, mid.z), Vec3(p, h, sizeZ), Color::white());
    addBox(Pavement, Vec3(sizeX - half + p / 2, h / 2, mid.z), Vec3(p, h, sizeZ), Color::white());
    const float m = groundMargin;
    // Centred at -0.5 with a height of 1, the ground has its top at y = 0.
    addCollider("CityGround", Vec3(mid.x, -0.5f, mid.z), Vec3(sizeX + 2 * p + 2 * m, 1, sizeZ + 2 * p + 2 * m));
}

void CityBuilder::buildBlock(int i, int j, unsigned& rng) {
    const float half = streetWidth / 2;
    const Vec3 c0 = crossing(i, j);
    // The block is what remains between the halves of the streets around it: with pitch 52 and
    // half 6, block 0 spans 6 to 46.
    const float x0 = c0.x + half, z0 = c0.z + half, x1 = c0.x + pitch() - half, z1 = c0.z + pitch() - half;
    const float p = pavementWidth, h = pavementHeight;
    const Vec3 mid((x0 + x1) / 2, 0, (z0 + z1) / 2);
    // Pavement ring; one flat collider under the whole block keeps the kerb a single step.
    addBox(Pavement, Vec3(mid.x, h / 2, z0 + p / 2), Vec3(x1 - x0, h, p), Color::white());
    addBox(Pavement, Vec3(mid.x, h / 2, z1 - p / 2), Vec3(x1 - x0, h, p), Color::white());
    addBox(Pavement, Vec3(x0 + p / 2, h / 2, mid.z), Vec3(p, h, z1 - z0 - 2 * p), Color::white());
    addBox(Pavement, Vec3(x1 - p / 2, h / 2, mid.z), Vec3(p, h, z1 - z0 - 2 * p), Color::white());
    addCollider("Chodnik", Vec3(mid.x, h / 2, mid.z), Vec3(x1 - x0, h, z1 - z0));
    const float ix0 = x0 + p, iz0 = z0 + p, ix1 = x1 - p, iz1 = z1 - p;
    // The square is tested first, so it wins for a block also listed as a park.
    if (isSquare(i, j)) return buildSquare(ix0, iz0, ix1, iz1);
    if (isPark(i, j)) return buildPark(ix0, iz0, ix1, iz1, rng);
    // Ground between the buildings: paved, at pavement height.
    addBox(Pavement, Vec3(mid.x, h / 2, mid.z), Vec3(ix1 - ix0, h, iz1 - iz0), Color(0.75f, 0.74f, 0.72f));

    int alley = -1;
    // Triples of i, j and direction; a direction other than 0 or 1 leaves an ordinary block. The
    // loop does not stop at a match, so the last entry for a block counts.
    for (size_t k = 0; k + 2 < alleys.size(); k += 3)
        if (static_cast<int>(alleys[k]) == i && static_cast<int>(alleys[k + 1]) == j) alley = static_cast<int>(alleys[k + 2]);
    // Lots: two by two, split at a random point; an alley block leaves a passage down the middle.
    const float sx = rnd(rng, 0.4f, 0.6f), sz = rnd(rng, 0.4f, 0.6f);
    // Lots step back 1 m from the split line and buildings another 0.5 m, leaving 3 m between
    // walls. Both split points are drawn even where an alley uses one, so the draws here stay two.
    const float gap = 1.0f;
    std::vector<std::array<float, 4>> lots;
    if (alley == 0) {  // passage along X
        const float a = (iz0 + iz1) / 2 - alleyWidth / 2, b = (iz0 + iz1) / 2 + alleyWidth / 2;
        const float xm = ix0 + (ix1 - ix0) * sx;
        lots = {{ix0, iz0, xm - gap, a}, {xm + gap, iz0, ix1, a}, {ix0, b, xm - gap, iz1}, {xm + gap, b, ix1, iz1}};
    } else if (alley == 1) {  // passage along Z
        const float a = (ix0 + ix1) / 2 - alleyWidth / 2, b = (ix0 + ix1) / 2 + alleyWidth / 2;
        const float zm = iz0 + (iz1 - iz0) * sz;
        lots = {{ix0, iz0, a, zm - gap}, {ix0, zm + gap, a, iz1}, {b, iz0, ix1, zm - gap}, {b, zm + gap, ix1, iz1}};
    } else {
        const float xm = ix0 + (ix1 - ix0) * sx, zm = iz0 + (iz1 - iz0) * sz;
        lots = {
            {ix0, iz0, xm - gap, zm - gap}, {xm + gap, iz0, ix1, zm - gap}, {ix0, zm + gap, xm - gap, iz1}, {xm + gap, zm + gap, ix1, iz1}};
    }
    for (const auto& l : lots) buildBuilding(l[0] + 0.5f, l[1] + 0.5f, l[2] - 0.5f, l[3] - 0.5f, rng);
}

void CityBuilder::buildBuilding(float x0, float z0, float x1, float z1, unsigned& rng) {
    // Also catches lots whose edges have crossed, as when an alley is wider than the block. Such a
    // lot takes no random numbers.
    if (x1 - x0 < 3 || z1 - z0 < 3) return;
    const float hgt = rnd(rng, minHeight, std::max(minHeight, maxHeight));
    Color c(0.75f, 0.7f, 0.62f);
    const size_t n = buildingColours.size() / 3;
    if (n > 0) {
        // The draw is scaled to an index and held to the last colour: with 6 colours, 0.5 picks
        // colour 3, list entries 9 to 11. An incomplete last triple is not counted in n.
        const size_t k = std::min(n - 1, static_cast<size_t>(rnd(rng) * static_cast<float>(n)));
        c = Color(buildingColours[3 * k], buildingColours[3 * k + 1], buildingColours[3 * k + 2]);
    }
    const float base = pavementHeight;
    const Vec3 centre((x0 + x1) / 2, base + hgt / 2, (z0 + z1) / 2);
    const Vec3 size(x1 - x0, hgt, z1 - z0);
    addBox(Painted, centre, size, c, 3.2f);  // one storey of the facade texture a tile
    // Roof a tone darker with a parapet lip, so the blocks read from the chase camera's height too.
    addBox(Painted, Vec3(centre.x, base + hgt + 0.25f, centre.z), Vec3(size.x + 0.3f, 0.5f, size.z + 0.3f), shade(c, 0.7f));
    // A glazed band per floor on every face; the ground floor's is taller, like shop windows.
    for (float y = base + 1.2f; y + 2.0f < base + hgt; y += 3.2f) {
        // For an 8 m building, bands start 1.2 and 4.4 m above the base; 7.6 fails the height
        // test. The first is below base + 2 and gets 2 m, the other 1.3 m.
        const float bh = y < base + 2 ? 2.0f : 1.3f, yc = y + bh / 2;
        addBox(Painted, Vec3(centre.x, yc, z0 - 0.03f), Vec3(size.x - 1.2f, bh, 0.1f), kWindow);
        addBox(Painted, Vec3(centre.x, yc, z1 + 0.03f), Vec3(size.x - 1.2f, bh, 0.1f), kWindow);
        addBox(Painted, Vec3(x0 - 0.03f, yc, centre.z), Vec3(0.1f, bh, size.z - 1.2f), kWindow);
        addBox(Painted, Vec3(x1 + 0.03f, yc, centre.z), Vec3(0.1f, bh, size.z - 1.2f), kWindow);
    }
    addCollider("Budynek", centre, size);
    ++m_buildings;
}

void CityBuilder::buildPark(float x0, float z0, float x1, float z1, unsigned& rng) {
    const float h = pavementHeight;
    // The grass top is 5 mm above pavement height and the path tops 2 cm above it, so the layers
    // do not flicker against each other.
    addBox(Grass, Vec3((x0 + x1) / 2, h / 2 + 0.005f, (z0 + z1) / 2), Vec3(x1 - x0, h, z1 - z0), Color::white(), 6);
    // Two crossing paths keep the park rideable; the trees stand in the four lawns.
    const Vec3 mid((x0 + x1) / 2, h + 0.01f, (z0 + z1) / 2);
    addBox(Pavement, mid, Vec3(x1 - x0, 0.02f, 3.5f), Color(0.8f, 0.72f, 0.55f));
    addBox(Pavement, mid, Vec3(3.5f, 0.02f, z1 - z0), Color(0.8f, 0.72f, 0.55f));
    for (int k = 0; k < 10; ++k) {
        float x = rnd(rng, x0 + 2, x1 - 2), z = rnd(rng, z0 + 2, z1 - 2);
        // The try is dropped, not repeated, so a park has at most ten trees.
        if (std::fabs(x - mid.x) < 3.5f || std::fabs(z - mid.z) < 3.5f) continue;  // keep the paths clear
        const float th = rnd(rng, 2.2f, 3.5f), r = rnd(rng, 1.6f, 2.6f);
        addBox(Painted, Vec3(x, h + th / 2, z), Vec3(0.4f, th, 0.4f), kTrunk);
        engine::MeshData& m = m_parts[Leaves];
        engine::appendMesh(m, engine::makeSphere(r, 8, 6), glm::translate(Mat4(1), Vec3(x, h + th + r * 0.7f, z)));
        // The merge in build() joins colours by position, so a part must hold one per vertex; a
        // missing one would shift the colours of later parts.
        m.colors.resize(m.positions.size(), engine::Vec4(1));
        addCollider("Drzewo", Vec3(x, h + th / 2, z), Vec3(0.5f, th, 0.5f));
    }
}

void CityBuilder::buildSquare(float x0, float z0, float x1, float z1) {
    const float h = pavementHeight;
    const Vec3 mid((x0 + x1) / 2, h, (z0 + z1) / 2);
    addBox(Pavement, Vec3(mid.x, h / 2 + 0.005f, mid.z), Vec3(x1 - x0, h, z1 - z0), Color(0.95f, 0.88f, 0.75f), 3);
    // A fountain in the middle to ride around.
    addBox(Painted, mid + Vec3(0, 0.4f, 0), Vec3(6, 0.8f, 6), Color(0.7f, 0.7f, 0.72f));
    addBox(Painted, mid + Vec3(0, 0.82f, 0), Vec3(5.2f, 0.05f, 5.2f), Color(0.3f, 0.55f, 0.85f));
    addBox(Painted, mid + Vec3(0, 1.6f, 0), Vec3(0.8f, 2.4f, 0.8f), Color(0.75f, 0.75f, 0.78f));
    addCollider("Fontanna", mid + Vec3(0, 0.4f, 0), Vec3(6, 0.8f, 6));
    // Two kickers facing each other across the fountain, clear of it by a run-out.
    const float len = 5, rise = 0.9f;
    const float pitchDeg = -std::atan2(rise, len) * engine::kRad2Deg;
    // For a square 35 m deep dz is 12.5: ramp centres lie 10 m from the middle and their inner
    // ends about 7.5 m, some 4.5 m clear of the fountain's 3 m half width.
    const float dz = (z1 - z0) / 2 - 5;
    for (int side : {-1, 1}) {
        const Vec3 rot(pitchDeg * static_cast<float>(-side), 0, 0);
        // Lowering the slab by half its thickness brings its top from about paving level at the
        // low end to about 0.9 m at the high end.
        const Vec3 at = mid + Vec3(0, rise / 2 - 0.15f, static_cast<float>(side) * (dz - len / 2));
        addBox(Painted, at, Vec3(4, 0.3f, len), Color(0.85f, 0.55f, 0.2f), 4, rot);
        addCollider("Skocznia", at, Vec3(4, 0.3f, len), rot);
    }
    // Benches along the edges.
    for (int side : {-1, 1}) {
        const Vec3 at = mid + Vec3(static_cast<float>(side) * ((x1 - x0) / 2 - 1.5f), 0.25f, 0);
        addBox(Painted, at, Vec3(0.6f, 0.5f, 3), Color(0.5f, 0.33f, 0.2f));
        addCollider("Lawka", at, Vec3(0.6f, 0.5f, 3));
    }
}

void CityBuilder::buildLamps() {
    // The loops below step by lightSpacing, so zero would never end them.
    if (lightSpacing <= 0) return;
    const float half = streetWidth / 2, inset = half + pavementWidth * 0.5f;
    // Along each street between two crossings, alternating sides, clear of the crossings.
    for (int i = 0; i <= blocksX; ++i)
        for (int j = 0; j < blocksZ; ++j) {
            int k = 0;
            // The first lamp stands half a spacing past the crossing's edge. With pitch 52, half 6
            // and spacing 10 they stand at 11, 21, 31 and 41; spacing 40 gives one, at 26.
            for (float z = half + lightSpacing / 2; z < pitch() - half; z += lightSpacing, ++k) {
                // Adding i starts neighbouring streets on opposite sides.
                const float side = (k + i) % 2 ? 1.0f : -1.0f;
                addLamp(crossing(i, j) + Vec3(side * inset, 0, z));
            }
        }
    for (int j = 0; j <= blocksZ; ++j)
        for (int i = 0; i < blocksX; ++i) {
            int k = 0;
            for (float x = half + lightSpacing / 2; x < pitch() - half; x += lightSpacing, ++k) {
                const float side = (k + j) % 2 ? 1.0f : -1.0f;
                addLamp(crossing(i, j) + Vec3(x, 0, side * inset));
            }
        }
}

void CityBuilder::addLamp(const Vec3& p) {
    const float h = pavementHeight, post = 5.5f;
    addBox(Painted, p + Vec3(0, h + post / 2, 0), Vec3(0.18f, post, 0.18f), kPost);
    addBox(Painted, p + Vec3(0, h + post + 0.15f, 0), Vec3(0.7f, 0.3f, 0.7f), kLampHead);
    addCollider("Slup", p + Vec3(0, h + post / 2, 0), Vec3(0.2f, post, 0.2f));
    engine::SceneObject* o = engine().createObject("Latarnia");
    o->setParent(&object(), false);
    // Just under the lamp head's box, 0.2 m below the top of the post.
    o->setLocalPosition(p + Vec3(0, h + post - 0.2f, 0));
    auto* l = o->addComponent<engine::Light>();
    l->type = engine::LightType::Point;
    l->color = Color(1.0f, 0.85f, 0.55f);
    l->intensity = 1.6f;
    l->range = 16;
    l->shadows = false;
    l->setEnabled(false);  // StreetLamps lights them at dusk
    ++m_lamps;
}

// These are the inputs of build(); the parts, mesh and counters are its results and are left out.
void CityBuilder::describe(engine::TypeBuilder<CityBuilder>& b) {
    b.field("blocksX", &CityBuilder::blocksX)
        .field("blocksZ", &CityBuilder::blocksZ)
        .field("blockSize", &CityBuilder::blockSize)
        .field("streetWidth", &CityBuilder::streetWidth)
        .field("pavementWidth", &CityBuilder::pavementWidth)
        .field("pavementHeight", &CityBuilder::pavementHeight)
        .field("seed", &CityBuilder::seed)
        .field("parks", &CityBuilder::parks)
        .field("square", &CityBuilder::square)
        .field("alleys", &CityBuilder::alleys)
        .field("alleyWidth", &CityBuilder::alleyWidth)
        .field("minHeight", &CityBuilder::minHeight)
        .field("maxHeight", &CityBuilder::maxHeight)
        .field("buildingColours", &CityBuilder::buildingColours)
        .field("lightSpacing", &CityBuilder::lightSpacing)
        .field("groundMargin", &CityBuilder::groundMargin);
}

}  // namespace game
