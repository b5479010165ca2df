// The shock-absorber knock of the ride on level 2 as shipped, for each vehicle: none while the
// vehicle stands or the autopilot rides the smooth road, and the go-kart's one on the landing of a
// 1.5 m drop.
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot.h"
#include "harness/physics_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/CarController.h"
#include "vehicle/ride_fixture.h"

namespace {

struct Vehicle {
    int choice;  // the garage's "NumerPojazdu"
    const char* root;
    bool knocksOnADrop;  // the bicycle's and the goat's suspension take a 1.5 m drop before wheel 5 touches
};
constexpr Vehicle kVehicles[] = {{0, "Rower", false}, {1, "Gokart", true}, {2, "KozaPojazd", false}};

struct Level2 {
    testkit::PhysicsHarness h;
    engine::SceneObject* car = nullptr;
    engine::AudioSource* audio = nullptr;

    explicit Level2(const Vehicle& v) {
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        h.store().setInt("NumerPojazdu", v.choice);
        EXPECT_TRUE(h.loadFile("level2.json", 2));
        car = h.obj(v.root);
        audio = car ? car->getComponent<engine::AudioSource>() : nullptr;
        EXPECT_TRUE(car && car->activeInHierarchy() && audio) << v.root;
        // Until the fly-in hands over: the ride is live.
        engine::SceneObject* chase = h.obj("KameraPoscigowa");
        while (chase && !chase->activeSelf() && h.engine().time().time < 20) h.seconds(0.1);
        EXPECT_TRUE(chase && chase->activeSelf());
        h.seconds(1);  // settled on its wheels at the start
    }
    ~Level2() { h.engine().unloadScene(); }
    int shocks() const { return audio->oneShotCount("shock"); }
};

TEST(ShockSound, NoneStandingOrRidingTheRoadOneOnALanding) {
    for (const Vehicle& v : kVehicles) {
        {
            Level2 l(v);
            if (!l.audio) continue;
            const int before = l.shocks();
            l.h.seconds(4);
            EXPECT_EQ(l.shocks() - before, 0) << v.root << " standing";
        }
        {
            Level2 l(v);
            if (!l.audio) continue;
            auto pilot = app::Autopilot::install(l.h.engine());
            const int before = l.shocks();
            l.h.seconds(10);
            EXPECT_GT(l.car->getComponent<game::CarController>()->m_CurrentSpedo, 30) << v.root;
            EXPECT_EQ(l.shocks() - before, 0) << v.root << " riding";
        }
        if (v.knocksOnADrop) {
            Level2 l(v);
            if (!l.audio) continue;
            auto* rb = l.car->getComponent<engine::RigidBody>();
            rb->teleport(l.car->position() + engine::Vec3(0, 1.5f, 0), l.car->rotation());
            rb->setVelocity(engine::Vec3(0));
            const int before = l.shocks();
            l.h.seconds(3);
            EXPECT_EQ(l.shocks() - before, 1) << v.root << " dropped 1.5 m";
        }
    }
}

}  // namespace
