// The three vehicles from their prefabs on a plain slab: parking on slopes with and without the
// brake, reversing, the speed cap, and each vehicle's character (acceleration, top speed, the
// loss on grass, boost and traction upgrade), measured the way docs/vehicles.md reports them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "controls/CarUserControl.h"
#include "platform/core/object.h"
#include "vehicle/ride_fixture.h"

using engine::Vec3;
using game::CarController;

namespace {

struct Vehicle {
    const char* prefab;
    const char* root;
};
constexpr Vehicle kVehicles[] = {{"bicycle", "Rower"}, {"gokart", "Gokart"}, {"goat", "KozaPojazd"}};

// The ground: a hard slab (road) or the terrain builder's flat grass, tilted by `slope` degrees
// so that +Z runs downhill. The vehicle faces +Z (downhill) or -Z (uphill).
std::string feelScene(const Vehicle& v, float slope, bool uphill, bool grass) {
    const std::string s = std::to_string(slope);
    // Height fields with 20 m cells: a wheel's sweep against one huge box is not precise enough.
    std::string flat;
    for (int i = 0; i < 5 * 201; ++i) flat += i ? ",0" : "0";
    const std::string ground =
        grass
            ? R"({"name":"Ground","rotation":[)" + s +
                  R"(,0,0],"components":[{"type":"TerrainBuilder","size":4000,"height":0,"resolution":200}]})"
            : R"({"name":"Ground","rotation":[)" + s +
                  R"(,0,0],"components":[{"type":"TerrainCollider","width":4,"depth":200,"cellSize":20,"center":[-40,0,-2000],"heights":[)" +
                  flat + "]}]}";
    const std::string rot = uphill ? std::to_string(-slope) + ",180,0" : s + ",0,0";
    const std::string root = v.root;
    return R"({"name":"feel","objects":[)" + ground + R"(,
        {"name":"Cam","components":[{"type":"Camera"},{"type":"AudioListener"}]},{"name":"Speed","components":[{"type":"Text"}]},{"name":"ResetPoint","position":[0,1,0]},
        {"name":"Overlay"},{"name":"ResetButton","components":[{"type":"Button"}]},
        {"prefab":")" +
           v.prefab + R"(","name":")" + root + R"(","position":[0,0.05,0],"rotation":[)" + rot + R"(],"overrides":{".":{
            "CarController":{"kaaamera":"Cam","PredkoscText":{"object":"Speed","component":"Text"}},
            "CarUserControl":{"kaaaamera":"Cam"},
            "CarSelfRighting":{"enabled":false,"odnośnik":"ResetPoint","amage":"Overlay","ResetButton":"ResetButton","kaaacmera":"Cam"}}}}]})";
}

struct Feel : ::testing::Test {
    testkit::PhysicsHarness h;
    CarController* car = nullptr;
    game::CarUserControl* user = nullptr;
    engine::RigidBody* rb = nullptr;

    void ride(const Vehicle& v, float slope = 0, bool uphill = false, bool grass = false, int topSpeed = 76, int traction = 1) {
        h.store().setInt("TopSpeed", topSpeed);
        h.store().setInt("Traction", traction);
        ASSERT_TRUE(h.load(feelScene(v, slope, uphill, grass))) << v.prefab;
        car = h.comp<CarController>(v.root);
        user = h.comp<game::CarUserControl>(v.root);
        rb = h.comp<engine::RigidBody>(v.root);
        ASSERT_TRUE(car && user && rb);
    }
    float forwardSpeed() const { return glm::dot(rb->velocity(), car->object().forward()); }
    float kmh() const { return glm::length(rb->velocity()) * 3.6f; }
    // Game seconds of full throttle from rest until the speed reaches `kmhTarget` (-1: never in 30 s).
    double timeTo(float kmhTarget) {
        car->Gazwcisniety = true;
        for (int i = 0; i < 30 * 50; ++i) {
            h.frame();
            if (kmh() >= kmhTarget) return (i + 1) * 0.02;
        }
        return -1;
    }
    // Speed after `s` seconds of full throttle.
    float speedAfter(double s) {
        car->Gazwcisniety = true;
        h.frame(static_cast<int>(s * 50));
        return kmh();
    }
};

TEST_F(Feel, TheHeldBrakeParksOnSlopesFacingEitherWay) {
    for (const Vehicle& v : kVehicles)
        for (const float slope : {6.0f, 12.0f})
            for (const bool uphill : {false, true}) {
                SCOPED_TRACE(std::string(v.prefab) + " " + std::to_string(slope) + (uphill ? " uphill" : " downhill"));
                ride(v, slope, uphill);
                user->Hamulecwcisniety = true;
                h.frame(150);  // the rider stops and stands
                const Vec3 parked = car->object().position();
                h.frame(500);
                EXPECT_LT(glm::length(car->object().position() - parked), 0.05f);
            }
}

TEST_F(Feel, AFreeVehicleStandsOnAGentleSlopeAndRollsOffASteepOne) {
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.prefab);
        ride(v, 0.7f);  // the start of level 1
        h.frame(100);
        const Vec3 parked = car->object().position();
        h.frame(500);
        EXPECT_LT(glm::length(car->object().position() - parked), 0.05f);
        // Rolling resistance is no parking brake: down a real hill the vehicle rolls away.
        ride(v, 8);
        h.frame(250);
        EXPECT_GT(forwardSpeed(), 1.0f);
    }
}

