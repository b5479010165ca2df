// Wheel colliders under a test chassis: suspension, parking on a slope, drive and brake slip,
// braking a free wheel, contact reporting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness/physics_harness.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"

using namespace engine;

namespace {

// A 600 kg chassis on four wheels, standing on a ground slab tilted by `slope` degrees of pitch
// (positive pitch points the nose down, so the car faces downhill).
std::string chassisScene(float slope, float height = 0.9f) {
    // One pitch serves both the ground and the car, so the chassis starts parallel to the slope.
    const std::string s = std::to_string(slope);
    std::string wheels;
    const char* names[] = {"FL", "FR", "RL", "RR"};
    const float xs[] = {-0.8f, 0.8f, -0.8f, 0.8f}, zs[] = {1.3f, 1.3f, -1.3f, -1.3f};
    // Each wheel's text opens with a comma because it is appended after the Car object in the same
    // array.
    for (int i = 0; i < 4; ++i)
        wheels += std::string(",{\"name\":\"") + names[i] + "\",\"parent\":\"Car\",\"position\":[" + std::to_string(xs[i]) + ",0," +
                  std::to_string(zs[i]) +
                  "],\"components\":[{\"type\":\"WheelCollider\",\"radius\":0.35,\"suspensionDistance\":0.3,"
                  "\"spring\":35000,\"damper\":4500,\"mass\":20}]}";
    // The slab's collider hangs half its thickness below its object, so the top face passes
    // through the origin at any pitch. At height 0.9 on level ground the wheels, hanging out 0.3
    // with radius 0.35, start 0.25 m clear and the car drops onto its springs.
    return R"({"name":"t","objects":[
        {"name":"Ground","rotation":[)" +
           s + R"(,0,0],"components":[{"type":"BoxCollider","size":[40,1,200],"center":[0,-0.5,0]}]},
        {"name":"Car","rotation":[)" +
           s + R"(,0,0],"position":[0,)" + std::to_string(height) + R"(,0],"components":[
            {"type":"RigidBody","mass":600,"centerOfMass":[0,-0.1,0]},
            {"type":"BoxCollider","size":[1.6,0.4,3.6],"center":[0,0.35,0]}]})" +
           wheels + "]}";
}

// The order is fixed, since tests index into it: 0 is front left and 2 is rear left.
std::vector<WheelCollider*> wheelsOf(testkit::Harness& h) {
    return {h.comp<WheelCollider>("FL"), h.comp<WheelCollider>("FR"), h.comp<WheelCollider>("RL"), h.comp<WheelCollider>("RR")};
}

}  // namespace

TEST(PhysicsWheel, SuspensionSettlesNearItsTargetWithTheContactReported) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(0)));
    h.seconds(3);
    for (WheelCollider* w : wheelsOf(h)) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        // Target 0.15 m of compression, plus a quarter of the weight over the spring rate.
        EXPECT_NEAR(w->compression(), 0.15f + 600 * 9.81f / 4 / 35000, 0.02f);
        // The centre of mass lies midway between the axles and between the sides, so each wheel
        // carries 5886 / 4 = 1471.5 N. Over a spring of 35000 that is 0.042 m, which puts the
        // compression above at about 0.192 m.
        EXPECT_NEAR(hit.force, 600 * 9.81f / 4, 150);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
        EXPECT_NEAR(hit.point.y, 0, 0.01f);
        EXPECT_EQ(hit.collider, h.comp<BoxCollider>("Ground"));
        EXPECT_NEAR(hit.forwardSlip, 0, 0.01f);
        EXPECT_NEAR(hit.sidewaysSlip, 0, 0.01f);
    }
    EXPECT_LT(glm::length(h.comp<RigidBody>("Car")->velocity()), 0.01f);
}

TEST(PhysicsWheel, BrakedCarParkedOnATenDegreeSlopeStaysPut) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(10, 0.75f)));
    // The brakes go on before the first step, so the car lands with its wheels already held.
    for (WheelCollider* w : wheelsOf(h)) w->brakeTorque = 2000;
    h.seconds(2);
    const Vec3 parked = h.obj("Car")->position();
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {
        h.frame();
        fastest = std::max(fastest, glm::length(h.comp<RigidBody>("Car")->velocity()));
    }
    // The two limits catch different failures. Over these 10 s a steady creep of 0.01 m/s would
    // pass the speed limit below but cover 0.1 m, and fail here; a jitter on the spot would do the
    // reverse.
    EXPECT_LT(glm::length(h.obj("Car")->position() - parked), 0.03f);
    EXPECT_LT(fastest, 0.02f);  // no jitter either
}

