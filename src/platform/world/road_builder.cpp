/*
 * Turns a closed loop of waypoints into a road mesh, step by step. build() reads the loop, samples
 * a spline through it into m_centre, gives each sample a sideways direction and a running
 * distance, and lays strips of triangles between neighbouring sections. Everything stays in world
 * space until addStrip() converts it with the object's transform, so that transform must be set
 * before build() runs. The finished mesh is shared with the renderer and the collider.
 */
#include "platform/world/road_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/world/builder_colliders.h"

namespace engine {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend. For 0, 10, 20, 30 at
// t = 0.5 it gives 15.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Orders the corners so that the face points towards +Y in the mesh's own space, which lets
// callers ignore winding.
void upTri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (n.y < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A NaN or infinity would reach the piece count in sampleCentre(), where casting NaN to int is
// undefined.
bool finitePoints(const std::vector<Vec3>& wp) {
    for (const Vec3& p : wp)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// The closed spline through the waypoints, cut into cross sections every `spacing` metres, but
// no more than kMaxSections in all: a very long or very finely spaced route gets a coarser
// ribbon rather than an unbounded one.
void sampleCentre(const std::vector<Vec3>& wp, float spacing, std::vector<Vec3>& centre) {
    constexpr double kMaxSections = 200000;
    const size_t n = wp.size();
    double length = 0;
    for (size_t i = 0; i < n; ++i) length += glm::length(wp[(i + 1) % n] - wp[i]);
    // Three waypoints 100 m apart with spacing 2 give length 300 and step 2, so 50 pieces a side
    // and 150 points. The 0.25 floor also covers a zero or negative spacing.
    const float step = static_cast<float>(std::max({static_cast<double>(spacing), 0.25, length / kMaxSections}));
    const int perPiece = std::clamp(static_cast<int>(kMaxSections / static_cast<double>(n)), 1, 4096);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 &p0 = wp[(i + n - 1) % n], &p1 = wp[i], &p2 = wp[(i + 1) % n], &p3 = wp[(i + 2) % n];
        const int pieces = static_cast<int>(std::clamp(std::ceil(glm::length(p2 - p1) / step), 1.0f, static_cast<float>(perPiece)));
        // k stops short of t = 1, because that point is the next piece's first; coincident
        // waypoints still give one point.
        for (int k = 0; k < pieces; ++k) centre.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / pieces));
    }
}

struct Section {
    Vec3 centre, right;
    float dist;
};

// One section per centre point and the first again at the end, with the road's right-hand
// direction (tilted by the banking) and the distance along it.
std::vector<Section> crossSections(const std::vector<Vec3>& centre, float banking, float lift) {
    const size_t count = centre.size();
    std::vector<Section> sec(count + 1);
    float dist = 0;
    for (size_t i = 0; i <= count; ++i) {
        const Vec3 c = centre[i % count];
        const Vec3 prev = centre[(i + count - 1) % count], next = centre[(i + 1) % count];
        Vec3 t = next - prev;
        // Flattened, so a slope leaves the right-hand direction level and only banking tilts it.
        t.y = 0;
        t = safeNormalize(t);
        Vec3 right = safeNormalize(glm::cross(kWorldUp, t));
        if (banking != 0) {
            // Signed turn per metre; positive turns right, and the outside (left) edge rises.
            Vec3 a = c - prev, b = next - c;
            a.y = b.y = 0;
            const float turn = glm::radians(deltaAngle(std::atan2(a.x, a.z) * kRad2Deg, std::atan2(b.x, b.z) * kRad2Deg));
            const float len = 0.5f * (glm::length(a) + glm::length(b));
            // With banking 200, a 40 m radius bend turns 0.025 rad per metre and rolls 5 degrees;
            // 600 would give 15 and is capped at 12. Nearly coincident points count as straight.
            const float roll = std::clamp(banking * (len > 1e-4f ? turn / len : 0.0f), -12.0f, 12.0f);
            right = angleAxis(-roll, t) * right;  // about the forward axis a positive angle lifts the right edge
        }
        // The closing section repeats the first position but carries the full loop length, so the
        // texture doesn't run backwards across the last quad.
        if (i > 0) dist += glm::length(c - centre[(i - 1) % count]);
        sec[i] = {c + Vec3(0, lift, 0), right, dist};
    }
    return sec;
}