TEST_F(Feel, HoldingTheBrakeFromRestReversesSmoothlyToTheReverseCap) {
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.prefab);
        ride(v);
        h.frame(50);
        user->Hamulecwcisniety = true;
        bool reversing = false;
        float last = 0;
        for (int i = 0; i < 6 * 50; ++i) {
            h.frame();
            const float now = forwardSpeed();
            if (now < -0.05f) reversing = true;
            if (reversing) {
                EXPECT_LE(now, 0.0f) << "step " << i;
            }
            EXPECT_LT(std::abs(now - last), 0.25f) << "step " << i;  // no jumps
            last = now;
        }
        EXPECT_TRUE(reversing);
        EXPECT_NEAR(-forwardSpeed() * 3.6f, std::abs(car->m_ReverseTopspeed), 0.3f);
    }
}

TEST_F(Feel, TheSpeedCapHoldsDownhillAndWithABoost) {
    for (const Vehicle& v : kVehicles) {
        SCOPED_TRACE(v.prefab);
        ride(v, 10);
        car->Gazwcisniety = true;
        car->boost = true;
        float fastest = 0;
        for (int i = 0; i < 20 * 50; ++i) {
            h.frame();
            fastest = std::max(fastest, car->m_CurrentSpedo);
        }
        EXPECT_GT(fastest, 75.0f);
        EXPECT_LE(fastest, 76.05f);
    }
}

// Each vehicle's figures, printed for docs/vehicles.md, and the rules that make them differ.
TEST_F(Feel, EachVehicleHasItsCharacterAndEveryUpgradeIsFelt) {
    struct Figures {
        double to20, to8mph, to8mphTraction;
        float top, topUpgraded, grassTop, boostGain, grip;
    };
    Figures f[3];
    for (int k = 0; k < 3; ++k) {
        const Vehicle& v = kVehicles[k];
        SCOPED_TRACE(v.prefab);
        Figures& x = f[k];
        ride(v);
        h.frame(25);
        x.to20 = timeTo(20);
        ride(v);
        h.frame(25);
        x.to8mph = timeTo(8 * 1.609344f);
        ride(v, 0, false, false, 76, 3);
        h.frame(25);
        x.to8mphTraction = timeTo(8 * 1.609344f);
        ride(v);
        h.frame(25);
        x.top = speedAfter(30);
        ride(v, 0, false, false, 82);
        h.frame(25);
        x.topUpgraded = speedAfter(30);
        ride(v, 0, false, true);
        h.frame(25);
        x.grassTop = speedAfter(30);
        // Boost: km/h gained in its 4.2 s from 30 km/h, over what the throttle alone gains.
        float gained[2];
        for (int b = 0; b < 2; ++b) {
            ride(v);
            h.frame(25);
            rb->setVelocity(car->object().forward() * (30 / 3.6f));
            car->Gazwcisniety = true;
            car->boost = b == 1;
            h.frame(210);
            gained[b] = kmh() - 30;
        }
        x.boostGain = gained[1] - gained[0];
        // Grip: the sideways pull of the tyres in g, on a steady full-lock circle at 30 km/h.
        ride(v);
        h.frame(25);
        rb->setVelocity(car->object().forward() * (30 / 3.6f));
        car->TypSterowania = 2;
        h.input().overrideAxis("Horizontal", 1);
        float most = 0;
        for (int i = 0; i < 150; ++i) {
            car->Gazwcisniety = kmh() < 30;
            h.frame();
            if (i > 75) most = std::max(most, glm::length(rb->angularVelocity()) * glm::length(rb->velocity()) / 9.81f);
        }
        x.grip = most;
        h.input().overrideAxis("Horizontal", 0);
        std::printf(
            "%-8s 0-20 %.2f s, 0-8mph %.2f s (traction %.2f s), top %.1f (upgraded %.1f), grass %.1f km/h, boost +%.1f km/h, grip %.2f g\n",
            v.prefab, x.to20, x.to8mph, x.to8mphTraction, x.top, x.topUpgraded, x.grassTop, x.boostGain, x.grip);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kVehicles[k].prefab);
        const Figures& x = f[k];
        EXPECT_GT(x.to20, 0);
        EXPECT_LT(x.to8mphTraction, 0.75 * x.to8mph);  // the traction upgrade is felt off the line
        EXPECT_NEAR(x.top, 76, 0.6f);                  // every vehicle reaches the cap on a road...
        EXPECT_NEAR(x.topUpgraded, 82, 0.6f);          // ...and the top-speed upgrade's
        EXPECT_GT(x.boostGain, 5);                     // a boost adds to a held throttle
        EXPECT_LT(x.grassTop, x.top);                  // grass slows everyone
    }
    // They differ: kart and goat pull harder than the bicycle, the kart grips better than the
    // bicycle, and the goat hardly minds grass where both wheeled vehicles sink in.
    EXPECT_LT(f[1].to20, 0.85 * f[0].to20);
    EXPECT_LT(f[2].to20, 0.85 * f[0].to20);
    EXPECT_GT(f[1].grip, f[0].grip);
    EXPECT_GT(f[2].grassTop, f[0].grassTop + 15);
    EXPECT_GT(f[2].grassTop, f[1].grassTop + 15);
}

// The real start of level 1 lies on a gentle slope (under a degree): each vehicle the level start
// can pick ("NumerPojazdu") stands there.
TEST(Level1Start, EveryVehicleStandsStillOnTheStartSlope) {
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kVehicles[k].prefab);
        testkit::PhysicsHarness h;
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        h.store().setInt("NumerPojazdu", k);
        ASSERT_TRUE(h.loadFile("level1.json"));
        h.frame(2);
        engine::SceneObject* v = h.engine().findWithTag("Player");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->name(), kVehicles[k].root);
        h.seconds(1);
        const Vec3 parked = v->position();
        h.seconds(7);
        EXPECT_LT(glm::length(v->position() - parked), 0.05f);
    }
}

}  // namespace
