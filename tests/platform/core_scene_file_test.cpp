// Scene files: what loads, and the message each kind of broken file gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/register_game.h"
#include "harness/harness.h"
#include "platform/core/registry.h"

using namespace engine;

namespace {

// Receives events in these tests; the counter tells how often the handler really ran.
class Target : public Component {
public:
    int presses = 0;
    void poke() { ++presses; }
};

// Has a member for each kind of field the scenes below fill in, so one component can show both
// what loads and what is refused.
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

// These tests share no fixture, so each one that needs the types calls this, and only the first
// call registers them.
void registerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The handler name is what a scene's event entry gives as its "method"; a name not registered
    // here is refused.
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

// Puts T with a Target first, then any extra objects, then H with a Holder. The field text must
// come without a leading comma, which is added here, while the extra objects must end with one.
// With "count":3 the last component reads {"type":"TestHolder","count":3}.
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
    // The green part of #ff8000 is hex 80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(hd->tint.g, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(hd->thing.get(), h.obj("T"));
    // The scene gives only the object's name; the type of the reference decides which of its
    // components is taken.
    EXPECT_EQ(hd->target.get(), h.comp<Target>("T"));
    // The list names H itself, so an object can be referred to from within its own components.
    EXPECT_EQ(hd->many.size(), 2u);
    EXPECT_EQ(hd->mode, Holder::Mode::Fast);
    hd->onPress.invoke();
    hd->onPress.invoke();
    // Two invocations give two presses, so the event found T's handler by name and did not use
    // itself up.
    EXPECT_EQ(h.comp<Target>("T")->presses, 2);
}

TEST(SceneFile, BrokenFilesGetAMessageNamingWhatIsWrong) {
    registerTypes();
    struct Case {
        std::string text, expect;
    };
    // Each text carries one fault, paired with a piece of the message it must produce. The piece
    // is matched as a substring, so the wording around it may change.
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
        // Asserted because the failure message below reads the first issue.
        ASSERT_FALSE(issues.empty()) << c.text;
        bool found = false;
        // Any of the issues may match, since one fault can bring more than one message.
        for (const auto& i : issues) found = found || i.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.expect << "' in: " << issues[0];
    }
}

TEST(SceneFile, ARefusedSceneLeavesTheRunningOneInPlace) {
    registerTypes();
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"good","objects":[{"name":"Keep"}]})"));
    // Set up before the load, so that the message about the unreadable file is caught.
    testkit::LogCapture cap;
    h.engine().scenes().loadScenePath("/nonexistent/scene.json");
    // Run before the checks, so that work the load left for the next frame is done by then.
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
    // Q names its parent in a field where C is nested under it; both ways must give the same kind
    // of link.
    EXPECT_EQ(h.obj("Q")->parent(), h.obj("P"));
    // The same turn takes the parent's right (+X) onto -Z, so Q, placed 1 to the right, ends at z
    // = -1.
    EXPECT_NEAR(h.obj("Q")->position().z, -1, 1e-4);
}

namespace {

// The problems of a scene text whose prefabs come from `prefabDir`.
std::vector<std::string> issuesWith(const std::string& text, const std::string& prefabDir) {
    game::registerAll();
    std::vector<SceneIssue> issues;
    parseSceneText(text, "test scene", ParseOptions{prefabDir}, issues);
    std::vector<std::string> out;
    for (const auto& i : issues) out.push_back(i.text());
    return out;
}

// A folder of prefabs written by the test, removed with it.
struct PrefabDir {
    // The process id keeps test programs running side by side out of each other's folder. Within
    // one process the path is always the same, so only one of these may be alive at a time.
    std::string path = (std::filesystem::temp_directory_path() / ("rowerek_prefabs_" + std::to_string(::getpid()))).string();
    PrefabDir() { std::filesystem::create_directories(path); }
    ~PrefabDir() { std::filesystem::remove_all(path); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a parse can read it.
    void add(const std::string& name, const std::string& text) const { std::ofstream(path + "/" + name + ".json") << text; }
};

// Wraps a Leaf in the given number of objects. Each level adds two JSON levels, an object and an
// array: 65 levels come to 133, under the JSON limit of 256, so the limit of 64 objects answers.
// 20000 levels meet the JSON limit first.
std::string nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name":"N","children":[)";
    s += R"({"name":"Leaf"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return R"({"name":"t","objects":[)" + s + "]}";
}

}  // namespace

