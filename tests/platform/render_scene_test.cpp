// A small lit scene drawn through the real GL path and read back.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "render_gl_fixture.h"

// Under LeakSanitizer, the software GL driver's lifetime allocations are not ours (tests/lsan.supp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgallium\nleak:swrast_dri\nleak:libEGL_mesa\nleak:libglapi\nleak:libLLVM\nleak:libdrm\n";
}

using namespace engine;
using rendertest::Frame;

namespace {

// Camera 6 m behind a red box on a green ground, the sun high behind the camera.
const char* kScene = R"({"name": "render test", "objects": [
  {"name": "Camera", "position": [0, 1.5, -6], "rotation": [8, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "sun": "Sun", "fog": false}]},
  {"name": "Ground", "components": [{"type": "MeshRenderer", "primitive": "plane", "size": [60, 1, 60], "color": [0.2, 0.8, 0.2, 1]}]},
  {"name": "Box", "position": [0, 0.75, 0], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [1.5, 1.5, 1.5], "color": [0.9, 0.1, 0.1, 1]}]}
]})";

std::string str(const Vec3& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }
bool reddish(const Vec3& c) { return c.r > 0.3f && c.r > c.g * 2 && c.r > c.b * 2; }
bool greenish(const Vec3& c) { return c.g > 0.2f && c.g > c.r * 1.5f && c.g > c.b * 1.5f; }

class RenderScene : public rendertest::GlTest {};

TEST_F(RenderScene, BoxShowsAtTheCentreAndWhereTheCameraProjectsIt) {
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    const Frame f = draw();
    ASSERT_GT(f.width, 0);
    // Not blank: the sky, the ground and the box all differ.
    const Vec3 top = f.mean(0, f.height - 10, f.width, f.height), bottom = f.mean(0, 0, f.width, 10);
    EXPECT_GT(glm::length(top - bottom), 0.1f);
    EXPECT_TRUE(reddish(f.at(f.width / 2, f.height / 2))) << str(f.at(f.width / 2, f.height / 2));

    Camera* cam = Camera::main(h.engine());
    ASSERT_NE(cam, nullptr);
    // A point on the box's upper front face, off the screen centre.
    const Vec3 p = cam->worldToScreen(Vec3(0.5f, 1.3f, -0.75f));
    ASSERT_GT(p.z, 0);
    ASSERT_GE(p.x, 0);
    ASSERT_LT(p.x, f.width);
    EXPECT_GT(p.y, f.height / 2.0f);
    EXPECT_TRUE(reddish(f.at(static_cast<int>(p.x), static_cast<int>(p.y))));
    // The ground in front of the box, projected the same way, is green.
    const Vec3 g = cam->worldToScreen(Vec3(-2.5f, 0, -2.5f));
    EXPECT_TRUE(greenish(f.at(static_cast<int>(g.x), static_cast<int>(g.y)))) << str(f.at(static_cast<int>(g.x), static_cast<int>(g.y)));
}

TEST_F(RenderScene, DisabledSunDarkensTheLitFace) {
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    const Vec3 lit = draw().mean(150, 100, 170, 120);
    h.obj("Sun")->getComponent<Component>()->setEnabled(false);
    const Vec3 dark = draw().mean(150, 100, 170, 120);
    EXPECT_GT(lit.r, dark.r + 0.1f);
}

TEST_F(RenderScene, SkyBrightnessFollowsExposure) {
    ASSERT_TRUE(h.load(R"({"name": "sky", "objects": [
      {"name": "Camera", "rotation": [-30, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [40, 170, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "sun": "Sun"}]}]})"));
    h.frame();
    auto* rs = RenderSettings::active(h.engine());
    ASSERT_NE(rs, nullptr);
    rs->setSkyFloat("_Exposure", 0.3f);
    EXPECT_FLOAT_EQ(rs->getSkyFloat("_Exposure"), 0.3f);
    const Frame dim = draw();
    rs->setSkyFloat("_Exposure", 2.5f);
    const Frame bright = draw();
    const int w = dim.width, hgt = dim.height;
    for (int band = 0; band < 3; ++band) {
        const int y0 = hgt * band / 3, y1 = hgt * (band + 1) / 3;
        const Vec3 a = dim.mean(0, y0, w, y1), b = bright.mean(0, y0, w, y1);
        EXPECT_GT(b.r + b.g + b.b, (a.r + a.g + a.b) * 1.5f) << "band " << band;
    }
}

