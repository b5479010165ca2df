// The ride's effects start on their game events, on the real first level: dust only behind wheels
// on open ground, sparks only from a knock above the threshold, confetti when a checkpoint is
// cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "harness/physics_harness.h"
#include "level/RideEffects.h"
#include "level/Timer.h"
#include "platform/core/object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particles.h"
#include "platform/ui/ui_system.h"
#include "progress/keys.h"

using namespace engine;

namespace {

bool isDust(const Particle& p) {
    return !p.style.additive && p.style.look == ParticleLook::Soft && p.style.color.r > p.style.color.b + 0.2f;
}
bool isSpark(const Particle& p) { return p.style.additive && p.style.look == ParticleLook::Streak && p.style.color.b < 0.4f; }
bool isConfetti(const Particle& p) { return p.style.look == ParticleLook::Flake; }

class RideEffectsLevel : public ::testing::Test {
protected:
    void SetUp() override {
        particles = Particles::install(h.engine());
        ui = UiSystem::install(h.engine());
        progress::applyFirstRun(h.store());
        ASSERT_TRUE(h.loadFile("level1.json", 1));
        h.frame(3);
        rider = h.obj("Rower");
        ASSERT_TRUE(rider);
        rb = rider->getComponent<RigidBody>();
        ASSERT_TRUE(rb);
    }
    void TearDown() override {
        particles.reset();
        ui.reset();
    }
    int count(const std::function<bool(const Particle&)>& f) const {
        int n = 0;
        for (const Particle& p : particles->live()) n += f(p) ? 1 : 0;
        return n;
    }
    // Set down at `at` facing `dir`, settled, then rolled along at `speed` for a second.
    void ride(const Vec3& at, const Vec3& dir, float speed, int settle = 120) {
        particles->clear();
        rb->teleport(at + Vec3(0, 0.5f, 0), glm::quatLookAtLH(dir, kWorldUp));
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
        h.frame(settle);
        particles->clear();
        rb->setVelocity(dir * speed);
        h.frame(50);
    }

    testkit::PhysicsHarness h;
    std::unique_ptr<Particles> particles;
    std::unique_ptr<UiSystem> ui;
    SceneObject* rider = nullptr;
    RigidBody* rb = nullptr;
};

}  // namespace

TEST_F(RideEffectsLevel, DustOnlyOffTheRoad) {
    // The road's first stretch (the route's first two points), and open ground 40 m beside it.
    const Vec3 a(243.31f, 0.42f, 0.0f), b(231.12f, 0.62f, 17.36f);
    const Vec3 dir = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
    const Vec3 side = glm::cross(kWorldUp, dir);
    ride(a, dir, 8);
    EXPECT_EQ(count(isDust), 0) << "on the road";
    ride(a + side * 40.0f + Vec3(0, 3, 0), dir, 8);
    EXPECT_GT(count(isDust), 10) << "on the grass";
    // Standing still on the grass raises none.
    ride(a + side * 40.0f + Vec3(0, 3, 0), dir, 0);
    EXPECT_EQ(count(isDust), 0) << "standing";
}

TEST_F(RideEffectsLevel, SparksOnlyFromAHardKnock) {
    SceneObject* obstacle = nullptr;
    float halfHeight = 0;
    h.engine().forEachObject([&](SceneObject& o) {
        if (obstacle || o.tag() != "Przeszkody") return;
        for (const auto& c : o.components())
            if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && !box->isTrigger) obstacle = &o, halfHeight = box->size.y / 2;
    });
    ASSERT_TRUE(obstacle);
    Vec3 f = obstacle->forward();
    f.y = 0;
    f = glm::normalize(f);
    const Vec3 ground = obstacle->position() - Vec3(0, halfHeight - 0.3f, 0);
    const float threshold = rider->findChild("PlayerBody")->getComponent<game::RideEffects>()->knockSpeed;
    for (const float speed : {threshold * 0.5f, threshold * 2.0f}) {
        SCOPED_TRACE(speed);
        h.engine().time().timeScale = 1;
        rb->teleport(ground - f * 4.0f, obstacle->rotation());
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
        h.frame(30);
        particles->clear();
        rb->setVelocity(f * speed);
        // Sparks live half a second: the most seen at once over the push.
        int most = 0;
        for (int i = 0; i < 60; ++i) {
            h.frame();
            most = std::max(most, count(isSpark));
        }
        if (speed < threshold) EXPECT_EQ(most, 0);
        else EXPECT_GT(most, 5);
    }
}

TEST_F(RideEffectsLevel, ConfettiWhenACheckpointIsCleared) {
    auto* timer = [&]() -> game::Timer* {
        for (Component* c : h.engine().components())
            if (auto* t = dynamic_cast<game::Timer*>(c)) return t;
        return nullptr;
    }();
    ASSERT_TRUE(timer && timer->checkpoint1);
    h.frame(30);
    EXPECT_EQ(count(isConfetti), 0);
    // What the level does once the route is ridden past the first checkpoint.
    timer->checkpoint1->setActive(false);
    h.frame(2);
    EXPECT_GT(count(isConfetti), 100);
    // Once: a cleared checkpoint stays cleared.
    h.frame(200);
    EXPECT_EQ(count(isConfetti), 0);
}
