// Day and night, fire lights, contact cues, the frame-rate read-out, view switching and the
// run-long value holder.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/core/overlay.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "presentation/FPSDisplay.h"
#include "presentation/FireLightScript.h"
#include "presentation/GlobalControl.h"
#include "presentation/LightingManager.h"
#include "presentation/SwitchView.h"
#include "presentation/Uderzenie.h"

using namespace engine;
using game::LightingManager;

namespace {

// A day that is dark blue at midnight and white at noon.
const char* kLitScene = R"({"name":"lit","objects":[
  {"name":"Settings","components":[{"type":"RenderSettings","sun":"Sun"}]},
  {"name":"Sun","components":[{"type":"Light","lightType":"Directional"}]},
  {"name":"Preset","components":[{"type":"LightingPreset",
     "AmbientColor":[[0,0,0,0.2],[0.5,1,1,1],[1,0,0,0.2]],
     "DirectionalColor":[[0,0.1,0.1,0.3],[0.5,1,1,0.9],[1,0.1,0.1,0.3]],
     "FogColor":[[0,0,0,0.1],[0.5,0.8,0.9,1],[1,0,0,0.1]]}]},
  {"name":"Manager","components":[{"type":"LightingManager","Preset":"Preset","TimeOfDay":TOD}]},
  {"name":"Bike","tag":"Player","children":[{"name":"Headlight","tag":"CarLight","components":[{"type":"Light","lightType":"Spot","enabled":false}]}]}
]})";

// Puts the hour in place of the TOD mark, the only one in the text since the search is
// case-sensitive. to_string writes a plain decimal such as 23.990000, which is a valid JSON
// number.
std::string litScene(float tod) {
    std::string s = kLitScene;
    s.replace(s.find("TOD"), 3, std::to_string(tod));
    return s;
}

// Stands in for the screen so that onOverlay can be called directly: labels and their font sizes
// are recorded in step, index for index, and the button whose caption equals click reports a
// press.
class FakeOverlay : public Overlay {
public:
    std::string click;
    std::vector<std::string> labels;
    std::vector<int> sizes;
    bool repaint() const override { return true; }
    int screenWidth() const override { return 1920; }
    int screenHeight() const override { return 1080; }
    void label(const Rect&, std::string_view t, const TextStyle& s) override {
        labels.emplace_back(t);
        sizes.push_back(s.fontSize);
    }
    // click is not cleared after a press, so every further onOverlay call presses the same button
    // again.
    bool button(const Rect&, std::string_view t) override { return t == click; }
    void texture(const Rect&, const TextureRef&) override {}
    void pushRotation(float, const Vec2&) override {}
    void popRotation() override {}
};

}  // namespace

// The clock gains 0.08 h per second: 23.99 + 0.08 = 24.07, which wraps to 0.07.
TEST(LightingManager, TheClockWrapsAndTheSunFollowsTheDay) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(litScene(23.99f)));
    h.seconds(1.0);
    auto* m = h.comp<LightingManager>("Manager");
    EXPECT_NEAR(m->TimeOfDay, 0.07f, 0.002f);
    // At noon the sun points straight down and the ambient light is at its brightest.
    m->TimeOfDay = 12;
    // The argument is the fraction of the day, not the hour, so noon is 0.5. That is also the
    // middle key of the scene's gradients, where the ambient red is exactly 1.
    m->UpdateLighting(0.5f);
    const Vec3 dir = h.obj("Sun")->forward();
    EXPECT_NEAR(dir.y, -1, 1e-3);
    EXPECT_NEAR(RenderSettings::active(h.engine())->ambientColor.r, 1, 1e-4);
    m->UpdateLighting(0.0f);
    EXPECT_NEAR(h.obj("Sun")->forward().y, 1, 1e-3);  // midnight: straight up from below
}

