// The wheels' ground query against the sphere swept through the whole world: over a table of
// ground shapes, for wheels upright and leaning, resting, sunk and hanging, both find the same
// contact (point, normal, suspension length, collider), also when successive queries reuse what
// the one before gathered.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

using namespace engine;

namespace {

MeshData mesh(std::vector<Vec3> points, std::vector<std::uint32_t> tris) {
    MeshData m;
    m.positions = std::move(points);
    m.indices = std::move(tris);
    return m;
}

void addMesh(Engine& e, const std::string& name, const MeshData& m, Vec3 at = Vec3(0), Quat rot = Quat(1, 0, 0, 0)) {
    SceneObject* o = e.createObject(name);
    o->setPosition(at);
    o->setRotation(rot);
    o->addComponent<MeshCollider>()->setMesh(m);
}

// A flat square of two triangles, `half` metres each way, at height y.
MeshData square(float half, float y = 0) {
    return mesh({{-half, y, -half}, {-half, y, half}, {half, y, half}, {half, y, -half}}, {0, 1, 2, 0, 2, 3});
}

struct Ground {
    const char* name;
    std::function<void(Engine&)> build;
    float x0, x1;  // the wheels cross the interesting part between these x
    float y;       // ground height there, roughly
    // Where two colliders meet along x: a touch there may name either (both are equally near).
    float seam = 1e9f;
};

const std::vector<Ground>& grounds() {
    static const std::vector<Ground> table = {
        {"flat mesh", [](Engine& e) { addMesh(e, "Flat", square(20)); }, -2, 2, 0},
        {"slope of 20 degrees, moved and turned",
         [](Engine& e) {
             addMesh(e, "Slope", square(20), {0, 1, 0}, angleAxis(20.0f, kRight) * angleAxis(35.0f, kWorldUp));
         },
         -2, 2, 1},
        {"step of 15 cm",
         [](Engine& e) {
             addMesh(e, "Low", mesh({{-10, 0, -5}, {-10, 0, 5}, {0, 0, 5}, {0, 0, -5}}, {0, 1, 2, 0, 2, 3}));
             addMesh(e, "Riser", mesh({{0, 0, -5}, {0, 0, 5}, {0, 0.15f, 5}, {0, 0.15f, -5}}, {0, 1, 2, 0, 2, 3}));
             addMesh(e, "High", mesh({{0, 0.15f, -5}, {0, 0.15f, 5}, {10, 0.15f, 5}, {10, 0.15f, -5}}, {0, 1, 2, 0, 2, 3}));
         },
         -0.6f, 0.6f, 0.1f, 0},
        {"ramp edge",
         [](Engine& e) {
             // Up at 15 degrees to a crest at x = 0, then flat on: the wheel rolls over the edge.
             const float rise = 4 * std::tan(15 * kDeg2Rad);
             addMesh(e, "Ramp",
                     mesh({{-4, 0, -3}, {-4, 0, 3}, {0, rise, 3}, {0, rise, -3}, {4, rise, 3}, {4, rise, -3}},
                          {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5}));
         },
         -0.8f, 0.8f, 1.07f},
        {"height field diagonal",
         [](Engine& e) {
             // One raised corner per cell pair: the two triangles of a cell lean differently, and
             // the wheels cross the diagonal from sample (x, z) to (x + 1, z + 1).
             SceneObject* o = e.createObject("Terrain");
             o->setPosition({-6, -0.5f, -6});
             auto* t = o->addComponent<TerrainCollider>();
             std::vector<float> h(7 * 7);
             for (int z = 0; z <= 6; ++z)
                 for (int x = 0; x <= 6; ++x) h[static_cast<size_t>(z * 7 + x)] = ((x + 2 * z) % 3) * 0.4f;
             t->setHeights(6, 6, 2, h);
             t->setSurface(GroundSurface::grass());
         },
         -1.5f, 1.5f, 0},
        {"mesh seam between two objects",
         [](Engine& e) {
             addMesh(e, "Left", mesh({{-10, 0, -5}, {-10, 0, 5}, {0, 0, 5}, {0, 0, -5}}, {0, 1, 2, 0, 2, 3}));
             addMesh(e, "Right", mesh({{0, 0, -5}, {0, 0.002f, 5}, {10, 0.02f, 5}, {10, 0.02f, -5}}, {0, 1, 2, 0, 2, 3}));
         },
         -0.5f, 0.5f, 0, 0},
        {"box and a crate on a body",
         [](Engine& e) {
             SceneObject* g = e.createObject("Slab");
             g->setPosition({0, -0.5f, 0});
             g->addComponent<BoxCollider>()->size = {20, 1, 20};
             SceneObject* c = e.createObject("Crate");
             c->setPosition({0.5f, 0.25f, 0});
             auto* rb = c->addComponent<RigidBody>();
             rb->isKinematic = true;
             c->addComponent<BoxCollider>()->size = {0.6f, 0.5f, 2};
         },
         -0.6f, 1.6f, 0.25f},
        {"edge of a turned and tilted box",
         [](Engine& e) {
             // Its top meets the wheels at x = 0 along an edge turned off their path: the rounded
             // edge of the box (its collision margin) is met as Bullet meets it.
             SceneObject* b = e.createObject("Block");
             b->setPosition({2, -0.5f, 0});
             b->setRotation(angleAxis(15.0f, kWorldUp) * angleAxis(6.0f, kForward));
             b->addComponent<BoxCollider>()->size = {4, 1, 6};
         },
         -0.8f, 0.8f, 0},
    };
    return table;
}

class WheelGround : public ::testing::TestWithParam<size_t> {};

TEST_P(WheelGround, FindsTheContactTheWholeWorldSweepFinds) {
    const Ground& g = grounds()[GetParam()];
    Engine e;
    auto world = PhysicsWorld::install(e);
    g.build(e);
    // A trigger over everything is never ground.
    SceneObject* zone = e.createObject("Zone");
    auto* trigger = zone->addComponent<BoxCollider>();
    trigger->size = {30, 6, 30};
    trigger->isTrigger = true;

    const float radius = 0.35f, travel = 0.3f;
    int hits = 0, compared = 0;
    for (float lean : {0.0f, 12.0f, -25.0f})
        for (float z : {-0.3f, 0.4f})
            // Mount heights from sunk (the hub pushed above the mount) through resting to hanging in the air.
            for (float above : {0.2f, 0.45f, 0.6f, 0.8f, 1.5f}) {
                // A wheel rolling across the feature in small steps, as successive sub-steps do.
                for (float x = g.x0; x <= g.x1; x += 0.037f) {
                    const Vec3 mount(x, g.y + above, z);
                    const Vec3 up = angleAxis(lean, kForward) * kWorldUp;
                    const WheelGroundProbe ref = world->probeWheelGround(mount, up, radius, travel, true);
                    const WheelGroundProbe got = world->probeWheelGround(mount, up, radius, travel, false);
                    const std::string at = std::string(g.name) + " x " + std::to_string(x) + " z " + std::to_string(z) + " above " +
                                           std::to_string(above) + " lean " + std::to_string(lean);
                    ++compared;
                    ASSERT_EQ(got.hit, ref.hit) << at;
                    if (!ref.hit) {
                        EXPECT_EQ(got.extension, travel) << at;
                        continue;
                    }
                    ++hits;
                    // Bullet's cast stops within a millimetre of the touch; ours is exact.
                    EXPECT_NEAR(got.extension, ref.extension, 2e-3f) << at;
                    if (ref.extension < -radius + 1e-3f) continue;  // started inside the ground: any face it is in will do
                    // On an edge shared by two triangles Bullet's cast tilts its normal by a few
                    // degrees and slides the point by centimetres; ours takes the face's own.
                    EXPECT_LT(glm::length(got.point - ref.point), 0.04f) << at;
                    EXPECT_GT(glm::dot(got.normal, ref.normal), 0.99f) << at;
                    if (std::abs(ref.point.x - g.seam) > 3e-3f) {
                        EXPECT_EQ(got.collider, ref.collider) << at;
                    }
                    EXPECT_NE(got.collider, trigger) << at;
                }
            }
    // The table must exercise both: wheels that reach the ground and wheels that do not.
    EXPECT_GT(hits, compared / 5) << g.name;
    EXPECT_LT(hits, compared) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, WheelGround, ::testing::Range<size_t>(0, 8), [](const auto& tc) {
    std::string n = grounds()[tc.param].name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(WheelGround, GroundMovedByCodeIsFoundWhereItNowIs) {
    Engine e;
    auto world = PhysicsWorld::install(e);
    addMesh(e, "Flat", square(5));
    const Vec3 mount(0, 0.5f, 0);
    ASSERT_TRUE(world->probeWheelGround(mount, kWorldUp, 0.35f, 0.3f, false).hit);
    e.find("Flat")->setPosition({0, 0.1f, 0});
    world->fixedStep(0.02);  // the world takes the new pose in its step
    const WheelGroundProbe got = world->probeWheelGround(mount, kWorldUp, 0.35f, 0.3f, false);
    ASSERT_TRUE(got.hit);
    EXPECT_NEAR(got.point.y, 0.1f, 1e-4f);
    EXPECT_NEAR(got.extension, 0.5f - 0.1f - 0.35f, 1e-4f);
}

}  // namespace

namespace {

TEST(WheelGround, AWheelSunkIntoTwoFacesTakesTheOneItIsDeeperIn) {
    // A flat floor meeting a 30 degree bank at x = 0; the wheel's sphere starts in both, deeper
    // in the bank, whichever of them the world holds first.
    const float c = std::cos(30 * kDeg2Rad), s = std::sin(30 * kDeg2Rad);
    const MeshData floor = mesh({{-5, 0, -5}, {-5, 0, 5}, {0, 0, 5}, {0, 0, -5}}, {0, 1, 2, 0, 2, 3});
    const MeshData bank = mesh({{0, 0, -5}, {0, 0, 5}, {5 * c, 5 * s, 5}, {5 * c, 5 * s, -5}}, {0, 1, 2, 0, 2, 3});
    for (bool bankFirst : {false, true}) {
        Engine e;
        auto world = PhysicsWorld::install(e);
        if (bankFirst) addMesh(e, "Bank", bank);
        addMesh(e, "Floor", floor);
        if (!bankFirst) addMesh(e, "Bank", bank);
        const WheelGroundProbe got = world->probeWheelGround({0.1f, -0.15f, 0}, kWorldUp, 0.35f, 0.3f, false);
        ASSERT_TRUE(got.hit);
        EXPECT_NEAR(got.extension, -0.35f, 1e-5f);
        EXPECT_NEAR(got.normal.x, -s, 1e-4f) << bankFirst;
        EXPECT_NEAR(got.normal.y, c, 1e-4f) << bankFirst;
        EXPECT_EQ(got.collider, e.find("Bank")->getComponent<MeshCollider>()) << bankFirst;
    }
}

}  // namespace
