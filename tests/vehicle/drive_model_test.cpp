// The drive model's rules on controlled inputs, on a vehicle with real wheel colliders.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animation_controller.h"
#include "vehicle/ride_fixture.h"

using engine::Vec3;
using game::CarController;

namespace {

// Each test calls start() before it uses car, rb or wheel(), which are null or unusable until the
// scene is loaded. Wheels 0 and 1 are the front pair, 2 and 3 the rear; indices 4 to 7 are further
// colliders that steer with the front.
struct Ride : ::testing::Test {
    testkit::PhysicsHarness h;
    CarController* car = nullptr;
    engine::RigidBody* rb = nullptr;

    // The options are turned into the scene before it loads, and the store is filled first because
    // the controller reads the save when the scene starts.
    void start(const ridetest::VehicleOptions& o = {}) {
        ridetest::firstRunStore(h.store());
        ASSERT_TRUE(h.load(ridetest::vehicleScene(o)));
        h.frame(30);  // settle on the suspension
        car = h.comp<CarController>("Car");
        rb = h.comp<engine::RigidBody>("Car");
        ASSERT_TRUE(car && rb);
    }
    engine::WheelCollider& wheel(int i) { return *car->m_WheelColliders[i]; }
};

// The angle is 1.7 x weakening x maximum. At a displayed 10 that is 1.7 x 0.5 x 20 = 17 degrees;
// at 30 the weakening ends and it is 1.7 x 14 = 23.8. The tiny smoothTime lets the smoothed
// steering reach its target in a single Move.
TEST_F(Ride, MaximumSteerAngleFollowsTheDisplayedSpeedAndWeakensBelow30) {
    start(ridetest::VehicleOptions().withExtra(R"(,"smoothTime":0.0001,"oslabieniekierownicy":0.5)"));
    h.store().setInt("TypSterowania", 2);  // only the axis steers
    // The save was already read in start(), so the field is set as well as the store.
    car->TypSterowania = 2;
    h.input().overrideAxis("Horizontal", 1);
    struct Case {
        float shown, maxAngle, weak;
    };
    // Each limit belongs to the faster band: 10, 18, 30 and 45 already take the smaller maximum,
    // and 30 is also the first speed without weakening.
    for (const Case c : {Case{9.9f, 26, 0.5f}, Case{10, 20, 0.5f}, Case{17.9f, 20, 0.5f}, Case{18, 18, 0.5f}, Case{29.9f, 18, 0.5f},
                         Case{30, 14, 1}, Case{44.9f, 14, 1}, Case{45, 12, 1}}) {
        // Move follows at once, with no frame between, so the displayed speed stays as written
        // instead of being worked out from the body.
        car->m_CurrentSpedo = c.shown;
        car->Move(0, 0, 0, 0);
        EXPECT_FLOAT_EQ(car->m_MaximumSteerAngle, c.maxAngle) << c.shown;
        EXPECT_NEAR(car->m_SteerAngle, 1.7f * c.weak * c.maxAngle, 0.01f) << c.shown;
        for (int i : {0, 1, 4, 5, 6, 7}) EXPECT_FLOAT_EQ(wheel(i).steerAngle, car->m_SteerAngle) << i;
        EXPECT_FLOAT_EQ(wheel(2).steerAngle, 0);
    }
}

TEST_F(Ride, ArrowsSteerOnlyWithTheArrowControlTypeAndRightWins) {
    start(ridetest::VehicleOptions().withExtra(R"(,"smoothTime":0.0001,"oslabieniekierownicy":1)"));
    struct Case {
        int type;
        bool left, right;
        float target;
    };
    // With type 1 an arrow aims at 0.6 to its side, and both together count as right. Types 0 and
    // 2 ignore the arrows.
    for (const Case c : {Case{1, true, false, -0.6f}, Case{1, false, true, 0.6f}, Case{1, true, true, 0.6f}, Case{0, true, true, 0},
                         Case{2, false, true, 0}}) {
        car->TypSterowania = c.type;
        car->Lewo = c.left;
        car->Prawo = c.right;
        // Steering is smoothed from its last value, so both fields are cleared; otherwise a case
        // would start from where the previous one left the bars.
        car->predkosckierownicy = car->predkosckierownicyV = 0;
        car->m_CurrentSpedo = 0;
        car->Move(0, 0, 0, 0);
        EXPECT_NEAR(car->predkosckierownicy, c.target * 1.7f, 1e-3f) << c.type << c.left << c.right;
    }
}

// Below 8 mph the throttle gives the factor taken from the saved Traction, from 8 mph on it gives
// przyspieszenie2. A boost sets power to 1 whether or not the throttle is held and whatever the
// speed.
TEST_F(Ride, ThrottleFactorSwitchesAt8MphAndABoostGivesFullPower) {
    start(ridetest::VehicleOptions().withExtra(R"(,"przyspieszenie2":0.5)"));
    struct Case {
        float mph;
        bool gaz, boost;
        float power;
    };
    for (const Case c : {Case{7.9f, true, false, 1}, Case{8, true, false, 0.5f}, Case{12, false, false, 0}, Case{3, false, true, 1},
                         Case{12, true, true, 1}}) {
        rb->setVelocity(Vec3(0, 0, ridetest::msForMph(c.mph)));
        car->Gazwcisniety = c.gaz;
        car->boost = c.boost;
        car->onFrame();
        EXPECT_FLOAT_EQ(car->power, c.power) << c.mph << " mph";
    }
    h.store().setInt("Traction", 3);
    // Traction is read at start, so onStart runs again to pick up the new value.
    car->onStart();
    car->boost = false;
    car->Gazwcisniety = true;
    rb->setVelocity(Vec3(0, 0, 1));
    car->onFrame();
    EXPECT_FLOAT_EQ(car->power, 3);
    car->boost = true;
    car->onFrame();
    // The boost replaces the throttle factor and isn't added to it, so with Traction 3 it lowers
    // the power from 3 to 1.
    EXPECT_FLOAT_EQ(car->power, 1);
}

// Each sequence switches the boost off at its own end, so a second one doesn't extend the first:
// started at 2 s, it is cut off between 4.1 and 4.3 s. The wait to 6.8 s covers the second one's
// own end.
TEST_F(Ride, TwoBoostsTwoSecondsApartEndWithTheFirst) {
    start();
    auto* mgla = h.obj("Mgla");
    car->startSequence("Boost");
    EXPECT_TRUE(car->boost);
    EXPECT_TRUE(mgla->activeSelf());
    h.seconds(2);
    car->startSequence("Boost");
    h.seconds(2.1);
    EXPECT_TRUE(car->boost);
    EXPECT_FLOAT_EQ(car->power, 1);  // without the throttle
    h.seconds(0.2);                  // 4.3 s after the first
    EXPECT_FALSE(car->boost);
    EXPECT_FALSE(mgla->activeSelf());
    h.seconds(2.5);  // past the second one's end: nothing comes back
    EXPECT_FALSE(car->boost);
    EXPECT_FALSE(mgla->activeSelf());
}

// The brake input of -9 is limited to a BrakeInput of 1. At 4 mph it becomes reverse torque of -50
// with the brakes released; at 20 mph it is brake torque 300 on all four wheels, while the rear
// pair still gets its drive torque, 400 split in two.
TEST_F(Ride, BrakeReversesWhenSlowAndBrakesWhenFast) {
    start(ridetest::VehicleOptions().withDrive("RearWheelDrive"));
    struct Case {
        float mph;
        float brake, motor;
    };
    car->power = 1;
    for (const Case c : {Case{4, 0, -50}, Case{20, 300, 400 * 0.5f}}) {
        // 7 is a marker no rule produces: a wheel that still holds it afterwards wasn't written by
        // Move.
        for (int i = 0; i < 4; ++i) wheel(i).motorTorque = wheel(i).brakeTorque = 7;
        rb->setVelocity(Vec3(0, 0, ridetest::msForMph(c.mph)));
        car->Move(0, -9, -9, 0);
        EXPECT_FLOAT_EQ(car->BrakeInput, 1);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).brakeTorque, c.brake) << c.mph << " mph, wheel " << i;
        for (int i : {2, 3}) EXPECT_FLOAT_EQ(wheel(i).motorTorque, c.motor) << c.mph << " mph, wheel " << i;
    }
    EXPECT_FLOAT_EQ(wheel(0).motorTorque, 7);  // not driven, not rewritten at 20 mph
}