// Each of these once stopped the game (an exception out of the loader or the build, or a stack
// overflow) or loaded numbers no level can use; now each is refused with file, object and field.
TEST(SceneFile, WronglyTypedOrOutlandishValuesAreRefusedNamingTheField) {
    registerTypes();
    PrefabDir prefabs;
    // Broken in two places: components is an object instead of an array, and the child's only
    // component is a number. Overrides and additions aimed at it therefore find nothing to work
    // on.
    prefabs.add("thing", R"({"name":"Thing","components":{"TestTarget":{}},"children":[{"name":"Part","components":[5]}]})");
    // Names itself as its own child, so expanding it would never end without the limit on nesting.
    prefabs.add("selfish", R"({"name":"Me","children":[{"prefab":"selfish"}]})");
    // A sound prefab, for the cases where the fault lies in the object that uses it.
    prefabs.add("plain", R"({"name":"Plain","components":[{"type":"TestTarget"}]})");
    struct Case {
        std::string text, expect;
    };
    // The numbers sit just past what a type can hold. 4294967296 is 2^32 and would turn into 0, a
    // valid mode, if cut to 32 bits. 1e300 fits a double but not a float, and 1e400 fits neither,
    // so the JSON reader already refuses it.
    const std::vector<Case> cases = {
        {R"({"name":5,"objects":[]})", "test scene: name: expected a string, got an integer"},
        {R"({"name":"t","objects":[{"name":["A"]}]})", "name: expected a string, got an array"},
        {R"({"name":"t","objects":[{"prefab":"plain","name":7}]})", "test scene: name: expected a string, got an integer"},
        {R"({"name":"t","objects":[{"name":"A","components":[{"type":3}]}]})",
         "object 'A': components: each component needs a \"type\" string"},
        {R"({"name":"t","objects":[{"prefab":"thing","overrides":{"Thing":{"TestTarget":{"x":1}}}}]})",
         "overrides.Thing: no component 'TestTarget' on that object"},
        {R"({"name":"t","objects":[{"prefab":"thing","overrides":{"Thing/Part":{"TestTarget":{}}}}]})", "no component 'TestTarget'"},
        {R"({"name":"t","objects":[{"prefab":"thing","addComponents":[{"type":"TestTarget"}]}]})", "has no components array to add to"},
        {R"({"name":"t","objects":[{"prefab":"plain","addComponents":{"type":"TestTarget"}}]})",
         "addComponents: expected an array, got an object"},
        {scene(R"("target":{"object":"T","index":"first"})"), "TestHolder.target: \"index\" must be a whole number"},
        {scene(R"("tint":"#zzzzzz")"), "TestHolder.tint: expected [r, g, b(, a)]"},
        {scene(R"("mode":4294967296)"), "TestHolder.mode: enum value out of range"},
        {scene(R"("count":1e12)"), "TestHolder.count: expected an integer"},
        {scene(R"("count":4294967296000)"), "TestHolder.count: expected an integer within"},
        {scene(R"("speed":1e300)"), "TestHolder.speed: expected a number within"},
        {scene(R"("speed":1e400)"), "test scene: bad JSON: "},
        {scene(R"("target":{"object":"T","index":{}})"), "TestHolder.target: \"index\" must be a whole number"},
        {scene(R"("offset":[0,1e8,0])"), "TestHolder.offset: expected [x, y, z] of numbers within 100000"},
        {R"({"name":"t","objects":[{"name":"Far","position":[100000001,0,0]}]})",
         "object 'Far': position: expected [x, y, z] of numbers within 100000"},
        {R"({"name":"t","objects":[{"name":"Huge","scale":[1e9,1,1]}]})", "object 'Huge': scale"},
        {nested(65), "children: objects nested deeper than 64 levels"},
        {nested(20000), "nested deeper than 256 levels"},
        {R"({"name":"t","objects":[{"prefab":"selfish"}]})", "objects nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        const auto issues = issuesWith(c.text, prefabs.path);
        // The text is cut because the deepest case is over 500,000 characters long.
        ASSERT_FALSE(issues.empty()) << c.text.substr(0, 200);
        bool found = false;
        for (const auto& i : issues) found = found || i.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.expect << "' in: " << issues[0];
    }
    // Deep but sane nesting still loads.
    EXPECT_TRUE(issuesWith(nested(60), prefabs.path).empty());
}

// A background load's percentage follows the parse: a step once the JSON is read and one after
// every object of the scene, always rising, the last at the whole.
TEST(SceneFile, TheParseReportsItsProgressObjectByObject) {
    game::registerAll();
    std::ifstream in(testkit::dataDir() + "/scenes/level1.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Counted by a separate JSON parse, so the expected number of steps does not come from the
    // loader under test.
    const auto objects = nlohmann::json::parse(text)["objects"].size();
    std::vector<float> shares;
    std::vector<SceneIssue> issues;
    ASSERT_NE(parseSceneText(text, "level1.json", ParseOptions{testkit::dataDir() + "/prefabs"}, issues,
                             [&](float share) { shares.push_back(share); }),
              nullptr);
    // One report for the JSON and one for each object. This makes at least one, so reading the
    // first and last entries below is valid.
    ASSERT_EQ(shares.size(), objects + 1);
    EXPECT_GT(shares.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    // is_sorted lets equal neighbours pass; finding no equal pair as well makes the rise strict.
    EXPECT_EQ(std::adjacent_find(shares.begin(), shares.end()), shares.end()) << "every object moves it on";
    EXPECT_FLOAT_EQ(shares.back(), 1.0f);
}

TEST(SceneFile, ReadingStopsAtTheSizeLimit) {
    std::string text, why;
    // This device yields zero bytes without end and has no size to ask for beforehand, so the
    // limit has to hold while reading.
    EXPECT_FALSE(readTextFile("/dev/zero", SceneLimits::kMaxFileBytes, text, &why));
    EXPECT_EQ(why, "larger than 64 MiB");
    // A refused read must hand back nothing, not the part read so far.
    EXPECT_TRUE(text.empty());
    std::vector<SceneIssue> issues;
    // The same refusal through the whole loader: no scene, and a single issue that puts the path
    // before the reason.
    EXPECT_EQ(parseSceneFile("/dev/zero", ParseOptions{testkit::dataDir() + "/prefabs"}, issues), nullptr);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].text(), "/dev/zero: larger than 64 MiB");
}

// Every input the fuzzer ever crashed the loader with: refused with a message, or loaded and run.
TEST(SceneFile, FuzzRegressionsAreRefusedOrLoad) {
    namespace fs = std::filesystem;
    // The inputs are found relative to the data folder, not the working directory.
    const fs::path root = fs::path(testkit::dataDir()) / ".." / "tests" / "fuzz" / "regressions";
    int files = 0;
    for (const char* kind : {"scene", "prefab"}) {
        // A folder for one kind may be absent; the count at the end still demands that some input
        // was tried.
        if (!fs::is_directory(root / kind)) continue;
        for (const auto& f : fs::directory_iterator(root / kind)) {
            std::string text, why;
            ASSERT_TRUE(readTextFile(f.path().string(), SceneLimits::kMaxFileBytes, text, &why)) << why;
            // Made anew for each input and removed at the end of the pass, so one fuzzed prefab
            // cannot reach the next input.
            PrefabDir prefabs;
            for (const auto& p : fs::directory_iterator(testkit::dataDir() + "/prefabs"))
                fs::copy_file(p.path(), prefabs.path + "/" + p.path().filename().string());
            std::string sceneText = text;
            ParseOptions opt{prefabs.path};
            if (std::string(kind) == "prefab") {
                // A prefab cannot be loaded alone, so it is saved next to the game's own prefabs
                // and brought in by a scene with one object.
                prefabs.add("fuzzed", text);
                sceneText = R"({"name":"prefab check","objects":[{"prefab":"fuzzed"}]})";
                // Set for prefabs only, as one taken by itself may name objects that this small
                // scene does not have.
                opt.allowExternalReferences = true;
            }
            std::vector<SceneIssue> issues;
            auto d = parseSceneText(sceneText, f.path().string(), opt, issues);
            if (!d) {
                // No scene without a reason: a refusal has to leave at least one message.
                EXPECT_FALSE(issues.empty()) << f.path();
            } else {
                testkit::Harness h;
                // An accepted input is also built and run for a frame, because a bad value can
                // pass the parse and fail only then.
                instantiateScene(h.engine(), *d, -1);
                h.frame();
            }
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}
