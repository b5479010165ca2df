// Rigid bodies on the physics world: falling, landing, continuous force, teleports, queries.
#include <gtest/gtest.h>

#include "harness/physics_harness.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

using namespace engine;

namespace {

const char* kDrop = R"({"name":"t","objects":[
    {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
    {"name":"Ball","position":[0,5,0],"components":[{"type":"RigidBody","mass":2},{"type":"SphereCollider","radius":0.5}]}]})";

}  // namespace

TEST(PhysicsBody, FallsFreelyThenRestsOnAStaticBox) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(kDrop));
    SceneObject* ball = h.obj("Ball");
    h.frame(25);  // 0.5 s
    // The closed formula gives 3.774. Stepping velocity before position, as the teleport test
    // expects, falls 9.81 * 0.0004 * 325 = 1.275 m instead of 1.226 m, which uses up nearly all of
    // the 0.05 tolerance; a longer fall needs a wider one.
    EXPECT_NEAR(ball->position().y, 5 - 0.5 * 9.81 * 0.25, 0.05);
    EXPECT_NEAR(h.comp<RigidBody>("Ball")->velocity().y, -9.81 * 0.5, 0.05);
    h.frame(150);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(h.comp<RigidBody>("Ball")->velocity()), 0.05f);
}

TEST(PhysicsBody, ContinuousForceChangesVelocityByForceOverMassTimesStep) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"B","components":[
        {"type":"RigidBody","mass":2,"useGravity":false,"angularDrag":0},{"type":"BoxCollider"}]}]})"));
    RigidBody* rb = h.comp<RigidBody>("B");
    h.frame();
    rb->addForce({10, 0, -4});
    h.frame();
    // 10 N on 2 kg for one step of 0.02 s gives 0.1 m/s along x, and -4 N gives -0.04 m/s along z.
    // Gravity is off and the force passes through the centre.
    EXPECT_NEAR(rb->velocity().x, 10.0f / 2 * 0.02f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, -4.0f / 2 * 0.02f, 1e-5f);
    // The force lasted one step only.
    h.frame();
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
    // A force off the centre also turns the body.
    rb->addForceAtPosition({0, 0, 10}, h.obj("B")->position() + Vec3(1, 0, 0));
    h.frame();
    // The torque is arm cross force: (1, 0, 0) x (0, 0, 10) = (0, -10, 0), hence a negative turn
    // about y.
    EXPECT_LT(rb->angularVelocity().y, -1e-3f);  // pushing the right side forward yaws left
}

TEST(PhysicsBody, TeleportedBodyContinuesFromTheNewPose) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(kDrop));
    SceneObject* ball = h.obj("Ball");
    RigidBody* rb = h.comp<RigidBody>("Ball");
    h.frame(10);
    // Taken before the move, because the next frame adds one more step of gravity to it.
    const float vy = rb->velocity().y;
    ball->setPosition({30, 10, 0});  // off the ground, as a reset would
    h.frame();
    EXPECT_NEAR(ball->position().x, 30, 1e-4f);
    // After ten frames vy is about -1.96, so this step moves the ball by (-1.96 - 0.196) * 0.02 =
    // -0.043 m. Had the move cleared the velocity, the drop would be only 0.004 m, outside the
    // tolerance.
    EXPECT_NEAR(ball->position().y, 10 + (vy - 9.81f * 0.02f) * 0.02f, 3e-3f);
    h.frame(100);
    EXPECT_LT(ball->position().y, 0);  // nothing under it there
    // The explicit teleport keeps the velocity too.
    rb->teleport({0, 3, 0}, Quat(1, 0, 0, 0));
    // No frame runs in between: teleport() has to move the scene object itself at once, not at the
    // next step.
    EXPECT_NEAR(ball->position().y, 3, 1e-5f);
    h.frame(150);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.03f);
}