// The expected numbers describe a fall from 1.8 by 0.02 per second. The clock runs from 13.0 to
// 19.8 over the 85 seconds, so it stays short of 20, where the headlight cases count as night.
TEST(LightingManager, AfternoonExposureFallsUntilBelowTheFloor) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(litScene(13.0f)));
    auto* m = h.comp<LightingManager>("Manager");
    h.seconds(40);
    // 40 s at 0.02 per second takes off 0.8.
    EXPECT_NEAR(m->currentExposure, 1.8f - 0.8f, 0.02f);
    h.seconds(45);
    // Stops once below 0.2, after about 80 s.
    EXPECT_LT(m->currentExposure, 0.2f);
    // One frame lowers the exposure by 0.02 / 60, so the last step may end just under 0.2, and two
    // steps leave room for rounding. Had the fall gone on for all 85 s, the value would be near
    // 0.1.
    EXPECT_GT(m->currentExposure, 0.2f - 0.02f * (1.0f / 60.0f) * 2);
    EXPECT_NEAR(RenderSettings::active(h.engine())->getSkyFloat("_Exposure"), m->currentExposure, 1e-6);
}

TEST(LightingManager, HeadlightAtNightWithOneLookUpPerNight) {
    struct Case {
        float tod;
        bool on;
    };
    // The hours sit at both edges of the night: 6.0 and 20.0 still count as night, 6.02 already as
    // day. Each case loads its own scene, so a look-up made in one cannot affect the next.
    for (const Case c : {Case{6.0f, true}, Case{20.0f, true}, Case{6.02f, false}, Case{2.0f, true}, Case{12.0f, false}}) {
        testkit::Harness h;
        ASSERT_TRUE(h.load(litScene(c.tod - 0.08f / 60.0f)));  // the first frame lands on c.tod
        h.frame();
        EXPECT_EQ(h.comp<Light>("Headlight")->enabled(), c.on) << c.tod;
    }
    // A headlight that appears later in the same night stays dark.
    testkit::Harness h;
    ASSERT_TRUE(h.load(litScene(21.0f)));
    // The bike is switched off before the first frame, so the night's single look-up happens while
    // the headlight cannot be found.
    h.obj("Bike")->setActive(false);
    h.frame();
    h.obj("Bike")->setActive(true);
    h.frame(10);
    EXPECT_FALSE(h.comp<Light>("Headlight")->enabled());
    // carfound records that the look-up has been made, not that it found a light, which is why the
    // later frames do not try again.
    EXPECT_TRUE(h.comp<LightingManager>("Manager")->carfound);
}

TEST(FireLight, IntensityStaysBetweenItsBounds) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(
        R"({"name":"f","objects":[{"name":"Fire","components":[{"type":"Light"},{"type":"FireLightScript","fireLight":"Fire"}]}]})"));
    // The limits start the wrong way round so that the samples replace them; 300 frames are five
    // seconds of flicker.
    float lo = 1, hi = 0;
    for (int i = 0; i < 300; ++i) {
        h.frame();
        const float v = h.comp<Light>("Fire")->intensity;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.25f);
    EXPECT_LE(hi, 0.5f);
    EXPECT_GT(hi - lo, 0.02f);  // it flickers
}

// The handlers are called directly with made-up contacts, so no bodies or colliders are needed and
// the other object's tag alone tells a rock from a zone.
TEST(Uderzenie, KnocksOnEveryObstacleAndShowsThePromptInHurryZones) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"u","objects":[
      {"name":"Bike","components":[{"type":"AudioSource"},{"type":"Uderzenie","impact":"knock","gogo":"Gogo"}]},
      {"name":"Gogo","active":false},{"name":"Rock","tag":"Przeszkody"},{"name":"Zone","tag":"Pospieszacz"}]})"));
    h.frame();
    auto* u = h.comp<game::Uderzenie>("Bike");
    const TriggerContact rock{h.obj("Rock"), nullptr}, zone{h.obj("Zone"), nullptr};
    // Three entries with no leave between them must give three knocks, so nothing may hold back a
    // repeated one.
    for (int i = 0; i < 3; ++i) u->onTriggerEnter(rock);
    EXPECT_EQ(h.comp<AudioSource>("Bike")->oneShotCount("knock"), 3);
    EXPECT_FALSE(h.obj("Gogo")->activeSelf());
    u->onTriggerEnter(zone);
    EXPECT_TRUE(h.obj("Gogo")->activeSelf());
    // Leaving an obstacle must not hide the prompt while the rider is still in the zone; only
    // leaving the zone does.
    u->onTriggerLeave(rock);
    EXPECT_TRUE(h.obj("Gogo")->activeSelf());
    u->onTriggerLeave(zone);
    EXPECT_FALSE(h.obj("Gogo")->activeSelf());
}