// The cloud deck: with cover the sky overhead is broken into bright puffs over the blue, without
// it only the sun's glow varies along a row of the gradient.
TEST_F(RenderScene, CloudCoverBreaksUpTheSkyOverhead) {
    ASSERT_TRUE(h.load(R"({"name": "sky", "objects": [
      {"name": "Camera", "rotation": [-60, 0, 0], "components": [{"type": "Camera", "fieldOfView": 70}]},
      {"name": "Sun", "rotation": [40, 170, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
      {"name": "Sky", "components": [{"type": "Sky", "cloudCover": 0}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "sun": "Sun", "sky": "Sky", "fog": false}]}]})"));
    h.frame();
    auto* sky = h.comp<Sky>("Sky");
    ASSERT_NE(sky, nullptr);
    // How far the pixels of each row stray from their row's mean, summed over the frame.
    auto spread = [](const Frame& f) {
        float s = 0;
        for (int y = 0; y < f.height; y += 4) {
            const Vec3 m = f.mean(0, y, f.width, y + 1);
            for (int x = 0; x < f.width; x += 4) s += glm::length(f.at(x, y) - m);
        }
        return s;
    };
    const Frame clear = draw();
    sky->cloudCover = 1;
    const Frame cloudy = draw();
    EXPECT_GT(spread(cloudy), spread(clear) * 2) << "clear " << spread(clear) << ", cloudy " << spread(cloudy);
    // Clouds are lighter than the blue they cover.
    const Vec3 a = clear.mean(0, 0, clear.width, clear.height), b = cloudy.mean(0, 0, cloudy.width, cloudy.height);
    EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b);
}

TEST_F(RenderScene, ReducedResolutionDrawsTheSameView) {
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    renderer->setRenderScale(1);
    const Frame full = draw();
    renderer->setRenderScale(0.5f);
    const Frame half = draw();
    ASSERT_EQ(half.width, full.width);
    EXPECT_TRUE(reddish(half.at(half.width / 2, half.height / 2))) << str(half.at(half.width / 2, half.height / 2));
    // Stretched back to the window: the same picture, only softer at the edges.
    for (int band = 0; band < 4; ++band) {
        const int y0 = full.height * band / 4, y1 = full.height * (band + 1) / 4;
        EXPECT_LT(glm::length(full.mean(0, y0, full.width, y1) - half.mean(0, y0, half.width, y1)), 0.05f) << "band " << band;
    }
}

TEST_F(RenderScene, LargeMeshIsDrawnOnlyWhereItIsInView) {
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    // A finely cut ground, far larger than the view: only its pieces in view are drawn.
    auto* ground = h.comp<MeshRenderer>("Ground");
    ASSERT_NE(ground, nullptr);
    ground->setMesh(makePlane(400, 400, 96));
    const Frame f = draw();
    const std::int64_t total = 96 * 96 * 2;
    EXPECT_LT(renderer->stats().triangles, total / 2);
    const Vec3 g = Camera::main(h.engine())->worldToScreen(Vec3(-2.5f, 0, -2.5f));
    EXPECT_TRUE(greenish(f.at(static_cast<int>(g.x), static_cast<int>(g.y)))) << str(f.at(static_cast<int>(g.x), static_cast<int>(g.y)));
    const Vec3 far = Camera::main(h.engine())->worldToScreen(Vec3(30, 0, 120));
    ASSERT_GT(far.z, 0);
    EXPECT_TRUE(greenish(f.at(static_cast<int>(far.x), static_cast<int>(far.y))))
        << str(f.at(static_cast<int>(far.x), static_cast<int>(far.y)));
}