// The velocity is turned by the change in yaw since the last Move. With m_SteerHelper at 1 it
// turns by the full amount: 5 degrees takes (0, 0, 10) to about (0.87, 0, 9.96). A change of 10
// degrees or more is treated as a jump and leaves the velocity alone.
TEST_F(Ride, VelocityFollowsTheHeadingUnlessTheYawJumpedTenDegrees) {
    start(ridetest::VehicleOptions().withExtra(R"(,"m_SteerHelper":1)"));
    for (const auto& [yawChange, turned] : {std::pair{5.0f, 5.0f}, {-9.5f, -9.5f}, {10.0f, 0.0f}, {-30.0f, 0.0f}}) {
        const float yaw = car->object().eulerAngles().y;
        // Faking the previous yaw gives the wanted change without turning the vehicle.
        car->m_OldRotation = yaw - yawChange;
        rb->setVelocity(Vec3(0, 0, 10));
        car->Move(0, 0, 0, 0);
        const Vec3 v = rb->velocity();
        EXPECT_NEAR(std::atan2(v.x, v.z) * engine::kRad2Deg, turned, 0.05f) << yawChange;
        // The stored yaw is updated even when the turn is skipped, so a jump is ignored once and
        // the next Move compares with the new heading.
        EXPECT_FLOAT_EQ(car->m_OldRotation, yaw);
    }
}

