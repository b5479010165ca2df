// Scene files: what loads, and the message each kind of broken file gets.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/registry.h"

using namespace engine;

namespace {

class Target : public Component {
public:
    int presses = 0;
    void poke() { ++presses; }
};

class Holder : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0};
    Color tint;
    ObjRef thing;
    Ref<Target> target;
    std::vector<ObjRef> many;
    EventList onPress;
    enum class Mode { Slow, Fast } mode = Mode::Slow;
};

void registerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::global().add<Target>("TestTarget").handler("poke", &Target::poke);
    Registry::global()
        .add<Holder>("TestHolder")
        .field("speed", &Holder::speed)
        .field("count", &Holder::count)
        .field("flag", &Holder::flag)
        .field("label", &Holder::label)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("thing", &Holder::thing)
        .field("target", &Holder::target)
        .field("many", &Holder::many)
        .field("onPress", &Holder::onPress)
        .enumField("mode", &Holder::mode, {"Slow", "Fast"});
}

std::string scene(const std::string& holderFields, const std::string& extraObjects = "") {
    return R"({"name":"t","objects":[{"name":"T","components":[{"type":"TestTarget"}]},)" + extraObjects +
           R"({"name":"H","components":[{"type":"TestHolder")" + (holderFields.empty() ? "" : "," + holderFields) + "}]}]}";
}

}  // namespace

TEST(SceneFile, FieldsReferencesAndEventsLoad) {
    registerTypes();
    testkit::Harness h;
    ASSERT_TRUE(h.load(scene(R"("speed":2.5,"count":3,"flag":true,"label":"hi","offset":[1,2,3],"tint":"#ff8000",
        "thing":"T","target":"T","many":["T","H"],"mode":"Fast",
        "onPress":[{"object":"T","component":"TestTarget","method":"poke"}])")));
    auto* hd = h.comp<Holder>("H");
    ASSERT_NE(hd, nullptr);
    EXPECT_FLOAT_EQ(hd->speed, 2.5f);
    EXPECT_EQ(hd->count, 3);
    EXPECT_TRUE(hd->flag);
    EXPECT_EQ(hd->label, "hi");
    EXPECT_EQ(hd->offset, Vec3(1, 2, 3));
    EXPECT_NEAR(hd->tint.g, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(hd->thing.get(), h.obj("T"));
    EXPECT_EQ(hd->target.get(), h.comp<Target>("T"));
    EXPECT_EQ(hd->many.size(), 2u);
    EXPECT_EQ(hd->mode, Holder::Mode::Fast);
    hd->onPress.invoke();
    hd->onPress.invoke();
    EXPECT_EQ(h.comp<Target>("T")->presses, 2);
}

TEST(SceneFile, BrokenFilesGetAMessageNamingWhatIsWrong) {
    registerTypes();
    struct Case {
        std::string text, expect;
    };
    const std::vector<Case> cases = {
        {R"({"name":"t","objects":[{"name":"A",}]})", "bad JSON"},
        {R"({"name":"t","objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})", "unknown component type 'NoSuchThing'"},
        {scene(R"("sped":1)"), "object 'H': TestHolder.sped: unknown field of TestHolder"},
        {scene(R"("speed":"fast")"), "object 'H': TestHolder.speed: expected a number, got a string"},
        {scene(R"("count":1.5)"), "TestHolder.count: expected an integer"},
        {scene(R"("thing":"Nobody")"), "TestHolder.thing: no object named 'Nobody'"},
        {scene(R"("target":"H")"), "TestHolder.target: object 'H' has no component TestTarget"},
        {scene(R"("thing":"Twin")", R"({"name":"Twin"},{"name":"Twin"},)"), "ambiguous"},
        {scene(R"("mode":"Medium")"), "expected one of Slow, Fast"},
        {scene(R"("onPress":[{"object":"T","component":"TestTarget","method":"nope"}])"), "TestTarget has no handler 'nope'"},
        {R"({"name":"t","objects":[{"prefab":"no_such_prefab"}]})", "no prefab named 'no_such_prefab'"},
        {R"([1,2])", "expected an object"},
    };
    for (const auto& c : cases) {
        const auto issues = testkit::Harness::issues(c.text);
        ASSERT_FALSE(issues.empty()) << c.text;
        bool found = false;
        for (const auto& i : issues) found = found || i.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.expect << "' in: " << issues[0];
    }
}

TEST(SceneFile, ARefusedSceneLeavesTheRunningOneInPlace) {
    registerTypes();
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"good","objects":[{"name":"Keep"}]})"));
    testkit::LogCapture cap;
    h.engine().scenes().loadScenePath("/nonexistent/scene.json");
    h.frame();
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "good");
    EXPECT_NE(h.obj("Keep"), nullptr);
    EXPECT_TRUE(cap.contains("cannot read the file"));
}

TEST(SceneFile, TransformsAndHierarchy) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[
        {"name":"P","position":[10,0,0],"rotation":[0,90,0],"children":[{"name":"C","position":[0,0,2]}]},
        {"name":"Q","parent":"P","position":[1,0,0]}]})"));
    // Yaw 90 turns the parent's forward (+Z) onto +X, so a child 2 ahead sits at x = 12.
    const Vec3 c = h.obj("C")->position();
    EXPECT_NEAR(c.x, 12, 1e-4);
    EXPECT_NEAR(c.z, 0, 1e-4);
    EXPECT_EQ(h.obj("Q")->parent(), h.obj("P"));
    EXPECT_NEAR(h.obj("Q")->position().z, -1, 1e-4);
}
