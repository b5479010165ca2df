// The bicycle on the test track: parking on the slope, reaching the cap, tyre slip under drive
// and brake, a jump from the kicker, and the calories of a ride.
#include <gtest/gtest.h>

#include "app/autopilot.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "vehicle/CalorieCounter.h"
#include "vehicle/ride_fixture.h"

using engine::Vec3;
using game::CarController;

namespace {

struct TestTrack : ::testing::Test {
    testkit::PhysicsHarness h;
    CarController* car = nullptr;
    engine::RigidBody* rb = nullptr;
    void SetUp() override {
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        ASSERT_TRUE(h.loadFile("testtrack.json"));
        car = h.comp<CarController>("Rower");
        rb = h.comp<engine::RigidBody>("Rower");
        ASSERT_TRUE(car && rb);
    }
    // Stands the vehicle on the road surface under (x, z).
    void place(float x, float z, float yaw) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::raycast(h.engine(), Vec3(x, 30, z), Vec3(0, -1, 0), 60, hit));
        rb->teleport(hit.point + Vec3(0, 0.15f, 0), engine::fromEuler(Vec3(0, yaw, 0)));
        rb->setVelocity(Vec3(0));
    }
    void throttle(bool on) { on ? h.press("PrzyciskGaz") : h.release("PrzyciskGaz"); }
};

TEST_F(TestTrack, TheBendsAreBankedWithTheOutsideRaised) {
    h.frame();
    auto height = [&](float x, float z) {
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::raycast(h.engine(), Vec3(x, 30, z), Vec3(0, -1, 0), 60, hit));
        return hit.point.y;
    };
    // The far bend turns about (45, 240) at a radius of 45 m; the near one about (45, -40).
    EXPECT_GT(height(45, 240 + 49) - height(45, 240 + 41), 1);
    EXPECT_GT(height(45, -40 - 49) - height(45, -40 - 41), 1);
}

TEST_F(TestTrack, ParkedWithTheHandbrakeOnTheSlopeStaysPut) {
    h.obj("KameraPoscigowa")->setActive(false);  // not riding: no reset comes for a standing rider
    h.frame();
    place(90, 160, 180);    // on the climb, facing uphill
    car->Move(0, 0, 0, 1);  // the handbrake: the rear brakes stay on until written again
    h.seconds(3);
    const Vec3 parked = car->object().position();
    h.seconds(10);
    EXPECT_LT(glm::length(car->object().position() - parked), 0.05f);
    EXPECT_GT(car->object().up().y, 0.95f);
}

TEST_F(TestTrack, FullThrottleReachesTheCapOnTheStraightInTenToFifteenSeconds) {
    h.seconds(1.1);  // the panel binds to the vehicle
    throttle(true);
    double reached = -1;
    int gear = car->m_GearNum;
    for (int i = 0; i < 20 * 60 && reached < 0; ++i) {
        h.frame();
        if (car->m_CurrentSpedo >= 75.5f) reached = h.engine().time().time - 1.1;
        EXPECT_LE(std::abs(car->m_GearNum - gear), 1);
        gear = car->m_GearNum;
    }
    EXPECT_GE(reached, 10);
    EXPECT_LE(reached, 15);
    h.seconds(2);
    EXPECT_NEAR(car->m_CurrentSpedo, 76, 0.5f);
    // The gears read mph against a cap given in km/h: 47 mph of 76 is in gear 3 of 0..4.
    EXPECT_EQ(car->m_GearNum, 3);
}

TEST_F(TestTrack, ForwardSlipIsPositiveUnderWheelspinAndNegativeUnderHardBraking) {
    auto& rear = *car->m_WheelColliders[2];
    h.seconds(1.1);
    rear.setForwardFriction({0.2f, 0.4f, 0.5f, 0.3f, 1});  // a slippery tyre spins under the drive
    throttle(true);
    float spin = 0;
    for (int i = 0; i < 30; ++i) {
        h.frame();
        spin = std::max(spin, rear.hit().forwardSlip);
    }
    EXPECT_GT(spin, 0.1f);
    throttle(false);
    rb->setVelocity(car->object().forward() * 15.0f);
    car->m_BrakeTorque = 2000;
    h.press("Hamulec1");
    float lock = 0;
    for (int i = 0; i < 20; ++i) {
        h.frame();
        lock = std::min(lock, car->m_WheelColliders[0]->hit().forwardSlip);
    }
    EXPECT_LT(lock, -0.1f);
}