TEST(PhysicsWheel, MotorTorqueDrivesForwardWithWheelspinAndHardBrakingSlipsBackward) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(0)));
    h.seconds(1);
    auto wheels = wheelsOf(h);
    RigidBody* car = h.comp<RigidBody>("Car");
    // At radius 0.35 this asks for about 4290 N at each contact, nearly three times the load the
    // wheel carries, so the tyres have to spin.
    for (WheelCollider* w : wheels) w->motorTorque = 1500;  // far more than the tyres can put down
    float spin = 0;
    for (int i = 0; i < 25; ++i) {
        h.frame();
        spin = std::max(spin, wheels[2]->hit().forwardSlip);
    }
    EXPECT_GT(spin, 0.3f);
    // Now about 860 N per wheel, well below its load, so that the torque goes into speed rather
    // than wheelspin.
    for (WheelCollider* w : wheels) w->motorTorque = 300;
    h.seconds(3);
    EXPECT_GT(car->velocity().z, 5);
    EXPECT_LT(std::abs(car->velocity().x), 0.3f);
    EXPECT_GT(wheels[0]->spinVelocity(), 0);
    for (WheelCollider* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 5000;
    }
    // Slip turns negative when the wheel runs slower than the ground passes under it, so the
    // strongest skid is the minimum.
    float skid = 0;
    for (int i = 0; i < 10; ++i) {
        h.frame();
        skid = std::min(skid, wheels[0]->hit().forwardSlip);
    }
    EXPECT_LT(skid, -0.3f);
    h.seconds(4);
    EXPECT_LT(std::abs(car->velocity().z), 0.05f);
    EXPECT_EQ(wheels[0]->spinVelocity(), 0);  // stopped, not turned backwards
}

TEST(PhysicsWheel, BrakeStopsAFreeSpinningWheelWithoutReversingIt) {
    testkit::PhysicsHarness h;
    // Out of reach of the ground, and with gravity off it stays there, so motor and brake alone
    // decide the spin.
    ASSERT_TRUE(h.load(chassisScene(0, 50)));  // far above the ground
    h.comp<RigidBody>("Car")->useGravity = false;
    WheelCollider* w = h.comp<WheelCollider>("FL");
    w->motorTorque = 50;
    h.frame(25);
    ASSERT_GT(w->spinVelocity(), 10);
    w->motorTorque = 0;
    w->brakeTorque = 20;
    float last = w->spinVelocity();
    for (int i = 0; i < 100; ++i) {
        h.frame();
        // Equality is allowed, since a wheel that has stopped must stay at exactly zero for the
        // remaining frames.
        EXPECT_LE(w->spinVelocity(), last);
        EXPECT_GE(w->spinVelocity(), 0);
        last = w->spinVelocity();
    }
    EXPECT_EQ(w->spinVelocity(), 0);
}

TEST(PhysicsWheel, WithoutContactNormalAndSlipsAreZeroAndThePoseHangsFullyOut) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(0, 50)));
    h.comp<RigidBody>("Car")->useGravity = false;
    WheelCollider* w = h.comp<WheelCollider>("FR");
    // The wheel is driven and steered on purpose: zero slip then comes from the lack of contact,
    // not from a wheel at rest.
    w->motorTorque = 100;
    w->steerAngle = 30;
    h.frame(5);
    WheelHit hit;
    EXPECT_FALSE(w->getGroundHit(hit));
    EXPECT_EQ(hit.normal, Vec3(0));
    EXPECT_EQ(w->hit().forwardSlip, 0);
    EXPECT_EQ(w->hit().sidewaysSlip, 0);
    Vec3 pos;
    Quat rot;
    w->getWorldPose(pos, rot);
    const Vec3 mount = h.obj("FR")->position();
    // With nothing to push it up, the hub hangs the whole suspension distance of 0.3 m below its
    // mount.
    EXPECT_NEAR(pos.y, mount.y - 0.3f, 1e-4f);
    // Steered 30 degrees to the right; the spin only turns it about its axle.
    const Vec3 axle = rot * kRight;
    // A yaw of 30 degrees takes the right axis (1, 0, 0) to (0.866, 0, -0.5). The axle is compared
    // because the spin angle doesn't affect it.
    EXPECT_NEAR(axle.x, std::cos(30 * kDeg2Rad), 1e-3f);
    EXPECT_NEAR(axle.z, -std::sin(30 * kDeg2Rad), 1e-3f);
}

TEST(PhysicsWheel, WheelsIgnoreTriggersUnderThem) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(0)));
    SceneObject* zone = h.engine().createObject("Zone");
    // The trigger reaches from y = 0 to 0.4, above the ground and under all four wheels, so a
    // query that counted it would meet it first.
    zone->setPosition({0, 0.2f, 0});
    zone->addComponent<BoxCollider>()->isTrigger = true;
    zone->getComponent<BoxCollider>()->size = {10, 0.4f, 10};
    h.seconds(2);
    WheelHit hit;
    ASSERT_TRUE(h.comp<WheelCollider>("RL")->getGroundHit(hit));
    EXPECT_EQ(hit.collider, h.comp<BoxCollider>("Ground"));
}

