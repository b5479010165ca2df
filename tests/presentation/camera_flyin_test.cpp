// The level-start fly-in, its triggers, and the AutoCam follow view.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "presentation/AktywatorKamery.h"
#include "presentation/AutoCam.h"
#include "presentation/Najazdowka.h"
#include "presentation/TrigerKamery.h"
#include "presentation/TrigerKamery2.h"

namespace {

// The rider stands 100 units ahead of the rig along z. T3 carries no trigger component of its own:
// the Feeler, which names it as its aktywator, switches it off. Intro starts inactive, so seeing
// it active proves that the rig turned it on.
const char* kFlyIn = R"({"name":"Level","objects":[
  {"name":"Rider","position":[0,0,100]},
  {"name":"ChaseCam"}, {"name":"FlyCam"}, {"name":"Intro","active":false},
  {"name":"T1","components":[{"type":"TrigerKamery","trigerKamery":"T1"}]},
  {"name":"T2","components":[{"type":"TrigerKamery2","trigerKamery2":"T2"}]},
  {"name":"T3"},
  {"name":"Rig","position":[0,0,0],"components":[{"type":"Najazdowka","gracz":"Rider","kaamera":"ChaseCam","kaamera2":"FlyCam",
    "trigerKamery":"T1","trigerKamery2":"T2","trigerKamery3":"T3","intro":"Intro"}]},
  {"name":"Feeler","components":[{"type":"AktywatorKamery","najazdowki":"Rig","offsetnajazdu":[0,2,5],"aktywator":"T3"}]}
]})";

class FlyIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(kFlyIn));
        // Lets the components start up, so each test begins with the intro showing and the wait
        // already running.
        h.frame();
    }
    bool active(const char* n) { return h.obj(n)->activeSelf(); }
    testkit::Harness h;
};

TEST_F(FlyIn, WaitsOneSecondWithTheIntroThenGlidesTowardTheRider) {
    EXPECT_FALSE(active("ChaseCam"));
    EXPECT_TRUE(active("Intro"));
    // Just short of the one second wait; the further 0.1 s then carries it past the end.
    h.seconds(0.95);
    EXPECT_EQ(h.obj("Rig")->position(), engine::Vec3(0, 0, 0));
    h.seconds(0.1);
    EXPECT_FALSE(active("Intro"));
    h.seconds(1);
    // At three percent a step, 50 steps of 0.02 s leave about 0.22 of the way (0.97 to the power
    // of 50), so z is near 78: well under way but not yet there.
    const float z = h.obj("Rig")->position().z;
    EXPECT_GT(z, 0);
    EXPECT_LT(z, 100);
    EXPECT_FALSE(active("ChaseCam"));
    EXPECT_TRUE(active("FlyCam"));
    // The feeler rides along with the rig.
    EXPECT_NEAR(glm::distance(h.obj("Feeler")->position(), h.obj("Rig")->position() + engine::Vec3(0, 2, 5)), 0, 1e-3);
}

TEST_F(FlyIn, GlideCoversThreePercentOfTheRestPerStep) {
    h.seconds(1.1);
    auto* rig = h.obj("Rig");
    // The rider is at z = 100, so this is the distance still to go. The step shrinks that rest and
    // does not add a fixed length.
    const float before = 100 - rig->position().z;
    engine::Time& t = h.engine().time();
    ASSERT_FLOAT_EQ(t.fixedDeltaTime, 0.02f);
    t.inFixedStep = true;  // one step, as the loop would run it
    h.comp<game::Najazdowka>("Rig")->onFixedStep();
    t.inFixedStep = false;
    EXPECT_NEAR(100 - rig->position().z, before * 0.97f, 1e-3);
}

TEST_F(FlyIn, AnyWatchedTriggerGoingInactiveHandsOverForGood) {
    for (const char* which : {"T1", "T2", "T3"}) {
        // The handover is permanent, so each trigger needs its own scene; in a shared one the
        // first trigger would make the other two pass.
        testkit::Harness fresh;
        ASSERT_TRUE(fresh.load(kFlyIn));
        fresh.frame();
        engine::SceneObject* other = fresh.obj("Rider");
        // The hooks are called directly because the scene has no colliders that could overlap.
        if (std::string(which) == "T1") fresh.comp<game::TrigerKamery>("T1")->onTriggerEnter({other, nullptr});
        if (std::string(which) == "T2") fresh.comp<game::TrigerKamery2>("T2")->onTriggerEnter({other, nullptr});
        if (std::string(which) == "T3") fresh.comp<game::AktywatorKamery>("Feeler")->onTriggerEnter({other, nullptr});
        EXPECT_FALSE(fresh.obj(which)->activeSelf());
        // A frame of 1/60 s can go by without a fixed step of 0.02 s, but two frames together
        // always hold one.
        fresh.frame(2);
        EXPECT_TRUE(fresh.obj("ChaseCam")->activeSelf()) << which;
        EXPECT_FALSE(fresh.obj("FlyCam")->activeSelf()) << which;
        fresh.obj("ChaseCam")->setActive(false);
        fresh.frame(2);
        EXPECT_TRUE(fresh.obj("ChaseCam")->activeSelf()) << which;  // re-activated every step
    }
}

TEST(AutoCamFollow, FollowsFasterOnceTheTargetMovesAboveSixUnitsPerSecond) {
    // Returns how far the camera still is from its follow point, 10 behind the car: z = 50 - 10 =
    // 40. A smaller result means faster following.
    auto distanceAfterOneFrame = [](float speed) {
        testkit::Harness h;
        EXPECT_TRUE(h.load(R"({"name":"L","objects":[
          {"name":"Car","position":[0,0,50],"components":[{"type":"RigidBody","useGravity":false,"isKinematic":true}]},
          {"name":"Cam","position":[0,0,0],"components":[{"type":"AutoCam","m_Target":"Car","m_Distance":10,"m_Height":0,
            "m_EvenSpeed":2,"m_DeltaSpeed":1,"m_MaxSpeed":8}]}]})"));
        h.comp<engine::RigidBody>("Car")->setVelocity({0, 0, speed});
        h.frame();
        return glm::distance(h.obj("Cam")->position(), engine::Vec3(0, 0, 40));
    };
    // Five speeds trace the curve: flat up to and including 6, rising at 9 and again by 40, then
    // level, since 80 must gain nothing over 40.
    const float slow = distanceAfterOneFrame(0), six = distanceAfterOneFrame(6), fast = distanceAfterOneFrame(9),
                capped = distanceAfterOneFrame(40), cappedToo = distanceAfterOneFrame(80);
    EXPECT_FLOAT_EQ(six, slow);
    EXPECT_LT(fast, six);
    EXPECT_LT(capped, fast);
    EXPECT_FLOAT_EQ(cappedToo, capped);
}

TEST(AutoCamFollow, LooksAtItsTarget) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"L","objects":[{"name":"Car","position":[0,0,50]},
      {"name":"Cam","position":[20,5,0],"components":[{"type":"AutoCam","m_Target":"Car","m_LookHeight":0}]}]})"));
    // The camera starts to the side and above, about 22 degrees off if it simply faced along z, so
    // passing takes a real turn. A look height of 0 makes the aim point the car's own position.
    h.frame(3);
    const engine::SceneObject* cam = h.obj("Cam");
    EXPECT_LT(engine::angleBetween(cam->forward(), h.obj("Car")->position() - cam->position()), 0.5f);
}

}  // namespace