TEST(PhysicsBody, MovingTheCentreOfMassKeepsTheObjectInPlace) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"B","position":[1,2,3],"components":[
        {"type":"RigidBody","useGravity":false},{"type":"BoxCollider","size":[1,1,2]}]}]})"));
    RigidBody* rb = h.comp<RigidBody>("B");
    h.frame();
    rb->setCenterOfMass({0.3f, -0.2f, 0.5f});
    // The value must read back exactly and before any step; the frames that follow then show that
    // the object's own position did not shift with it.
    EXPECT_EQ(rb->centerOfMass(), Vec3(0.3f, -0.2f, 0.5f));
    h.frame(5);
    const Vec3 p = h.obj("B")->position();
    EXPECT_NEAR(glm::length(p - Vec3(1, 2, 3)), 0, 1e-4f);
    // With no rotation the world centre is position plus offset: (1, 2, 3) + (0.3, -0.2, 0.5).
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vec3(1.3f, 1.8f, 3.5f)), 0, 1e-4f);
}

TEST(PhysicsBody, RaycastFindsCollidersAndSkipsTriggersWhenAsked) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
        {"name":"Zone","position":[0,3,0],"components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true}]},
        {"name":"Terrain","position":[40,0,0],"components":[{"type":"TerrainCollider","width":2,"depth":2,"cellSize":5,
            "heights":[1,1,1, 1,3,1, 1,1,1]}]}]})"));
    struct Case {
        Vec3 from;
        bool ignoreTriggers;
        const char* object;
        float y;
    };
    // The expected heights follow from the scene: the zone's top is 3 + 1 = 4, and the terrain
    // starts at its object's corner, so its middle sample lies at x = 40 + 5, z = 5. The last ray
    // runs just inside the border, between two samples of height 1.
    const Case cases[] = {
        {{0, 10, 0}, true, "Ground", 0},
        {{0, 10, 0}, false, "Zone", 4},
        {{45, 10, 5}, true, "Terrain", 3},  // the centre sample of the height field
        {{42.5f, 10, 0.01f}, true, "Terrain", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        RaycastHit hit;
        ASSERT_TRUE(h.world->raycast(c.from, {0, -1, 0}, 50, hit, c.ignoreTriggers));
        ASSERT_NE(hit.object(), nullptr);
        EXPECT_EQ(hit.object()->name(), c.object);
        EXPECT_NEAR(hit.point.y, c.y, 1e-2f);
        // Every ray starts at y = 10 and points straight down, so the distance is simply the
        // height lost.
        EXPECT_NEAR(hit.distance, 10 - c.y, 1e-2f);
    }
    RaycastHit miss;
    EXPECT_FALSE(raycast(h.engine(), {100, 10, 0}, {0, -1, 0}, 50, miss));
    EXPECT_EQ(miss.collider, nullptr);
    // The same start finds the ground in the table above, so this miss comes from the zero
    // direction alone.
    EXPECT_FALSE(raycast(h.engine(), {0, 10, 0}, {0, 0, 0}, 50, miss));  // no direction, no hit
}

TEST(PhysicsBody, DeactivatingAnObjectTakesItsCollidersOutOfTheWorld) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(kDrop));
    h.frame();
    const size_t all = h.world->collisionObjectCount();
    h.obj("Ground")->setActive(false);
    // Counted without a frame in between, so the collider has to leave the world inside
    // setActive() itself.
    EXPECT_EQ(h.world->collisionObjectCount(), all - 1);
    h.frame(60);
    // 1.2 s of free fall covers about 7 m; with the slab in place the ball would have stopped at
    // 0.5.
    EXPECT_LT(h.obj("Ball")->position().y, 0);  // it fell through where the ground was
    h.obj("Ground")->setActive(true);
    EXPECT_EQ(h.world->collisionObjectCount(), all);
}