TEST_F(Ride, KeyJHeldZeroesTheWheelTorques) {
    start();
    car->power = 1;
    h.input().setKey("j", true);
    car->Move(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(i).motorTorque, 0) << i;
    h.input().setKey("j", false);
    // The zero lasts only while the key is held; the next Move writes the drive torque again.
    car->Move(0, 0, 0, 0);
    EXPECT_GT(wheel(0).motorTorque, 0);
}

// Brakes at 20 mph, where the rear wheels of the reversing test above still receive drive torque.
// Here it must stay 0 on all four wheels, while the brake torque reaches its usual 300.
TEST_F(Ride, WithoutTheChaseCameraNoDriveTorqueIsWrittenButBrakingActs) {
    start(ridetest::VehicleOptions().withCamera(false));
    car->power = 1;
    rb->setVelocity(Vec3(0, 0, ridetest::msForMph(20)));
    car->Move(0, 0, -1, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wheel(i).motorTorque, 0);
        EXPECT_FLOAT_EQ(wheel(i).brakeTorque, 300);
    }
}

TEST_F(Ride, SpeedCapInBothUnitsAndTheBackwardRuleOnlyInKph) {
    struct Case {
        const char* unit;
        Vec3 v;  // m/s, the vehicle faces +Z
        Vec3 after;
    };
    // The cap is 76 in the unit chosen for the vehicle, turned into m/s here: 76 km/h is about
    // 21.1 m/s, so 30 m/s is cut while 15 m/s is left alone.
    const float kph76 = 76 / 3.6f, mph76 = 76 / CarController::kMph;
    // Backward in KPH, -30 km/h is held to -20 while -10 passes unchanged.
    for (const Case c : {Case{"KPH", {0, 0, 30}, {0, 0, kph76}}, Case{"MPH", {0, 0, 40}, {0, 0, mph76}},
                         Case{"KPH", {0, 0, -10 / 3.6f}, {0, 0, -10 / 3.6f}}, Case{"KPH", {0, 0, -30 / 3.6f}, {0, 0, -20 / 3.6f}},
                         Case{"MPH", {0, 0, -10 / 3.6f}, {0, 0, -10 / 3.6f}}, Case{"KPH", {0, 0, 15}, {0, 0, 15}}}) {
        // The unit is part of the scene, so each case loads a vehicle of its own instead of using
        // the fixture's.
        testkit::PhysicsHarness hh;
        ridetest::firstRunStore(hh.store());
        ASSERT_TRUE(hh.load(ridetest::vehicleScene(ridetest::VehicleOptions().withSpeedType(c.unit))));
        hh.frame(30);
        auto* cc = hh.comp<CarController>("Car");
        auto* body = hh.comp<engine::RigidBody>("Car");
        body->setVelocity(c.v);
        cc->Move(0, 0, 0, 0);
        const Vec3 got = body->velocity();
        EXPECT_NEAR(got.z, c.after.z, 1e-3f) << c.unit << " " << c.v.z;
        EXPECT_NEAR(got.x, 0, 1e-3f);
    }
}

