// The city's closed gates close their roads: each barrier (and the trigger that shows the gate
// panel) lies across the lane to its track, spanning it, and a rider pushed along the lane at
// speed meets the gate panel and stops at the barrier, at the middle or the sides of the lane,
// without being thrown up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "harness/physics_harness.h"
#include "level/BlokadaBramy.h"
#include "platform/core/object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_system.h"
#include "progress/keys.h"

using namespace engine;

namespace {

Vec3 flat(Vec3 v) {
    v.y = 0;
    return glm::normalize(v);
}

BoxCollider* boxOf(SceneObject& o, bool trigger) {
    for (const auto& c : o.components())
        if (auto* b = dynamic_cast<BoxCollider*>(c.get()); b && b->isTrigger == trigger) return b;
    return nullptr;
}

// A box's longer horizontal side: its direction in the world and its length.
struct Span {
    Vec3 dir;
    float length;
};
Span longSide(SceneObject& o, const Vec3& size) {
    if (size.x >= size.z) return {flat(o.rotation() * Vec3(1, 0, 0)), size.x};
    return {flat(o.rotation() * Vec3(0, 0, 1)), size.z};
}

// The lane to gate n: its centre, its direction (from the city outwards) and width.
struct Lane {
    Vec3 centre, along, across;
    float width, length;
};
Lane laneTo(testkit::Harness& h, int n) {
    SceneObject& o = *h.obj("Dojazd" + std::to_string(n));
    const Vec3 size = o.getComponent<MeshRenderer>()->size;
    Lane l{o.position(), flat(o.rotation() * Vec3(0, 0, 1)), flat(o.rotation() * Vec3(1, 0, 0)), size.x, size.z};
    // Outwards: towards the barrier from the lane's nearer end to the trigger, on the city side.
    const Vec3 toGate = h.obj("Track" + std::to_string(n) + "Blokada")->position() - h.obj("BramaTrigger" + std::to_string(n))->position();
    if (glm::dot(toGate, l.along) < 0) l.along = -l.along;
    return l;
}

class CityGates : public ::testing::Test {
protected:
    void SetUp() override {
        ui = UiSystem::install(h.engine());
        progress::applyFirstRun(h.store());
        ASSERT_TRUE(h.loadFile("level5.json", 5));
        h.frame(3);
    }
    testkit::PhysicsHarness h;
    std::unique_ptr<UiSystem> ui;
};

}  // namespace

TEST_F(CityGates, BarrierAndTriggerLieAcrossTheLaneAndSpanIt) {
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE("gate " + std::to_string(n));
        const Lane lane = laneTo(h, n);
        for (const auto& [name, trigger] :
             {std::pair{"Track" + std::to_string(n) + "Blokada", false}, std::pair{"BramaTrigger" + std::to_string(n), true}}) {
            SceneObject& o = *h.obj(name);
            BoxCollider* box = boxOf(o, trigger);
            ASSERT_TRUE(box) << name;
            const Span s = longSide(o, box->size);
            EXPECT_LT(std::abs(glm::dot(s.dir, lane.along)), 0.01f) << name << " is across the lane";
            // Covers the lane from kerb to kerb.
            const float off = glm::dot(o.position() - lane.centre, lane.across);
            EXPECT_GE(s.length / 2 - std::abs(off), lane.width / 2) << name << " spans the lane";
            const float at = glm::dot(o.position() - lane.centre, lane.along);
            EXPECT_LT(std::abs(at), lane.length / 2) << name << " stands on the lane";
        }
    }
}