TEST_F(TestTrack, AJumpFromTheKickerLandsUpright) {
    place(90, 80, 180);  // back straight, the kicker ahead at z = 40
    h.seconds(1.1);
    rb->setVelocity(Vec3(0, 0, -16));
    throttle(true);
    float highest = 0, longestAir = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        h.frame();
        highest = std::max(highest, car->object().position().y);
        longestAir = std::max(longestAir, car->lecimy);
        EXPECT_GT(car->object().up().y, 0.7f) << "at z " << car->object().position().z;
    }
    EXPECT_GT(highest, 1.2f);
    EXPECT_GT(longestAir, 31);  // long enough for the bonus indicator
    // Leaving the kicker plays the take-off sound, whose 3 s then keep the jump sound back.
    auto* audio = h.comp<engine::AudioSource>("Rower");
    EXPECT_EQ(audio->oneShotCount("takeoff"), 1);
    EXPECT_EQ(audio->oneShotCount("cheer"), 0);
    EXPECT_EQ(car->lecimy, 0);
    EXPECT_GT(car->object().up().y, 0.97f);
    EXPECT_LT(car->object().position().z, 0);
}

TEST_F(TestTrack, AMinuteOfRidingBurnsCaloriesAndTheyAreStored) {
    h.store().setFloat("kalorie", 100);
    car->onStart();  // the stored total is taken when the ride starts
    auto pilot = app::Autopilot::install(h.engine());
    h.seconds(60);
    const float burned = h.comp<game::CalorieCounter>("Rower")->spalone;
    // At a rider's pace: a 3-5 minute level comes to tens of kilocalories.
    EXPECT_GT(burned, 6);
    EXPECT_LT(burned, 30);
    EXPECT_NEAR(car->kalorie, 100 + burned, 0.05f);
    EXPECT_NEAR(h.store().getFloat("kalorie"), car->kalorie, 0.5f);
}

}  // namespace

namespace {

TEST_F(TestTrack, TheAutopilotResetsWhenItIsStuck) {
    auto pilot = app::Autopilot::install(h.engine());
    h.frame();
    place(82, 140, 90);  // nose against the side of the hill's embankment
    h.seconds(14);
    EXPECT_GE(pilot->resets(), 1);
    EXPECT_LT(glm::length(car->object().position() - h.obj("PunktResetu")->position()), 40);
    EXPECT_TRUE(pilot->upright());
}

}  // namespace

namespace {

TEST_F(TestTrack, AFullLockTurnAtTheCapLeansInAndStaysUpright) {
    h.seconds(1.1);
    rb->teleport(Vec3(-200, 0.05f, -150), engine::Quat(1, 0, 0, 0));  // open grass beside the track
    rb->setVelocity(Vec3(0, 0, 76 / 3.6f));
    throttle(true);
    h.seconds(1);
    for (const float axis : {1.0f, -1.0f}) {
        h.input().overrideAxis("Horizontal", axis);
        float turned = 0, lowest = 1, yaw = car->object().eulerAngles().y;
        for (int i = 0; i < 3 * 60; ++i) {
            h.frame();
            const float now = car->object().eulerAngles().y;
            turned += engine::deltaAngle(yaw, now);
            yaw = now;
            lowest = std::min(lowest, car->object().up().y);
        }
        EXPECT_GT(turned * axis, 270) << axis;  // crisp: more than three quarters round in 3 s
        EXPECT_GT(lowest, 0.85f) << axis;
        // It leans into the turn, as a rider would.
        EXPECT_LT(car->object().right().y * axis, -0.05f) << axis;
    }
}

}  // namespace

namespace {

// The autopilot takes the far bend as fast as the bicycle's tyres hold it: fitted with tyres that
// grip twice as hard sideways, it carries more speed round the same bend.
TEST(TestTrackAutopilot, TakesTheBendFasterOnGrippierTyres) {
    float lowest[2] = {0, 0};
    for (int grippy = 0; grippy < 2; ++grippy) {
        testkit::PhysicsHarness h;
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        ASSERT_TRUE(h.loadFile("testtrack.json"));
        CarController* car = h.comp<CarController>("Rower");
        ASSERT_TRUE(car);
        if (grippy)
            for (int i = 0; i < 4; ++i) {
                engine::WheelCollider& w = *car->m_WheelColliders[static_cast<size_t>(i)];
                engine::WheelFrictionCurve side = w.sidewaysFriction();
                side.stiffness *= 2;
                w.setSidewaysFriction(side);
            }
        auto pilot = app::Autopilot::install(h.engine());
        lowest[grippy] = 1e9f;
        bool reached = false;
        for (int i = 0; i < 40 * 60; ++i) {
            h.frame();
            const Vec3 p = car->object().position();
            if (p.z > 250 && p.x > 5 && p.x < 85) {  // round the far bend (radius 45 m about (45, 240))
                reached = true;
                lowest[grippy] = std::min(lowest[grippy], car->m_CurrentSpedo);
            }
            if (reached && p.x > 88) break;
        }
        EXPECT_TRUE(reached) << grippy;
        EXPECT_EQ(pilot->resets(), 0) << grippy;
    }
    EXPECT_GT(lowest[1], lowest[0] + 4) << lowest[0] << " km/h on its own tyres";
}

}  // namespace
