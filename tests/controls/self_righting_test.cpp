// Righting in place, the four resets, the reset button's count and latch, and restart zones.
#include <gtest/gtest.h>

#include "controls/CarSelfRighting.h"
#include "controls/RestartCollider.h"
#include "platform/core/object.h"
#include "vehicle/ride_fixture.h"

using engine::Vec3;
using game::CarSelfRighting;

namespace {

struct Reset : ::testing::Test {
    testkit::PhysicsHarness h;
    CarSelfRighting* sr = nullptr;
    engine::SceneObject* car = nullptr;
    ridetest::NullOverlay overlay;

    void start(ridetest::VehicleOptions o = {}, int extraReset = 0) {
        ridetest::firstRunStore(h.store());
        h.store().setInt("ExtraReset", extraReset);
        ASSERT_TRUE(h.load(ridetest::vehicleScene(o.withSelfRighting().withUserControl())));
        car = h.obj("Car");
        sr = car->getComponent<CarSelfRighting>();
        ASSERT_TRUE(sr);
    }
    // One frame with an overlay pass, as the UI runs it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            h.frame();
            sr->onOverlay(overlay);
        }
    }
    void secs(double s) { frames(static_cast<int>(s / h.dt + 0.5)); }
    bool atResetPoint() const { return glm::length(car->position() - Vec3(50, 0.5f, 20)) < 0.6f; }
};

TEST_F(Reset, OverturnedAndStillIsRightedThreeSecondsLaterOneUnitUpSameHeading) {
    start(ridetest::VehicleOptions().withHeight(0.8f));
    car->setEulerAngles(Vec3(0, 40, 180));
    double restingSince = -1, rightedAt = -1;
    float yBefore = 0;
    for (int i = 0; i < 600 && rightedAt < 0; ++i) {
        yBefore = car->position().y;
        const bool wasUpsideDown = car->up().y < 0;
        h.frame();
        const float speed = glm::length(h.comp<engine::RigidBody>("Car")->velocity());
        if (restingSince < 0 && speed <= 1) restingSince = h.engine().time().time;
        if (wasUpsideDown && car->up().y > 0.99f) {
            rightedAt = h.engine().time().time;
            EXPECT_NEAR(car->position().y - yBefore, 1, 0.1f);
        }
    }
    ASSERT_GT(rightedAt, 0);
    EXPECT_NEAR(rightedAt - restingSince, 3, 0.6);
    EXPECT_NEAR(car->eulerAngles().y, 40, 1);
}

// The slow and arrow counters count frames of a 60 Hz screen: 251 of them there for the slow one
// (401 in the city), 121 with the guidance arrow shown, and the same game time at any other frame
// rate, to within one of its frames.
TEST_F(Reset, StandingStillStartsTheResetAfterTheSameGameTimeAtAnyFrameRate) {
    struct Case {
        double hz;
        bool city, arrow;
        int frames60;
    };
    for (const Case c : {Case{60, false, false, 251}, Case{60, true, false, 401}, Case{144, false, false, 251}, Case{144, true, false, 401},
                         Case{30, false, false, 251}, Case{60, false, true, 121}, Case{144, false, true, 121}}) {
        testkit::PhysicsHarness hh;
        hh.dt = static_cast<float>(1 / c.hz);
        ASSERT_TRUE(hh.load(ridetest::vehicleScene(ridetest::VehicleOptions().withSelfRighting().withUserControl())));
        auto* s = hh.comp<CarSelfRighting>("Car");
        s->Miasto = c.city;
        if (c.arrow) s->arrow = hh.obj("Cam");  // any shown object stands in for the arrow
        int frames = 0;
        while (!s->m_showing && frames < 5000) hh.frame(), ++frames;
        const double limit = (c.frames60 - 1) / 60.0;
        if (c.hz == 60) {
            EXPECT_EQ(frames, c.frames60);
        }
        EXPECT_GT(hh.engine().time().time, limit) << c.hz << " Hz";
        EXPECT_LE(hh.engine().time().time, limit + 1 / c.hz + 1e-6) << c.hz << " Hz";
        hh.seconds(3.9);
        EXPECT_GT(glm::length(hh.obj("Car")->position() - Vec3(50, 0.5f, 20)), 10);
        hh.seconds(0.2);
        EXPECT_LT(glm::length(hh.obj("Car")->position() - Vec3(50, 0.5f, 20)), 0.6f) << c.hz << " Hz";
        EXPECT_NEAR(hh.obj("Car")->eulerAngles().y, 90, 1);
        EXPECT_FALSE(s->m_showing);
    }
}