// The torque starts at 3000 x (1 - 0.5) = 1500. A Move with both front wheels slipping at 0.2 or
// more takes off 20 x 0.5 = 10, so the first such step from there ends at 1490.
TEST_F(Ride, TractionControlCutsTorqueWhileBothFrontWheelsSpin) {
    start(ridetest::VehicleOptions()
              .withDrive("FrontWheelDrive")
              .withExtra(R"(,"m_TractionControl":0.5,"m_SlipLimit":0.2,"m_FullTorqueOverAllWheels":3000)"));
    EXPECT_FLOAT_EQ(car->m_CurrentTorque, 1500);
    car->power = 1;
    int cut = 0;
    for (int step = 0; step < 40; ++step) {
        engine::WheelHit a, b;
        // Slip is read before Move, from the same wheel contact that Move works with; after
        // h.frame() it would belong to the next step.
        wheel(0).getGroundHit(a);
        wheel(1).getGroundHit(b);
        const float before = car->m_CurrentTorque;
        car->Move(0, 0, 0, 0);
        // Steps where just one wheel spins, or almost no torque is left, follow other sums, so
        // they are checked against the upper limit alone.
        if (a.forwardSlip >= 0.2f && b.forwardSlip >= 0.2f && before >= 10 * 0.5f) {
            EXPECT_FLOAT_EQ(car->m_CurrentTorque, before - 20 * 0.5f) << step;
            ++cut;
        }
        EXPECT_LE(car->m_CurrentTorque, 3000);
        h.frame();
    }
    // Without this the test would pass even if the wheels never slipped and the branch above never
    // ran.
    EXPECT_GT(cut, 5);  // the wheels did spin
}

// With no traction control set, the starting torque is the whole 3000 and wheel spin must not
// change it.
TEST_F(Ride, WithoutTractionControlTheTorqueStaysFull) {
    start(ridetest::VehicleOptions().withDrive("FrontWheelDrive").withExtra(R"(,"m_FullTorqueOverAllWheels":3000)"));
    car->power = 1;
    for (int step = 0; step < 30; ++step) {
        car->Move(0, 0, 0, 0);
        h.frame();
        EXPECT_FLOAT_EQ(car->m_CurrentTorque, 3000);
    }
}

// Drops the vehicle from height 25 and lets the frames do the counting. The bonus must show
// exactly while lecimy is above 31, so step 31 hides it and step 32 shows it.
TEST_F(Ride, AllWheelsInTheAirCountStepsAndShowTheBonusFrom32) {
    start(ridetest::VehicleOptions().withHeight(25).withUserControl());
    auto* bonus = h.obj("Bonus");
    float most = 0;
    bool landed = false;
    for (int step = 0; step < 200 && !landed; ++step) {
        h.frame();
        most = std::max(most, car->lecimy);
        EXPECT_EQ(bonus->activeSelf(), car->lecimy > 31) << "steps in the air " << car->lecimy;
        // The count is also 0 before the fall begins, so landing needs a count that has first
        // passed 40.
        landed = most > 40 && car->lecimy == 0;
    }
    EXPECT_TRUE(landed);
    EXPECT_FALSE(bonus->activeSelf());
    EXPECT_EQ(car->latanie, 0);
}

// One fixed step in the air, run by hand. At a displayed 20, roll falls from 40 by 90 x 0.02 to
// 38.2, pitch from 20 by 45 x 0.02 to 19.1, and yaw goes straight to the 70 held in rotationa.
// Exactly 15 is still too slow, and the angles stay.
TEST_F(Ride, AttitudeHoldLevelsOnlyAboveDisplayedSpeed15) {
    for (const float shown : {15.0f, 20.0f}) {
        testkit::PhysicsHarness hh;
        ridetest::firstRunStore(hh.store());
        ASSERT_TRUE(
            hh.load(ridetest::vehicleScene(ridetest::VehicleOptions().withHeight(30).withExtra(R"(,"posit1":90,"posit0":45,"posit2":0)"))));
        auto* cc = hh.comp<CarController>("Car");
        hh.frame();
        cc->object().setEulerAngles(Vec3(20, 30, 40));
        cc->rotationa = engine::fromEuler(Vec3(0, 70, 0));
        cc->latanie = 2;
        cc->m_CurrentSpedo = shown;
        cc->onFixedStep();
        const Vec3 e = cc->object().eulerAngles();
        if (shown > 15) {
            EXPECT_NEAR(e.z, 40 - 90 * 0.02f, 0.05f);
            EXPECT_NEAR(e.x, 20 - 45 * 0.02f, 0.05f);
            EXPECT_NEAR(e.y, 70, 0.05f);
        } else {
            EXPECT_NEAR(e.z, 40, 0.05f);
            EXPECT_NEAR(e.y, 30, 0.05f);
        }
    }
}

