// Trigger enter and leave: once per overlap, to both objects, with the other collider and its tag.
#include <gtest/gtest.h>

#include "harness/physics_harness.h"
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

using namespace engine;

namespace {

// Records trigger callbacks as text such as "Gate enter Rider(PlayerCollider)" and compares the
// complete list, order included, with what each scene should produce. SetUp registers the recorder
// under a type name and points this global at the fixture's list, both before a test loads a scene
// whose JSON names that type. Callbacks raised while frames run then append to the list. It keeps
// growing until cleared, so tests with several phases clear it between them.
std::vector<std::string>* g_events = nullptr;

// Instances are created from the scene JSON by type name, so a test cannot hand them its list;
// they reach it through g_events.
class TriggerRecorder : public Component {
public:
    void onTriggerEnter(const TriggerContact& c) override { note("enter", c); }
    void onTriggerLeave(const TriggerContact& c) override { note("leave", c); }

private:
    void note(const char* what, const TriggerContact& c) {
        // ASSERT returns from note() on failure, which keeps the next line from dereferencing a
        // null collider.
        ASSERT_NE(c.otherCollider, nullptr);
        EXPECT_EQ(&c.otherCollider->object(), c.other);
        if (g_events) g_events->push_back(object().name() + " " + what + " " + c.other->name() + "(" + c.tag() + ")");
    }
};

class Triggers : public ::testing::Test {
protected:
    void SetUp() override {
        // A function static runs its initialiser once per process, while SetUp runs for each test;
        // this way the type is registered a single time.
        static bool once = [] {
            Registry::global().add<TriggerRecorder>("TestTriggerRecorder");
            return true;
        }();
        (void)once;
        g_events = &events;
    }
    // Runs before the fixture's members are destroyed, so callbacks raised while the harness goes
    // down find a null pointer and record nothing.
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    testkit::PhysicsHarness h;
};

// A gate trigger on the road and a rider that glides through it without gravity.
const char* kGate = R"({"name":"t","objects":[
    {"name":"Gate","tag":"Gate","position":[0,0,10],"components":[
        {"type":"BoxCollider","size":[4,4,1],"isTrigger":true},{"type":"TestTriggerRecorder"}]},
    {"name":"Wall","position":[30,0,10],"components":[{"type":"BoxCollider","size":[1,1,1]}]},
    {"name":"Rider","tag":"PlayerCollider","position":[0,0,0],"components":[
        {"type":"RigidBody","useGravity":false},{"type":"BoxCollider","size":[1,1,2]},{"type":"TestTriggerRecorder"}]}]})";

}  // namespace

TEST_F(Triggers, PassingThroughReportsEnterAndLeaveOnceToBothObjects) {
    ASSERT_TRUE(h.load(kGate));
    h.comp<RigidBody>("Rider")->setVelocity({0, 0, 10});
    // At 10 m/s the rider moves 0.2 m per frame and is at z = 10 after 50. The gate's faces are at
    // 9.5 and 10.5 and the rider reaches 1 m each way, which gives 8.5 and 11.5.
    h.frame(50);  // enters near z = 8.5, leaves near z = 11.5
    EXPECT_NEAR(h.obj("Rider")->position().z, 10, 0.01f);
    h.frame(50);
    EXPECT_EQ(events, (std::vector<std::string>{"Gate enter Rider(PlayerCollider)", "Rider enter Gate(Gate)",
                                                "Gate leave Rider(PlayerCollider)", "Rider leave Gate(Gate)"}));
}

TEST_F(Triggers, EnterComesOnlyOnceTheShapesReallyTouch) {
    // The sphere's box would overlap the trigger's corner long before the sphere itself does.
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"Zone","position":[0,0,0],"components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true},{"type":"TestTriggerRecorder"}]},
        {"name":"Ball","position":[1.85,1.85,0],"components":[{"type":"RigidBody","useGravity":false},{"type":"SphereCollider","radius":1}]}]})"));
    // The zone's corner is at (1, 1), so it is 0.85 away on both axes, about 1.20 in a straight
    // line and beyond the radius of 1. The ball's bounding box starts at 0.85 and does overlap.
    h.frame(5);
    EXPECT_TRUE(events.empty());
    // Now the nearest face is 0.5 from the centre, inside the radius. The ball carries no
    // recorder, so only the zone's line is expected.
    h.obj("Ball")->setPosition({1.5f, 0, 0});
    h.frame(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone enter Ball(Untagged)"}));
}