TEST_F(CityGates, AClosedGateStopsARiderAnywhereAcrossTheLaneWithoutThrowingHimUp) {
    auto* rb = h.comp<RigidBody>("Rower");
    ASSERT_TRUE(rb);
    for (int n = 2; n <= 4; ++n) {
        const Lane lane = laneTo(h, n);
        SceneObject& barrier = *h.obj("Track" + std::to_string(n) + "Blokada");
        ASSERT_TRUE(barrier.activeInHierarchy()) << "a fresh save has every gate closed";
        const float barrierAt = glm::dot(barrier.position() - lane.centre, lane.along);
        for (const float side : {-3.0f, 0.0f, 3.0f}) {
            for (const float speed : {12.0f, 22.0f}) {
                SCOPED_TRACE("gate " + std::to_string(n) + ", " + std::to_string(side) + " m off the middle at " + std::to_string(speed) +
                             " m/s");
                // From the lane's city end, at 43 or 79 km/h, pushed on with 400 N for 4 s.
                const Vec3 start = lane.centre - lane.along * (lane.length / 2) + lane.across * side + Vec3(0, 0.3f, 0);
                // Settled on its wheels first: a body in the air keeps its heading from before.
                rb->teleport(start, lookRotation(lane.along));
                rb->setVelocity(Vec3(0));
                rb->setAngularVelocity(Vec3(0));
                h.frame(30);
                rb->setVelocity(lane.along * speed);
                float furthest = -1e9f, maxUp = 0, maxHeight = 0;
                bool panel = false;
                for (int i = 0; i < 200; ++i) {
                    rb->addForce(lane.along * 400.0f);
                    h.frame();
                    const Vec3 p = h.obj("Rower")->position();
                    furthest = std::max(furthest, glm::dot(p - lane.centre, lane.along));
                    maxUp = std::max(maxUp, rb->velocity().y);
                    maxHeight = std::max(maxHeight, p.y);
                    panel = panel || h.obj("GatePanel")->activeSelf();
                }
                EXPECT_LT(furthest, barrierAt) << "the rider does not get past the barrier";
                EXPECT_LT(maxUp, 1.5f) << "vertical speed";
                EXPECT_LT(maxHeight, 1.0f) << "height over the lane";
                EXPECT_TRUE(panel) << "the gate's trigger offers the gate on the way";
            }
        }
    }
}

// An opened gate stays open and is sold once: the rider who bought gate 3 rides through it, out
// and back in again, is never offered it a second time, and keeps the coins.
TEST_F(CityGates, AnOpenedGateIsRiddenThroughTwiceAndNeverSoldAgain) {
    auto* rb = h.comp<RigidBody>("Rower");
    ASSERT_TRUE(rb);
    h.store().setInt(progress::key::Coins, 250);
    const int n = 3;
    const Lane lane = laneTo(h, n);
    SceneObject& barrier = *h.obj("Track" + std::to_string(n) + "Blokada");
    const float barrierAt = glm::dot(barrier.position() - lane.centre, lane.along);
    // One pass along the lane from its city end; says how far the rider got and whether the
    // gate panel showed on the way.
    auto pass = [&](bool buy) {
        rb->teleport(lane.centre - lane.along * (lane.length / 2) + Vec3(0, 0.3f, 0), lookRotation(lane.along));
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
        h.frame(30);
        rb->setVelocity(lane.along * 12.0f);
        bool panel = false, bought = false;
        float furthest = -1e9f;
        for (int i = 0; i < 200; ++i) {
            rb->addForce(lane.along * 400.0f);
            h.frame();
            if (h.obj("GatePanel")->activeSelf()) {
                panel = true;
                if (buy && !bought) bought = h.press("UnlockButton");
            }
            furthest = std::max(furthest, glm::dot(h.obj("Rower")->position() - lane.centre, lane.along));
        }
        return std::pair{panel, furthest};
    };
    const int price = h.comp<game::BlokadaBramy>("BramaTrigger" + std::to_string(n))->CoinstoUnlock;
    ASSERT_GT(price, 0);
    ASSERT_LE(price, 250);
    const auto [offered, first] = pass(true);
    ASSERT_TRUE(offered);
    EXPECT_EQ(h.store().getInt(progress::key::Coins), 250 - price);
    EXPECT_FALSE(barrier.activeSelf()) << "the bought gate opens";
    EXPECT_GT(first, barrierAt) << "and the rider rides through";
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE("pass " + std::to_string(again + 2));
        const auto [shown, furthest] = pass(false);
        EXPECT_FALSE(shown) << "an open gate is not offered again";
        EXPECT_GT(furthest, barrierAt);
        EXPECT_EQ(h.store().getInt(progress::key::Coins), 250 - price);
    }
}