TEST(FPSDisplay, SmoothsOverTenFramesAndSizesByTheScreen) {
    EXPECT_EQ(game::FPSDisplay::format(1.0f / 60.0f), "16.7 ms (60 fps)");
    game::FPSDisplay f;
    f.deltaTime = 1.0f / 60.0f;
    // One 100 ms frame moves the read-out by a tenth of the difference.
    f.deltaTime += (0.1f - f.deltaTime) * 0.1f;
    EXPECT_EQ(game::FPSDisplay::format(f.deltaTime), "25.0 ms (40 fps)");
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"f","objects":[{"name":"Fps","components":[{"type":"FPSDisplay"}]}]})"));
    // Each frame keeps nine tenths of the old value, so after 200 frames nothing visible is left
    // of the starting one.
    h.frame(200);
    FakeOverlay o;
    h.comp<game::FPSDisplay>("Fps")->onOverlay(o);
    ASSERT_EQ(o.labels.size(), 1u);
    EXPECT_EQ(o.labels[0], "16.7 ms (60 fps)");
    EXPECT_EQ(o.sizes[0], 21);  // 1080 px high
    // Paused: the frame time is 0, the smoothed value shrinks and the rate climbs.
    h.engine().time().timeScale = 0;
    // Five frames of zero time leave 0.9^5 = 0.59 of the value, just under the 0.6 checked below.
    h.frame(5);
    EXPECT_LT(h.comp<game::FPSDisplay>("Fps")->deltaTime, 1.0f / 60.0f * 0.6f);
}

TEST(SwitchView, EachButtonLeavesExactlyItsViewEnabled) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"v","objects":[
      {"name":"A","components":[{"type":"Camera"}]},{"name":"B","components":[{"type":"Camera","enabled":false}]},
      {"name":"C","components":[{"type":"Camera","enabled":false}]},
      {"name":"Switch","components":[{"type":"SwitchView","mainCam":"A","subCam01":"B","subCam02":"C"}]}]})"));
    FakeOverlay o;
    // The captions count from the main camera, so Camera02 is subCam01, object B. A starts
    // enabled, so the press has to switch one view off as well as another on.
    o.click = "Camera02";
    h.comp<game::SwitchView>("Switch")->onOverlay(o);
    EXPECT_FALSE(h.comp<Camera>("A")->enabled());
    EXPECT_TRUE(h.comp<Camera>("B")->enabled());
    EXPECT_FALSE(h.comp<Camera>("C")->enabled());
}

TEST(GlobalControl, TheFirstInstanceAndItsValuesSurviveLoads) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"one","objects":[{"name":"Holder","components":[{"type":"GlobalControl","licznik":2}]}]})"));
    game::GlobalControl* first = game::GlobalControl::instance(h.engine());
    ASSERT_NE(first, nullptr);
    // Set at run time, unlike licznik, which comes from the scene. Checking both after the second
    // load shows that the instance itself lives on and is not rebuilt from scene data.
    first->wybortrudnosci = -1;
    ASSERT_TRUE(h.load(R"({"name":"two","objects":[{"name":"Holder2","components":[{"type":"GlobalControl","licznik":9}]}]})"));
    // The newcomer needs a frame to be gone before the look-up by name below.
    h.frame();
    EXPECT_EQ(game::GlobalControl::instance(h.engine()), first);
    EXPECT_FLOAT_EQ(first->licznik, 2);
    EXPECT_FLOAT_EQ(first->wybortrudnosci, -1);
    EXPECT_EQ(h.obj("Holder2"), nullptr);  // the newcomer removed itself
}
