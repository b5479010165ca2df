// A sky that follows the sun: day colours with the sun up, night colours with it below the
// horizon, twilight between; without followSun the colours stay as the scene set them.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/object.h"
#include "platform/render/render_settings.h"

using namespace engine;

namespace {

std::string scene(bool follow) {
    return std::string(R"({"name":"s","objects":[
      {"name":"Sun","rotation":[90,0,0],"components":[{"type":"Light","lightType":"Directional"}]},
      {"name":"Sky","components":[{"type":"Sky","followSun":)") +
           (follow ? "true" : "false") + R"(,
        "zenithColor":[0.3,0.5,0.9],"nightZenithColor":[0.02,0.03,0.1],"horizonColor":[0.8,0.85,0.95],"nightHorizonColor":[0.1,0.1,0.2]}]},
      {"name":"Settings","components":[{"type":"RenderSettings","sun":"Sun","sky":"Sky"}]}]})";
}

void sunAt(testkit::Harness& h, float pitch) {
    h.obj("Sun")->setLocalEulerAngles({pitch, 170, 0});
    h.frame();
}

}  // namespace

TEST(SkyFollowingTheSun, DayColoursAtNoonNightColoursAtMidnightAndTwilightBetween) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(scene(true)));
    Sky* sky = h.comp<Sky>("Sky");
    sunAt(h, 90);  // straight down: noon
    EXPECT_NEAR(sky->zenithColor.b, 0.9f, 1e-4);
    EXPECT_NEAR(sky->horizonColor.r, 0.8f, 1e-4);
    sunAt(h, -90);  // straight up from below: midnight
    EXPECT_NEAR(sky->zenithColor.b, 0.1f, 1e-4);
    EXPECT_NEAR(sky->horizonColor.r, 0.1f, 1e-4);
    sunAt(h, 0);  // on the horizon
    EXPECT_GT(sky->zenithColor.b, 0.15f);
    EXPECT_LT(sky->zenithColor.b, 0.85f);
    sunAt(h, 90);  // and back: the day colours were kept
    EXPECT_NEAR(sky->zenithColor.b, 0.9f, 1e-4);
}

TEST(SkyFollowingTheSun, WithoutItTheColoursStayPut) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(scene(false)));
    sunAt(h, -90);
    EXPECT_NEAR(h.comp<Sky>("Sky")->zenithColor.b, 0.9f, 1e-4);
}
