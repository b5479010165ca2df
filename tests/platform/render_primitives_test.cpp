// Primitive meshes: outward normals that agree with the triangle winding, closed surfaces, sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/primitives.h"

using namespace engine;

namespace {

using Key = std::tuple<long, long, long>;
// Neighbouring faces may store one corner as separate vertices with slightly different
// coordinates. Rounding to a 1e-4 grid gives them one key: 0.50003 and 0.5 both become 5000.
Key quantise(const Vec3& p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Each directed edge (by position) must be matched by exactly one opposite edge: the surface is
// closed and every triangle winds the same way as its neighbours.
int unmatchedEdges(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const Key a = quantise(m.positions[m.indices[i + k]]), b = quantise(m.positions[m.indices[i + (k + 1) % 3]]);
            // Such an edge is its own reverse, so two of them at one pole would share a count of 2
            // and be reported as bad.
            if (a == b) continue;  // collapsed at a pole
            edges[{a, b}] += 1;
        }
    }
    int bad = 0;
    for (const auto& [e, n] : edges) {
        auto it = edges.find({e.second, e.first});
        // A hole leaves edges without an opposite, and a flipped triangle doubles its neighbours'
        // edges. Taking one triangle out of a closed mesh gives 3 bad edges, and so does flipping
        // one.
        if (n != 1 || it == edges.end() || it->second != 1) ++bad;
    }
    return bad;
}

// closed is false for an open sheet, which skips the inward and edge checks: its border edges have
// no opposite.
struct Case {
    const char* name;
    Vec3 size;
    bool closed;
};

class Primitive : public ::testing::TestWithParam<Case> {};

TEST_P(Primitive, NormalsPointOutAndAgreeWithWinding) {
    const Case c = GetParam();
    const MeshData m = makePrimitive(c.name, c.size, 12);
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.submeshes.size(), 1u);
    EXPECT_EQ(m.submeshes[0].count, m.indices.size());
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
    int disagree = 0, inward = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
        // A triangle without area has no facing, and normalising its zero cross product below
        // would give NaN.
        if (glm::length(face) < 1e-9f) continue;
        const Vec3 avg = m.normals[a] + m.normals[b] + m.normals[d];
        // Clockwise seen from the front: the cross product of the first two edges faces the viewer.
        if (glm::dot(face, avg) <= 0) ++disagree;
        // With the shape convex around the origin, the dot product below is the distance from the
        // origin to the face's plane, positive when the face points out. For the box's x faces it
        // is 0.5.
        const Vec3 centroid = (m.positions[a] + m.positions[b] + m.positions[d]) / 3.0f;
        if (c.closed && glm::dot(glm::normalize(face), centroid) < -1e-4f) ++inward;
    }
    EXPECT_EQ(disagree, 0);
    EXPECT_EQ(inward, 0);
    if (c.closed) {
        EXPECT_EQ(unmatchedEdges(m), 0);
    }
}

TEST_P(Primitive, FillsItsSize) {
    const Case c = GetParam();
    // 24 segments keep round shapes within the 2% allowed below: even if the corners miss an axis,
    // the width is cos(7.5°) = 0.991 of the full one. With 12 it could drop to 0.966.
    const MeshData m = makePrimitive(c.name, c.size, 24);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 ext = hi - lo;
    EXPECT_NEAR(ext.x, c.size.x, c.size.x * 0.02f);
    EXPECT_NEAR(ext.z, c.size.z, c.size.z * 0.02f);
    // The std::string makes this compare text; two char pointers would compare addresses.
    if (std::string(c.name) != "plane") {
        EXPECT_NEAR(ext.y, c.size.y, c.size.y * 0.02f);
    }
    // The inward check in the other test measures from the origin, so it relies on this centring.
    EXPECT_NEAR(glm::length((lo + hi) * 0.5f), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(All, Primitive,
                         ::testing::Values(Case{"box", {1, 2, 3}, true}, Case{"sphere", {1, 1, 1}, true},
                                           Case{"cylinder", {0.5f, 2, 0.5f}, true}, Case{"cone", {1, 1.5f, 1}, true},
                                           Case{"capsule", {0.6f, 2, 0.6f}, true}, Case{"plane", {4, 0, 6}, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Primitives, PlaneFacesUpAndUnknownNamesAreEmpty) {
    const MeshData p = makePlane(10, 10, 4);
    for (const Vec3& n : p.normals) EXPECT_GT(n.y, 0.99f);
    EXPECT_TRUE(makePrimitive("teapot", Vec3(1), 8).empty());
    EXPECT_FALSE(isPrimitiveName("teapot"));
}

TEST(Primitives, MirroredAppendKeepsTrianglesFacingOut) {
    MeshData out;
    // Mirroring x alone reverses the winding: edges along +x and +y have a cross product along +z,
    // but once mirrored along -z, while the face's normal stays +z. The append has to swap the
    // triangle's order to keep both in agreement.
    appendMesh(out, makeBox(Vec3(1)), glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
        const auto a = out.indices[i], b = out.indices[i + 1], c = out.indices[i + 2];
        const Vec3 face = glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
        EXPECT_GT(glm::dot(face, out.normals[a]), 0);
    }
}

}  // namespace