TEST(PhysicsBody, BrokenShapeDataIsReportedAndSkipped) {
    // Created before the scene loads, so that messages logged during loading are captured as well.
    testkit::LogCapture log;
    testkit::PhysicsHarness h;
    // A terrain of 4 by 4 cells needs 5 * 5 = 25 corner samples, and this one brings 3.
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"BadTerrain","components":[{"type":"TerrainCollider","width":4,"depth":4,"heights":[1,2,3]}]},
        {"name":"BadMesh","components":[{"type":"MeshCollider","primitive":"teapot"}]},
        {"name":"Ball","position":[0,5,0],"components":[{"type":"RigidBody"},{"type":"SphereCollider"}]}]})"));
    MeshData broken;
    broken.positions = {{0, 0, 0}, {1, 0, 0}};
    broken.indices = {0, 1, 7};
    h.obj("BadMesh")->addComponent<MeshCollider>()->setMesh(broken);
    h.frame(10);
    EXPECT_TRUE(log.contains("TerrainCollider on 'BadTerrain': heights has 3 values, expected 25"));
    EXPECT_TRUE(log.contains("unknown primitive 'teapot'"));
    EXPECT_TRUE(log.contains("index 7 but only 2 vertices"));
    EXPECT_LT(h.obj("Ball")->position().y, 5);  // the rest of the world still runs
}

// A change to one collider updates the world for that collider alone, and every kind of change
// shows: one turned off and on again, one resized, one given a body, one destroyed; the ball
// resting on the ground meanwhile stays where it lies.
TEST(PhysicsBody, ChangedCollidersShowInTheWorldAndTheRestStaysAsItWas) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
        {"name":"A","position":[30,0,0],"components":[{"type":"BoxCollider"}]},
        {"name":"B","position":[40,0,0],"components":[{"type":"BoxCollider"}]},
        {"name":"C","position":[50,0,0],"components":[{"type":"BoxCollider"}]},
        {"name":"Ball","position":[0,0.5,0],"components":[{"type":"RigidBody","mass":2},{"type":"SphereCollider","radius":0.5}]}]})"));
    h.frame(50);
    const Vec3 resting = h.obj("Ball")->position();
    // The ray covers y from 10 down to -10; -99 stands for a miss and can't be a height found, so
    // the exact comparisons below are sound.
    auto topAt = [&](float x, float z = 0) {
        RaycastHit hit;
        return h.world->raycast({x, 10, z}, {0, -1, 0}, 20, hit) ? hit.point.y : -99.0f;
    };
    const std::size_t objects = h.world->collisionObjectCount();
    EXPECT_NEAR(topAt(30), 0.5f, 1e-4f);

    h.comp<BoxCollider>("A")->setEnabled(false);
    EXPECT_EQ(h.world->collisionObjectCount(), objects - 1);
    EXPECT_EQ(topAt(30), -99.0f);
    h.comp<BoxCollider>("A")->setEnabled(true);
    EXPECT_EQ(h.world->collisionObjectCount(), objects);
    EXPECT_NEAR(topAt(30), 0.5f, 1e-4f);

    auto* b = h.comp<BoxCollider>("B");
    b->size = {1, 3, 4};
    // size is a plain field, so assigning it tells the world nothing; this call makes the new
    // shape count.
    b->shapeChanged();
    EXPECT_NEAR(topAt(40), 1.5f, 1e-4f);
    // z = 1.8 lies within the new half depth of 2 but outside the old 0.5, so the depth must have
    // changed as well as the height.
    EXPECT_NEAR(topAt(40, 1.8f), 1.5f, 1e-4f);

    // Given a body, C falls off the ground's edge, its collider with it.
    h.obj("C")->addComponent<RigidBody>()->mass = 1;
    // Half a second of fall takes C about 1.2 m down, still well within the reach of the ray in
    // topAt.
    h.frame(25);
    EXPECT_LT(h.obj("C")->position().y, -1.0f);
    EXPECT_NEAR(topAt(50), h.obj("C")->position().y + 0.5f, 0.02f);

    h.obj("A")->destroy();
    // Unlike switching a collider off, destroying its object is only checked after a frame.
    h.frame();
    EXPECT_EQ(topAt(30), -99.0f);
    // Probed at z = 5 to pass beside the ball and meet the slab itself.
    EXPECT_NEAR(topAt(0, 5), 0.0f, 1e-4f);
    EXPECT_LT(glm::length(h.obj("Ball")->position() - resting), 1e-3f);
}
