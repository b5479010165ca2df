// The lifecycle contract of components and the frame loop, recorded callback by callback.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

using namespace engine;

namespace {

// Points at the running fixture's log, and is null outside SetUp to TearDown, when note() drops
// what it is given.
std::vector<std::string>* g_log = nullptr;
void note(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

class Recorder : public Component {
public:
    std::string id;
    ObjRef other;
    bool spawnOnStart = false;
    bool destroyOtherOnFrame = false;
    void onCreate() override {
        // Components added from code have no id field set, so they log under their object's name,
        // as in "spawned.create". The name is stored once, so a later rename would not change the
        // entries.
        if (id.empty()) id = object().name();
        note(id + ".create");
    }
    void onStart() override {
        note(id + ".start");
        // Creates an object in the middle of the start pass. The new recorder keeps spawnOnStart
        // false, so the chain ends after one.
        if (spawnOnStart) {
            auto* o = engine().createObject("spawned");
            o->addComponent<Recorder>();
        }
    }
    void onFrame() override {
        note(id + ".frame");
        // The reference is tested first because using an empty one throws. On the frames after the
        // other object has gone, this does nothing.
        if (destroyOtherOnFrame && other) other->destroy();
    }
    void onFixedStep() override { note(id + ".fixed"); }
    void onEnable() override { note(id + ".enable"); }
    void onDisable() override { note(id + ".disable"); }
    void onDestroy() override { note(id + ".destroy"); }
};

// Registration sits in a constructor so that a function-local static can run it once. The registry
// is global and outlives each fixture, while SetUp runs for every test.
struct Registered {
    Registered() {
        Registry::global()
            .add<Recorder>("TestRecorder")
            .field("id", &Recorder::id)
            .field("other", &Recorder::other)
            .field("spawnOnStart", &Recorder::spawnOnStart)
            .field("destroyOtherOnFrame", &Recorder::destroyOtherOnFrame);
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        static Registered once;
        g_log = &log;
    }
    // Runs before the members are destroyed, so hooks called while the harness is torn down are
    // not recorded.
    void TearDown() override { g_log = nullptr; }
    // Declared before the harness and so destroyed after it: the vector outlives the components
    // that write to it.
    std::vector<std::string> log;
    testkit::Harness h;
};

// Keeps the entries that end in the suffix, in their order. The size test comes first because the
// unsigned subtraction would wrap for a shorter entry. Given "A.start" and "A.frame", the suffix
// ".frame" keeps the second.
std::vector<std::string> only(const std::vector<std::string>& all, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& s : all)
        if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(s);
    return out;
}

}  // namespace

TEST_F(Lifecycle, SceneLoadCreatesInFileOrderThenStartsBeforeTheFirstFrame) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"TestRecorder","id":"A"}]},
        {"name":"B","components":[{"type":"TestRecorder","id":"B"}]}]})"));
    // Each component is created and enabled before the next object's turn, and no start happens
    // during the load itself.
    EXPECT_EQ(log, (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable"}));
    log.clear();
    h.frame();
    // Starts run before any fixed step or frame hook of that frame; frame hooks in file order.
    const std::vector<std::string> head(log.begin(), log.begin() + 2);
    EXPECT_EQ(head, (std::vector<std::string>{"A.start", "B.start"}));
    EXPECT_EQ(only(log, ".frame"), (std::vector<std::string>{"A.frame", "B.frame"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"A","components":[{"type":"TestRecorder","id":"A"}]}]})"));
    h.frame(60);  // one second of 1/60 s frames
    // 60 frames of 1/60 s make 1 s, and 50 steps in it mean 0.02 s each, so some frames run no
    // fixed step.
    EXPECT_EQ(only(log, ".fixed").size(), 50u);
    log.clear();
    // A scale of zero stops the fixed steps, but the frame hooks must still come once per frame,
    // 30 in all.
    h.engine().time().timeScale = 0;
    h.frame(30);
    EXPECT_TRUE(only(log, ".fixed").empty());
    EXPECT_EQ(only(log, ".frame").size(), 30u);
}

TEST_F(Lifecycle, ALongFrameIsClampedInsteadOfPilingUpSteps) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"A","components":[{"type":"TestRecorder","id":"A"}]}]})"));
    h.frame();
    log.clear();
    // Goes to the engine directly to pass a frame length of its own.
    h.engine().frame(3.0f);                      // a three-second stall
    // 0.25 / 0.02 is 12.5, so 12 steps, or 13 with time left over from the frame before.
    // Unclamped, 3 s would give 150.
    EXPECT_LE(only(log, ".fixed").size(), 13u);  // at most 0.25 s worth of steps
}