// The sun behind a post throws its shadow toward the camera. Ground under the shadow map and
// ground far past it (drawn without the shadow lookup) are lit alike; only the shadow is darker.
TEST_F(RenderScene, ShadowDarkensOnlyWhereItFallsAndGroundPastTheMapIsLitTheSame) {
    ASSERT_TRUE(h.load(R"({"name": "shadow", "objects": [
      {"name": "Camera", "position": [0, 2, -6], "rotation": [8, 0, 0], "components": [{"type": "Camera", "fieldOfView": 50}]},
      {"name": "Sun", "rotation": [60, 180, 0], "components": [{"type": "Light", "lightType": "Directional"}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "sun": "Sun", "fog": false, "shadowDistance": 20}]},
      {"name": "Near", "components": [{"type": "MeshRenderer", "primitive": "plane", "size": [20, 1, 20], "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Far", "position": [0, 0, 60], "components": [{"type": "MeshRenderer", "primitive": "plane", "size": [60, 1, 60], "color": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Post", "position": [0, 1, 3], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [1, 2, 1]}]}]})"));
    h.frame();
    const Frame f = draw();
    Camera* cam = h.comp<Camera>("Camera");
    ASSERT_TRUE(cam);
    auto ground = [&](const Vec3& p) {
        const Vec3 s = cam->worldToScreen(p);
        EXPECT_TRUE(s.z > 0 && s.x >= 2 && s.x < f.width - 2 && s.y >= 2 && s.y < f.height - 2) << "off screen: " << str(p);
        return f.mean(static_cast<int>(s.x) - 1, static_cast<int>(s.y) - 1, static_cast<int>(s.x) + 2, static_cast<int>(s.y) + 2);
    };
    const Vec3 shade = ground(Vec3(0, 0, 2.0f)), lit = ground(Vec3(3, 0, 2.0f)), far = ground(Vec3(4, 0, 40));
    EXPECT_LT(shade.r, lit.r - 0.15f) << str(shade) << " / " << str(lit);
    EXPECT_NEAR(far.r, lit.r, 0.02f) << str(far) << " / " << str(lit);
    EXPECT_NEAR(far.g, lit.g, 0.02f);
}

// Two engines may live at once (a bench, a tool): each renderer draws its own scene's camera,
// however the other scene ranks its cameras.
TEST_F(RenderScene, AnotherEnginesCameraDoesNotTakeOverTheView) {
    ASSERT_TRUE(h.load(kScene));
    testkit::Harness other;
    ASSERT_TRUE(other.load(R"({"name": "other", "objects": [
      {"name": "Camera", "position": [0, 50, 0], "components": [{"type": "Camera", "depth": 5}]}]})"));
    h.frame();
    const Frame f = draw();
    EXPECT_TRUE(reddish(f.at(f.width / 2, f.height / 2))) << str(f.at(f.width / 2, f.height / 2));
}

TEST_F(RenderScene, NoCameraClearsToBlackWithoutFailing) {
    ASSERT_TRUE(h.load(R"({"name": "empty", "objects": [{"name": "Box", "components": [{"type": "MeshRenderer", "primitive": "box"}]}]})"));
    h.frame();
    const Frame f = draw();
    EXPECT_LT(glm::length(f.mean(0, 0, f.width, f.height)), 0.01f);
}

struct FogCase {
    bool fog;
    float distance;  // of a crate straight ahead, metres
    bool drawn;
};
class RenderFog : public rendertest::GlTest, public ::testing::WithParamInterface<FogCase> {};

// Past the end of linear fog a mesh would be all fog colour: it is not drawn at all.
TEST_P(RenderFog, MeshesPastTheFogsEndAreNotDrawn) {
    const FogCase c = GetParam();
    const std::string z = std::to_string(c.distance);
    ASSERT_TRUE(h.load(R"({"name": "fog", "objects": [
      {"name": "Cam", "position": [0, 1, 0], "components": [{"type": "Camera", "farClip": 1000}]},
      {"name": "Env", "components": [{"type": "RenderSettings", "fog": )" +
                       std::string(c.fog ? "true" : "false") +
                       R"(, "fogStart": 50, "fogEnd": 200}]},
      {"name": "Crate", "position": [0, 1, )" +
                       z + R"(], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [4, 4, 4]}]}]})"));
    h.frame();
    draw();
    EXPECT_EQ(renderer->stats().objects, c.drawn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, RenderFog,
                         ::testing::Values(FogCase{true, 150, true}, FogCase{true, 201, true}, FogCase{true, 260, false},
                                           FogCase{false, 260, true}));

}  // namespace