// Loads the scene itself instead of calling start(), which would write the first-run values into
// the store. All keys go in before the load, since that is when the controller reads them.
TEST_F(Ride, SceneStartReadsTheSaveAndCountsTheLevelStart) {
    h.store().setInt("TopSpeed", 82);
    h.store().setInt("Traction", 3);
    h.store().setInt("TypSterowania", 1);
    h.store().setFloat("kalorie", 12.5f);
    h.store().setInt("Licznikdoreklamy", 1);
    ASSERT_TRUE(h.load(ridetest::vehicleScene(ridetest::VehicleOptions().withExtra(R"(,"m_TractionControl":0.25)"))));
    h.frame();
    car = h.comp<CarController>("Car");
    EXPECT_FLOAT_EQ(car->m_Topspeed, 82);
    EXPECT_FLOAT_EQ(car->przyspieszenie1ster, 3);
    EXPECT_EQ(car->TypSterowania, 1);
    EXPECT_FLOAT_EQ(car->kalorie, 12.5f);
    EXPECT_EQ(h.store().getInt("Licznikdoreklamy"), 2);
    // The default full torque of 400 x (1 - 0.25).
    EXPECT_FLOAT_EQ(car->m_CurrentTorque, 300);
    EXPECT_FALSE(h.obj("Bonus")->activeSelf());
}

TEST_F(Ride, GoatWalksAndRunsByMphAndStandsStillInTheAir) {
    start(ridetest::VehicleOptions().withExtra(R"(,"Koza":"Goat")"));
    auto* anim = h.comp<engine::AnimationController>("Goat");
    struct Case {
        float mph, airSteps, speed;
    };
    // 7 is a marker: at exactly 1 mph the controller writes nothing, so the first case must still
    // find it.
    anim->setFloat("Speed", 7);
    // The order matters, because a case at 1 mph keeps the speed the one before it left: 7 first,
    // then 0. Above 1 and up to 12 mph gives 1, faster gives 3, and more than 5 steps in the air
    // gives 0 even at 12.5 mph.
    for (const Case c : {Case{1, 0, 7}, Case{0.5f, 0, 0}, Case{1, 0, 0}, Case{12, 0, 1}, Case{12.5f, 0, 3}, Case{12.5f, 5, 3},
                         Case{12.5f, 6, 0}, Case{5, 4, 1}}) {
        rb->setVelocity(Vec3(0, 0, ridetest::msForMph(c.mph)));
        car->lecimy = c.airSteps;
        car->onFrame();
        EXPECT_FLOAT_EQ(anim->getFloat("Speed"), c.speed) << c.mph << " mph, " << c.airSteps << " steps in the air";
    }
}

// The store is left empty, so the cap is 0. A standing vehicle would then make speed over cap 0 /
// 0, which is NaN in floating point and would spread into the gear factor and the revs.
TEST(Revs, WithoutASavedTopSpeedTheCapIsZeroAndTheRevsStayFinite) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(ridetest::vehicleScene()));
    h.frame(10);
    auto* car = h.comp<CarController>("Car");
    EXPECT_FLOAT_EQ(car->m_Topspeed, 0);
    h.comp<engine::RigidBody>("Car")->setVelocity(Vec3(0, 0, 0));
    // Several calls, because Move builds on the gear and revs left by the one before, and a bad
    // value could show up later than the first.
    for (int i = 0; i < 5; ++i) car->Move(0, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(car->Revs));
    EXPECT_TRUE(std::isfinite(car->m_GearFactor));
    EXPECT_EQ(car->m_GearNum, 0);
}

TEST(SpeedLabel, ShowsTheRoundedDisplayedSpeed) {
    testkit::PhysicsHarness h;
    ridetest::firstRunStore(h.store());
    ASSERT_TRUE(h.load(ridetest::vehicleScene()));
    h.frame();
    auto* car = h.comp<CarController>("Car");
    auto* rb = h.comp<engine::RigidBody>("Car");
    // Rounding goes to the nearest whole number, not down: 12.6 km/h, set as 3.5 m/s, shows 13.
    for (const auto& [kmh, shown] : {std::pair{12.4f, "12"}, {12.6f, "13"}, {0.0f, "0"}}) {
        rb->setVelocity(Vec3(0, 0, kmh / 3.6f));
        car->onFrame();
        EXPECT_EQ(h.comp<engine::Text>("Speed")->text(), shown);
    }
}

}  // namespace