// Standing still for a second and then pausing for five: the frozen frames count for nothing,
// the overlay does not come up behind the pause panel, and the reset waits for the ride to run.
TEST_F(Reset, APauseDoesNotAdvanceTheSlowCounter) {
    start();
    h.dt = 1.0f / 60;
    frames(60);
    const float before = sr->odliczanka;
    h.engine().time().timeScale = 0;
    h.input().setKey("joystick button 3", true);  // a pad press behind the pause panel does nothing
    frames(300);
    h.input().setKey("joystick button 3", false);
    EXPECT_FLOAT_EQ(sr->odliczanka, before);
    EXPECT_FALSE(sr->m_showing);
    EXPECT_FALSE(h.obj("Overlay")->activeSelf());
    h.engine().time().timeScale = 1;
    frames(250 - 60 - 5);
    EXPECT_FALSE(sr->m_showing);
    frames(10);
    EXPECT_TRUE(sr->m_showing);
}

// A reset puts the vehicle at the reset point at rest, whatever it was doing when the wait ran
// out (here: riding on at 45 km/h while the restart zone's overlay was up).
TEST_F(Reset, TheVehicleArrivesAtTheResetPointAtRest) {
    start();
    frames(5);
    h.comp<game::RestartCollider>("Zone")->onTriggerEnter(engine::TriggerContact{h.obj("Body"), nullptr});
    secs(7.9);
    auto* rb = h.comp<engine::RigidBody>("Car");
    rb->setVelocity(Vec3(12.5f, 0, 0));
    rb->setAngularVelocity(Vec3(0, 2, 0));
    while (!atResetPoint() && h.engine().time().time < 9) frames(1);
    ASSERT_TRUE(atResetPoint());
    EXPECT_LT(glm::length(rb->velocity()), 0.5f);
    EXPECT_LT(glm::length(rb->angularVelocity()), 0.1f);
}

TEST_F(Reset, ResetButtonWithTwoExtraResetsAllowsSixPressesThenHides) {
    start({}, 2);
    h.frame();
    EXPECT_EQ(sr->iloscresetu, 6);
    auto* button = h.obj("ResetButton");
    for (int press = 1; press <= 6; ++press) {
        sr->odliczanka = 0;
        sr->Resetuj();
        sr->Resetuj();  // held: the latch refuses a second press
        EXPECT_EQ(sr->iloscresetu, 6 - press);
        sr->ResetujUp();
        sr->Resetuj();  // a reset is pending: nothing is spent
        sr->ResetujUp();
        EXPECT_EQ(sr->iloscresetu, 6 - press);
        if (press < 6) {
            h.frame();
            EXPECT_TRUE(button->activeSelf()) << press;
        }
        h.seconds(4.1);
        EXPECT_TRUE(atResetPoint());
        h.comp<engine::RigidBody>("Car")->teleport(Vec3(0, 0.2f, 0), engine::Quat(1, 0, 0, 0));
    }
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(Reset, NoExtraResetsHidesTheButtonOnTheFirstFrame) {
    start({}, 0);
    h.frame();
    EXPECT_FALSE(h.obj("ResetButton")->activeSelf());
}

TEST_F(Reset, PadResetOnlyWhenSlowAndItSpendsNothing) {
    start({}, 1);
    h.frame(5);
    auto* rb = h.comp<engine::RigidBody>("Car");
    rb->setVelocity(Vec3(0, 0, 5));
    h.input().setKey("joystick button 3", true);
    h.frame();
    EXPECT_FALSE(sr->m_showing);
    h.input().setKey("joystick button 3", false);
    h.frame();
    rb->setVelocity(Vec3(0));
    h.frame(2);
    h.input().setKey("joystick button 3", true);
    h.frame();
    EXPECT_TRUE(sr->m_showing);
    EXPECT_EQ(sr->iloscresetu, 3);
}

TEST_F(Reset, TwoRestartZonesTwoSecondsApartToggleTheOverlayAndMoveTwice) {
    // The zones act whether or not the ride is live; with it off the slow counter stays out of it.
    start(ridetest::VehicleOptions().withCamera(false));
    frames(5);
    auto* zone = h.comp<game::RestartCollider>("Zone");
    engine::TriggerContact body{h.obj("Body"), nullptr};
    engine::TriggerContact wheel{h.obj("W0"), nullptr};
    zone->onTriggerEnter(wheel);  // not the body collider: nothing
    frames(1);
    EXPECT_FALSE(h.obj("Overlay")->activeSelf());
    zone->onTriggerEnter(body);
    secs(1);
    EXPECT_TRUE(h.obj("Overlay")->activeSelf());
    secs(1);
    zone->onTriggerEnter(body);
    secs(0.5);
    EXPECT_FALSE(h.obj("Overlay")->activeSelf());
    secs(5.4);  // 7.9 s after the first entry
    EXPECT_FALSE(h.obj("Overlay")->activeSelf());
    EXPECT_FALSE(atResetPoint());
    secs(0.2);
    EXPECT_TRUE(h.obj("Overlay")->activeSelf());
    EXPECT_TRUE(atResetPoint());
    h.comp<engine::RigidBody>("Car")->teleport(Vec3(0, 0.2f, 0), engine::Quat(1, 0, 0, 0));
    secs(1.7);
    EXPECT_TRUE(h.obj("Overlay")->activeSelf());
    secs(0.3);
    EXPECT_FALSE(h.obj("Overlay")->activeSelf());
    EXPECT_TRUE(atResetPoint());
}

}  // namespace