// A ribbon from `from` to `to` metres right of the centre, `raise` above it, in the object's
// own space; its texture repeats every `vScale` metres along the road.
void addStrip(MeshData& mesh, const SceneObject& self, const std::vector<Section>& sec, float from, float to, float raise, float vScale) {
    // Indices start after the vertices already there, so several strips can share one mesh.
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Section& s : sec) {
        for (int side = 0; side < 2; ++side) {
            const float off = side == 0 ? from : to;
            mesh.positions.push_back(self.inverseTransformPoint(s.centre + s.right * off + Vec3(0, raise, 0)));
            mesh.uvs.push_back(Vec2(static_cast<float>(side), s.dist / vScale));
        }
    }
    const auto count = static_cast<std::uint32_t>(sec.size() - 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each section owns two vertices, `from` then `to`: a and b lie on this section, c and d
        // on the next.
        const std::uint32_t a = base + i * 2, b = a + 1, c = a + 2, d = a + 3;
        upTri(mesh, a, b, d);
        upTri(mesh, a, d, c);
    }
}

}  // namespace

const MeshData& RoadBuilder::meshData() const {
    static const MeshData none;
    return m_mesh ? *m_mesh : none;
}

std::vector<Vec3> RoadBuilder::waypoints() const {
    std::vector<Vec3> out;
    if (SceneObject* r = route.get()) {
        out = routeWaypoints(*r);
        if (out.empty())
            for (SceneObject* c : r->children()) out.push_back(c->position());
    }
    // Also reached when the route object has neither waypoints nor children.
    if (out.empty()) out = points;
    return out;
}

void RoadBuilder::onCreate() { build(); }

void RoadBuilder::build() {
    m_centre.clear();
    MeshData mesh;
    const std::vector<Vec3> wp = waypoints();
    // A loop needs three points; otherwise the centre line stays empty and neither renderer nor
    // collider is touched.
    if (wp.size() < 3 || !finitePoints(wp)) return;
    sampleCentre(wp, spacing, m_centre);
    SceneObject& self = object();
    const float half = std::max(width, 0.1f) * 0.5f;
    const std::vector<Section> sec = crossSections(m_centre, banking, lift);
    addStrip(mesh, self, sec, -half, half, 0, std::max(metresPerTile, 0.1f));
    mesh.submeshes.push_back({0, static_cast<std::uint32_t>(mesh.indices.size())});
    if (kerbs && kerbWidth > 0) {
        // Marks where the kerb indices begin, so the second submesh covers both kerbs and draws
        // with material 1. At width 8 and kerbWidth 0.6 they span 4 to 4.6 m on either side.
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.indices.size());
        addStrip(mesh, self, sec, -half - kerbWidth, -half, 0.04f, 4);
        addStrip(mesh, self, sec, half, half + kerbWidth, 0.04f, 4);
        mesh.submeshes.push_back({first, static_cast<std::uint32_t>(mesh.indices.size()) - first});
    }
    computeMeshNormals(mesh);

    MeshRenderer* mr = self.getComponent<MeshRenderer>();
    if (!mr) mr = self.addComponent<MeshRenderer>();
    auto& mats = mr->materials();
    if (mats.size() < 2) mats.resize(2);
    // Only empty slots are filled, so textures already set on the renderer survive a rebuild.
    if (mats[0].mainTexture.empty()) mats[0].mainTexture = texture;
    if (mats[1].mainTexture.empty()) mats[1].mainTexture = TextureRef{"kerb"};
    mr->castShadows = false;
    // Normals must be in place by now: the mesh becomes const here, and a rebuild makes a new one
    // instead of editing it.
    m_mesh = std::make_shared<const MeshData>(std::move(mesh));
    mr->setMesh(m_mesh);
    if (collider) giveMeshCollider(self, m_mesh);
}

void RoadBuilder::describe(TypeBuilder<RoadBuilder>& b) {
    // m_centre and m_mesh are left out because build() derives them from these fields.
    b.field("route", &RoadBuilder::route)
        .field("width", &RoadBuilder::width)
        .field("texture", &RoadBuilder::texture)
        .field("metresPerTile", &RoadBuilder::metresPerTile)
        .field("spacing", &RoadBuilder::spacing)
        .field("banking", &RoadBuilder::banking)
        .field("kerbs", &RoadBuilder::kerbs)
        .field("kerbWidth", &RoadBuilder::kerbWidth)
        .field("lift", &RoadBuilder::lift)
        .field("collider", &RoadBuilder::collider)
        .field("points", &RoadBuilder::points);
}

}  // namespace engine
