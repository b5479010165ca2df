// Two engines in one process: each sees only its own render lists, handles, sequence clock,
// screen and settings.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/audio/audio_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_lists.h"
#include "platform/render/render_settings.h"
#include "platform/services/game_services.h"
#include "platform/store/user_settings.h"

using namespace engine;

namespace {

// Every list of an engine that loads this text should hold exactly one entry: one camera, light,
// settings object, mesh renderer, audio source and listener. Only the camera's depth varies,
// pasted between the two raw strings.
std::string scene(int depth) {
    return R"({"name": "s", "objects": [
      {"name": "Cam", "position": [0, 2, -10], "components": [{"type": "Camera", "depth": )" +
           std::to_string(depth) + R"(},
                                                             {"type": "AudioListener"}]},
      {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
      {"name": "Settings", "components": [{"type": "RenderSettings"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer"}, {"type": "AudioSource"}]}]})";
}

class Waiter : public Component {
public:
    bool done = false;
    // The code after co_await touches a member, so the component has to outlive the sequence that
    // runs it.
    Sequence waitHalf() {
        co_await waitSeconds(0.5);
        done = true;
    }
};

TEST(TwoEngines, EachRendersOnlyItsOwnCamerasLightsAndMeshes) {
    testkit::Harness a, b;
    ASSERT_TRUE(a.load(scene(1)));
    ASSERT_TRUE(b.load(scene(5)));  // b's camera outranks a's by depth
    // All of a's frames come before b's, so any state kept per process would hold b's values when
    // a is checked first below.
    a.frame(3);
    b.frame(3);
    for (testkit::Harness* h : {&a, &b}) {
        Engine& e = h->engine();
        const RenderLists& lists = RenderLists::of(e);
        // These sizes are asserted, not merely expected, because entry 0 is read further down and
        // a failed assertion leaves the test first.
        ASSERT_EQ(lists.cameras.size(), 1u);
        ASSERT_EQ(lists.lights.size(), 1u);
        ASSERT_EQ(lists.meshes.size(), 1u);
        ASSERT_EQ(lists.settings.size(), 1u);
        EXPECT_EQ(&lists.meshes[0]->object(), h->obj("Box"));
        EXPECT_EQ(Light::all(e)[0], h->comp<Light>("Sun"));
        // Both scenes use the same names, so pointers are compared: a must answer with its own Cam
        // at depth 1 although b holds one at depth 5.
        EXPECT_EQ(Camera::main(e), h->comp<Camera>("Cam"));
        EXPECT_EQ(RenderSettings::active(e), h->comp<RenderSettings>("Settings"));
        EXPECT_EQ(RenderSettings::active(e)->sunLight(), h->comp<Light>("Sun"));
        ASSERT_EQ(AudioRegistry::of(e).sources.size(), 1u);
        EXPECT_EQ(&AudioRegistry::of(e).sources[0]->object(), h->obj("Box"));
        ASSERT_EQ(AudioRegistry::of(e).listeners.size(), 1u);
    }
    // One engine's teardown leaves the other's lists whole.
    {
        // Depth 9 outranks both other cameras. c is gone at the closing brace, so the checks after
        // it see what its teardown left.
        testkit::Harness c;
        ASSERT_TRUE(c.load(scene(9)));
        c.frame();
    }
    EXPECT_EQ(Camera::main(a.engine()), a.comp<Camera>("Cam"));
    EXPECT_EQ(RenderLists::of(a.engine()).meshes.size(), 1u);
}

TEST(TwoEngines, HandlesResolveOnlyInTheirOwnEngine) {
    testkit::Harness a, b;
    ASSERT_TRUE(a.load(scene(1)));
    ASSERT_TRUE(b.load(scene(1)));
    SceneObject* boxA = a.obj("Box");
    SceneObject* boxB = b.obj("Box");
    EXPECT_EQ(a.engine().handles().get(boxA->handle()), boxA);
    // Not expected to be null: both engines loaded the same scene, so an equal handle may name b's
    // own Box. Only reaching a's object would be wrong.
    EXPECT_NE(b.engine().handles().get(boxA->handle()), boxA);
    EXPECT_NE(a.engine().handles().get(boxB->handle()), boxB);
    // A handle keeps reaching its own engine's object, and reads empty once that one goes.
    ObjRef ref(boxA);
    Ref<Light> light(a.comp<Light>("Sun"));
    b.obj("Box")->destroy();
    b.frame();
    EXPECT_EQ(ref.get(), boxA);
    EXPECT_EQ(light.get(), a.comp<Light>("Sun"));
    // destroy() only marks the object; the frame after it carries the destruction out, and then
    // the reference reads null.
    boxA->destroy();
    a.frame();
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(TwoEngines, SequencesWaitOnTheirOwnEnginesClock) {
    testkit::Harness a, b;
    a.seconds(10);  // a's clock runs far ahead of b's
    Waiter* w = b.engine().createObject("w")->addComponent<Waiter>();
    b.frame();
    a.frame();  // the last frame stepped anywhere is a's
    // Called outside any frame and after a's last one, so the half second has to be counted on the
    // clock of w's own engine, not on a's, which is past 10 s.
    w->startSequence("half", w->waitHalf());
    // 0.45 s falls short of the 0.5 s wait and 0.55 s in total passes it. The margin of 0.05 s is
    // about three frames of 1/60 s, so rounding to whole frames does not decide the result.
    b.seconds(0.45);
    EXPECT_FALSE(w->done);
    b.seconds(0.1);
    EXPECT_TRUE(w->done);
}

TEST(TwoEngines, ScreensSettingsAndServicesStayApart) {
    testkit::Harness a, b;
    ASSERT_TRUE(a.load(scene(1)));
    ASSERT_TRUE(b.load(scene(1)));
    a.engine().screen().set(1920, 1080);
    b.engine().screen().set(640, 480);
    a.frame();
    b.frame();
    EXPECT_FLOAT_EQ(a.comp<Camera>("Cam")->aspect(), 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(b.comp<Camera>("Cam")->aspect(), 640.0f / 480.0f);

    // Declared after the harnesses, so destroyed before them. The engines hold plain pointers to
    // these, which is why both are set back to null at the end.
    UserSettings sa, sb;
    a.engine().setUserSettings(&sa);
    b.engine().setUserSettings(&sb);
    sa.setMusicVolume(0.2f);
    sb.setMusicVolume(0.9f);
    EXPECT_FLOAT_EQ(a.engine().userSettings()->musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(b.engine().userSettings()->musicVolume(), 0.9f);

    // The game services one engine's game started are not another's.
    GameServicesClient* servicesA = GameServicesClient::activeOrDefault(a.engine());
    ASSERT_NE(servicesA, nullptr);
    // Asked before b's own activeOrDefault call, so that it shows a's client alone does not appear
    // in b.
    EXPECT_EQ(GameServicesClient::active(b.engine()), nullptr);
    EXPECT_NE(GameServicesClient::activeOrDefault(b.engine()), servicesA);
    a.engine().setUserSettings(nullptr);
    b.engine().setUserSettings(nullptr);
}

}  // namespace