TEST_F(Triggers, DeactivationLeavesAndReactivationEntersAgain) {
    ASSERT_TRUE(h.load(kGate));
    SceneObject* rider = h.obj("Rider");
    rider->setPosition({0, 0, 10});
    h.frame(2);
    // One enter for each side; checking it first makes sure the later leave has an overlap to end.
    ASSERT_EQ(events.size(), 2u);
    events.clear();
    rider->setActive(false);
    h.frame(3);
    // The inactive rider hears nothing; the gate hears it go.
    EXPECT_EQ(events, (std::vector<std::string>{"Gate leave Rider(PlayerCollider)"}));
    events.clear();
    rider->setActive(true);
    h.frame(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Gate enter Rider(PlayerCollider)", "Rider enter Gate(Gate)"}));
    events.clear();
    h.obj("Gate")->setActive(false);
    h.frame(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Rider leave Gate(Gate)"}));
}

TEST_F(Triggers, DestroyingAnObjectInsideATriggerDropsItsEventsSafely) {
    ASSERT_TRUE(h.load(kGate));
    h.obj("Rider")->setPosition({0, 0, 10});
    h.frame(2);
    events.clear();
    h.obj("Rider")->destroy();
    h.frame(5);
    EXPECT_EQ(h.obj("Rider"), nullptr);
    // Unlike deactivation, destroying the rider sends no leave to the gate either.
    EXPECT_TRUE(events.empty());
    // The pair itself must be gone too, or the world would go on tracking a collider that no
    // longer exists.
    EXPECT_EQ(h.world->overlapCount(), 0u);
}

TEST_F(Triggers, StaticCollidersMeetNoStaticTrigger) {
    // The wall sits inside a second gate: neither has a body, so no events.
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"Gate","position":[0,0,0],"components":[{"type":"BoxCollider","size":[4,4,4],"isTrigger":true},{"type":"TestTriggerRecorder"}]},
        {"name":"Wall","position":[0,0,0],"components":[{"type":"BoxCollider"},{"type":"TestTriggerRecorder"}]}]})"));
    h.frame(5);
    EXPECT_TRUE(events.empty());
}

TEST_F(Triggers, TriggerCarriedByABodyOrAKinematicRigMeetsStaticTriggers) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"Cue","tag":"Przeszkody","position":[0,0,6],"components":[{"type":"BoxCollider","size":[2,2,1]}]},
        {"name":"Hand-over","position":[20,0,0],"components":[{"type":"BoxCollider","size":[1,1,1],"isTrigger":true},{"type":"TestTriggerRecorder"}]},
        {"name":"Bike","components":[{"type":"RigidBody","useGravity":false},{"type":"SphereCollider","radius":0.3}]},
        {"name":"Sensor","parent":"Bike","position":[0,0,1],"components":[{"type":"BoxCollider","size":[0.5,0.5,0.5],"isTrigger":true},{"type":"TestTriggerRecorder"}]},
        {"name":"Rig","position":[10,0,0],"components":[{"type":"RigidBody","isKinematic":true},{"type":"SphereCollider","radius":0.5,"isTrigger":true},{"type":"TestTriggerRecorder"}]}]})"));
    h.comp<RigidBody>("Bike")->setVelocity({0, 0, 5});
    // 46 frames at 0.1 m each carry the sensor's front from 1.25 to 5.85, past the cue's face at
    // 5.5, while the bike's own sphere has only reached 4.9. The sensor has no body of its own and
    // counts as moving through its parent's.
    h.frame(46);  // the sensor, 1 m ahead of the bike, reaches the obstacle first
    EXPECT_EQ(events, (std::vector<std::string>{"Sensor enter Cue(Przeszkody)"}));
    events.clear();
    // The fly-in rig is moved by code every step and still meets the static trigger it reaches.
    for (int i = 0; i < 20; ++i) {
        // The last position is x = 19.5, where the sphere of radius 0.5 reaches 20, into the
        // trigger that begins at 19.5.
        h.obj("Rig")->setPosition({10.0f + 0.5f * static_cast<float>(i), 0, 0});
        h.frame();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Hand-over enter Rig(Untagged)", "Rig enter Hand-over(Untagged)"}));
}