TEST_F(Lifecycle, ObjectsCreatedDuringAPassStartOnTheNextPass) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"A","components":[{"type":"TestRecorder","id":"A","spawnOnStart":true}]}]})"));
    h.frame();
    // The spawned component is created at once, but neither starts nor ticks before A's pass is over.
    // Created at once when added; started only after the pass that made it, before its first frame.
    const auto created = std::find(log.begin(), log.end(), "spawned.create");
    const auto started = std::find(log.begin(), log.end(), "spawned.start");
    // Both iterators are checked before use, since the one for creation is dereferenced below.
    ASSERT_NE(created, log.end());
    ASSERT_NE(started, log.end());
    EXPECT_EQ(*(created + 1), "spawned.enable");
    EXPECT_LT(started - log.begin(), std::find(log.begin(), log.end(), "spawned.frame") - log.begin());
    // Being added in the middle of a pass must not lead to a second start.
    EXPECT_EQ(std::count(log.begin(), log.end(), "spawned.start"), 1);
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameAndEmptiesHandles) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"TestRecorder","id":"A","other":"B","destroyOtherOnFrame":true}]},
        {"name":"B","components":[{"type":"TestRecorder","id":"B"}]}]})"));
    // Taken while B is alive; a raw pointer could not be tested once B is gone.
    ObjRef b(h.obj("B"));
    h.frame();
    // B still ran its frame hook in the frame it was marked, then was destroyed.
    EXPECT_EQ(only(log, ".frame"), (std::vector<std::string>{"A.frame", "B.frame"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "B.destroy"), log.end());
    EXPECT_FALSE(b);
    // An empty reference tests false, and reaching through it throws instead of following a null
    // pointer.
    EXPECT_THROW(b->name(), MissingReference);
    log.clear();
    // A runs alone now. Its own reference to B is empty too, so its frame hook skips the destroy
    // call.
    h.frame();
    EXPECT_EQ(only(log, ".frame"), (std::vector<std::string>{"A.frame"}));
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedWhenFirstActivatedAndHooksFollowTheHierarchy) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"P","active":false,"children":[{"name":"C","components":[{"type":"TestRecorder","id":"C"}]}]}]})"));
    EXPECT_TRUE(log.empty());
    SceneObject* c = h.obj("C");
    // The object's own flag stays true under an inactive parent; only the answer for the whole
    // hierarchy turns false.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(h.engine().findWithTag("Untagged"), nullptr);  // look-up finds active objects only
    h.frame();
    EXPECT_TRUE(log.empty());
    h.obj("P")->setActive(true);
    // Create and enable arrive inside the setActive call, with no frame needed. The start waits
    // for the next frame, hence entry 2 below.
    EXPECT_EQ(log, (std::vector<std::string>{"C.create", "C.enable"}));
    h.frame();
    EXPECT_EQ(log[2], "C.start");
    log.clear();
    h.obj("P")->setActive(false);
    h.frame();
    // Deactivation gives one disable, with neither a frame hook nor a destroy after it.
    EXPECT_EQ(log, (std::vector<std::string>{"C.disable"}));
}

TEST_F(Lifecycle, AMissingReferenceAbortsOnlyThatHook) {
    class Broken : public Component {
    public:
        ObjRef target;
        int frames = 0;
        void onFrame() override {
            ++frames;
            target->setActive(false);  // throws: the reference is empty
            // Never reached, which the count shows: three frames give 3, whereas hooks that ran on
            // would give 303. It also shows the hook is called again on the frame after a throw.
            frames += 100;
        }
    };
    SceneObject* o = h.engine().createObject("x");
    auto* b = o->addComponent<Broken>();
    testkit::LogCapture cap;
    h.frame(3);
    EXPECT_EQ(b->frames, 3);
    EXPECT_TRUE(cap.contains("missing object reference"));
}

TEST_F(Lifecycle, KeptObjectsSurviveASceneLoad) {
    ASSERT_TRUE(h.load(R"({"name":"one","objects":[{"name":"Keeper"},{"name":"Other"}]})"));
    h.obj("Keeper")->keepAcrossLoads();
    // Held as a reference because the load destroys the object, and a plain pointer to it would
    // dangle.
    ObjRef other(h.obj("Other"));
    ASSERT_TRUE(h.load(R"({"name":"two","objects":[{"name":"New"}]})"));
    EXPECT_NE(h.obj("Keeper"), nullptr);
    EXPECT_NE(h.obj("New"), nullptr);
    EXPECT_FALSE(other);
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "two");
}

TEST_F(Lifecycle, AComponentEnabledLaterStartsAtTheNextPassWhileOthersKeepWaiting) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"TestRecorder","id":"A","enabled":false}]},
        {"name":"P","active":false,"children":[{"name":"B","components":[{"type":"TestRecorder","id":"B"}]}]}]})"));
    h.frame(3);
    EXPECT_TRUE(only(log, ".start").empty()) << "a disabled component and one under an inactive parent wait";
    // Changes only the component's own flag, so the start pass has to notice it without any object
    // being created or activated.
    h.comp<Recorder>("A")->setEnabled(true);
    h.frame();
    EXPECT_EQ(only(log, ".start"), (std::vector<std::string>{"A.start"})) << "enabling alone, no object changed";
    h.frame(2);
    h.obj("P")->setActive(true);
    h.frame();
    // The log is not cleared in this test, so a second start of A would show up here as well.
    EXPECT_EQ(only(log, ".start"), (std::vector<std::string>{"A.start", "B.start"}));
}
