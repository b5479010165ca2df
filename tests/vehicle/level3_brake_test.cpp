// The held brake and the free roll on the real road of level 3, at its steepest stretch, for the
// three vehicles as the level start picks them ("NumerPojazdu" 0/1/2): held from rest or from a
// slow ride, the brake parks facing up or down the hill; released, the vehicle rolls away.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/CarSelfRighting.h"
#include "controls/CarUserControl.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/world/road_builder.h"
#include "vehicle/ride_fixture.h"

using engine::Vec3;

namespace {

constexpr const char* kVehicleNames[] = {"bicycle", "go-kart", "goat"};

// A stretch of road: the ground point in its middle, the unit direction down it (along the
// ground) and its slope.
struct Stretch {
    Vec3 at{0};
    Vec3 downhill{0};
    float degrees = 0;
};

// The road surface under a point of its centre line; false where something else (a ramp, an
// obstacle) stands on the road there.
bool roadUnder(engine::Engine& e, const engine::SceneObject& road, const Vec3& p, Vec3& ground) {
    engine::RaycastHit hit;
    if (!engine::raycast(e, p + Vec3(0, 4, 0), Vec3(0, -1, 0), 10, hit) || hit.object() != &road) return false;
    ground = hit.point;
    return true;
}

// The steepest stretch of the road as the wheels meet it: the road collider probed down its
// centre line, the slope taken over a vehicle's length (the 2 m between the builder's cross
// sections), on clear road only, with clear road for a few metres either side.
Stretch steepestStretch(testkit::PhysicsHarness& h) {
    auto* road = h.comp<engine::RoadBuilder>("Droga");
    if (!road) return {};
    const std::vector<Vec3>& line = road->centreLine();
    const size_t n = line.size();
    std::vector<Vec3> ground(n);
    std::vector<bool> clear(n);
    for (size_t i = 0; i < n; ++i) clear[i] = roadUnder(h.engine(), road->object(), line[i], ground[i]);
    Stretch best;
    for (size_t i = 0; i < n; ++i) {
        bool ok = true;
        for (size_t k = 0; k < 8 && ok; ++k) ok = clear[(i + n - 3 + k) % n];  // 6 m behind to 8 m ahead
        if (!ok) continue;
        const Vec3 a = ground[i], b = ground[(i + 1) % n];
        const Vec3 d = b - a;
        const float run = std::hypot(d.x, d.z);
        if (run < 1) continue;
        const float deg = std::atan2(std::abs(d.y), run) * engine::kRad2Deg;
        if (deg > best.degrees) best = {(a + b) * 0.5f, glm::normalize(d.y < 0 ? d : -d), deg};
    }
    return best;
}

struct Level3Slope : ::testing::TestWithParam<int> {
    testkit::PhysicsHarness h;
    engine::SceneObject* v = nullptr;
    engine::RigidBody* rb = nullptr;
    game::CarUserControl* user = nullptr;
    Stretch hill;

    void SetUp() override {
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        h.store().setInt("NumerPojazdu", GetParam());
        ASSERT_TRUE(h.loadFile("level3.json", 3));
        h.frame(2);
        v = h.engine().findWithTag("Player");
        ASSERT_TRUE(v);
        rb = v->getComponent<engine::RigidBody>();
        user = v->getComponent<game::CarUserControl>();
        ASSERT_TRUE(rb && user);
        // The ride goes live when the fly-in hands over to the chase camera.
        engine::SceneObject* chase = h.obj("KameraPoscigowa");
        ASSERT_TRUE(chase);
        for (int i = 0; i < 60 * 30 && !chase->activeInHierarchy(); ++i) h.frame();
        ASSERT_TRUE(chase->activeInHierarchy()) << "the fly-in never handed over";
        // A rider standing still for a few seconds is put back on the road by the self-righting:
        // that is the game's help for the stuck, not the drive model under test here.
        v->getComponent<game::CarSelfRighting>()->setEnabled(false);
        hill = steepestStretch(h);
        ASSERT_GT(hill.degrees, 0);
        std::printf("level 3 steepest road: %.2f deg over 2 m at (%.1f, %.1f, %.1f)\n", hill.degrees, hill.at.x, hill.at.y, hill.at.z);
    }
    // On the stretch facing up or down it, at rest or riding on at `speed` m/s.
    void placeOnHill(bool uphill, float speed = 0) {
        const Vec3 facing = uphill ? -hill.downhill : hill.downhill;
        rb->teleport(hill.at + Vec3(0, 0.1f, 0), engine::lookRotation(facing, engine::kWorldUp));
        rb->setVelocity(facing * speed);
        rb->setAngularVelocity(Vec3(0));
    }
    float speed() const { return glm::length(rb->velocity()); }
};

TEST_P(Level3Slope, TheHeldBrakeParksOnTheSteepestSlopeFacingEitherWay) {
    for (const float arriving : {0.0f, 4.0f}) {
        for (const bool uphill : {true, false}) {
            SCOPED_TRACE(std::string(uphill ? "facing uphill" : "facing downhill") +
                         (arriving > 0 ? ", braking from 4 m/s" : ", from rest"));
            placeOnHill(uphill, arriving);
            user->Hamulecwcisniety = true;
            h.seconds(0.5);
            for (int i = 0; i < 60 * 5 && speed() > 0.02f; ++i) h.frame();  // settles on its springs and stands
            ASSERT_LT(speed(), 0.02f) << "never came to a stand";
            const Vec3 parked = v->position();
            h.seconds(10);
            const float moved = glm::length(v->position() - parked);
            std::printf("%s %s from %.0f m/s, brake held: pitched %.1f deg, moved %.1f mm in 10 s\n", kVehicleNames[GetParam()],
                        uphill ? "uphill" : "downhill", arriving, std::asin(std::abs(v->forward().y)) * engine::kRad2Deg, moved * 1000);
            EXPECT_LT(moved, 0.05f);
            EXPECT_GT(glm::dot(v->forward(), uphill ? -hill.downhill : hill.downhill), 0.9f) << "still facing the same way";
            user->Hamulecwcisniety = false;
        }
    }
    ASSERT_GT(h.engine().time().timeScale, 0) << "the level clock ran out during the test";
}

TEST_P(Level3Slope, AFreeVehicleRollsDownTheSteepestSlope) {
    placeOnHill(false);
    h.seconds(1);
    const Vec3 start = v->position();
    h.seconds(4);
    const float rolled = glm::dot(v->position() - start, hill.downhill);
    std::printf("%s free: rolled %.2f m down in 4 s\n", kVehicleNames[GetParam()], rolled);
    EXPECT_GT(rolled, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Level3Slope, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int>& i) {
    return std::string(i.param == 0 ? "Bicycle" : i.param == 1 ? "Gokart" : "Goat");
});

}  // namespace