namespace {

// The chassis on a ground slab whose collider is given `surface` fields (JSON, from a comma).
std::string chassisOn(float slope, const std::string& surface) {
    std::string s = chassisScene(slope, slope > 0 ? 0.75f : 0.9f);
    // This text must match the slab's entry in chassisScene character for character, and the car's
    // own box has another centre, so only the ground is changed. If the entry there is edited and
    // no longer found, replace() throws std::out_of_range.
    const std::string box = R"("center":[0,-0.5,0])";
    s.replace(s.find(box), box.size(), box + surface);
    return s;
}

}  // namespace

TEST(PhysicsWheel, RollingResistanceHoldsAFreeCarOnAGentleSlopeButNotOnAHill) {
    struct Case {
        float slope;
        bool stays;
    };
    // Along the slope gravity pulls with 9.81 * sin(slope): 0.12 m/s² at 0.7 degrees, which
    // rolling resistance has to hold, and 1.03 m/s² at 6 degrees, which it must not. No brake is
    // set in either case.
    for (const Case c : {Case{0.7f, true}, Case{6, false}}) {
        testkit::PhysicsHarness h;
        ASSERT_TRUE(h.load(chassisOn(c.slope, "")));
        h.seconds(2);
        const Vec3 parked = h.obj("Car")->position();
        h.seconds(10);
        const float moved = glm::length(h.obj("Car")->position() - parked);
        if (c.stays) EXPECT_LT(moved, 0.05f) << c.slope;
        else EXPECT_GT(moved, 5.0f) << c.slope;
    }
}

TEST(PhysicsWheel, TheGroundsSurfaceSetsGripAndRollingResistanceAndSoftTyresSinkIn) {
    // Coasting from 15 m/s for 3 s: on grass (the terrain's surface) more speed is lost than on
    // the road, and more again by tyres that sink into soft ground.
    auto coast = [](const std::string& surface, float softGround) {
        testkit::PhysicsHarness h;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // lambda that returns a float.
        EXPECT_TRUE(h.load(chassisOn(0, surface)));
        for (WheelCollider* w : wheelsOf(h)) w->softGroundScale = softGround;
        h.seconds(1);
        // The speed is given only after a second of settling, so the drop onto the springs doesn't
        // disturb the coasting.
        h.comp<RigidBody>("Car")->setVelocity(Vec3(0, 0, 15));
        h.seconds(3);
        return h.comp<RigidBody>("Car")->velocity().z;
    };
    const GroundSurface g = GroundSurface::grass();
    // The numbers are read from GroundSurface::grass(), so the test follows when that surface is
    // tuned. The text opens with a comma, as chassisOn needs.
    const std::string grass = R"(,"grip":)" + std::to_string(g.grip) + R"(,"rollingResistance":)" + std::to_string(g.rollingResistance) +
                              R"(,"rollingDrag":)" + std::to_string(g.rollingDrag);
    const float road = coast("", 1), onGrass = coast(grass, 1), sinking = coast(grass, 2);
    EXPECT_GT(road, 12.5f);
    EXPECT_LT(onGrass, road - 1.5f);
    EXPECT_LT(sinking, onGrass - 1.0f);
    // The terrain builder's ground is grass.
    testkit::PhysicsHarness t;
    ASSERT_TRUE(
        t.load(R"({"name":"t","objects":[{"name":"T","components":[{"type":"TerrainBuilder","size":50,"height":0,"resolution":4}]}]})"));
    // The collider is looked up only after a frame has run on the builder.
    t.frame();
    const auto* tc = t.comp<TerrainCollider>("T");
    ASSERT_TRUE(tc);
    EXPECT_FLOAT_EQ(tc->grip, g.grip);
    EXPECT_FLOAT_EQ(tc->rollingDrag, g.rollingDrag);
}

TEST(PhysicsWheel, ABodysSpeedLimitHoldsThroughTheStep) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(chassisScene(0, 200)));
    RigidBody* car = h.comp<RigidBody>("Car");
    car->maxSpeed = 5;
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        h.frame();
        fastest = std::max(fastest, glm::length(car->velocity()));
    }
    // Unlimited, 2 s of fall would reach about 19.6 m/s, and from 200 m the car meets no ground in
    // that time. The check works both ways: the limit is reached and never passed.
    EXPECT_NEAR(fastest, 5, 1e-3f);  // falling, held at the limit
}
