// The blended pass: see-through materials are drawn over what is behind them, after the opaque
// meshes, back to front by view depth, and particles take their place among them.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "render_gl_fixture.h"

using namespace engine;
using rendertest::Frame;

namespace {

class TransparentPass : public rendertest::GlTest {
protected:
    // Two thin panels in front of the camera (which looks along +Z at a black background):
    // "Near" at 4 m, listed first, and "Far" at 5 m, both filling the screen's centre.
    void loadPanels(const char* nearColor, const char* farColor) {
        const std::string scene = std::string(R"({"name": "glass", "objects": [
          {"name": "Camera", "components": [{"type": "Camera", "clearSky": false, "clearColor": [0, 0, 0]}]},
          {"name": "Settings", "components": [{"type": "RenderSettings", "ambientColor": [1, 1, 1], "fog": false}]},
          {"name": "Near", "position": [0, 0, 4], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [3, 3, 0.05], "color": )") +
                                  nearColor + R"(}]},
          {"name": "Far", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "primitive": "box", "size": [3, 3, 0.05], "color": )" +
                                  farColor + R"(}]}]})";
        ASSERT_TRUE(h.load(scene));
        h.frame();
    }
    Vec3 centre() {
        const Frame f = draw();
        return f.mean(f.width / 2 - 4, f.height / 2 - 4, f.width / 2 + 4, f.height / 2 + 4);
    }
};

std::string str(const Vec3& c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

}  // namespace

TEST_F(TransparentPass, HalfTransparentPanelBlendsOverAnOpaqueOne) {
    loadPanels("[0, 0, 1, 1]", "[1, 0, 0, 1]");
    const Vec3 blue = centre();  // the opaque near panel hides the far one
    h.obj("Near")->setActive(false);
    const Vec3 red = centre();
    ASSERT_GT(blue.b, 0.4f) << str(blue);
    ASSERT_GT(red.r, 0.4f) << str(red);
    h.obj("Near")->setActive(true);
    h.obj("Near")->getComponent<MeshRenderer>()->material().color.a = 0.5f;
    const Vec3 mixed = centre();
    const Vec3 expected = (blue + red) * 0.5f;
    EXPECT_NEAR(mixed.r, expected.r, 0.04f) << str(mixed);
    EXPECT_NEAR(mixed.b, expected.b, 0.04f) << str(mixed);
    // An additive one adds its light to the red behind it instead.
    auto* near = h.obj("Near")->getComponent<MeshRenderer>();
    near->material().blend = Blend::Additive;
    const Vec3 added = centre();
    EXPECT_NEAR(added.r, red.r, 0.04f) << str(added);
    EXPECT_NEAR(added.b, blue.b * 0.5f, 0.04f) << str(added);
}

TEST_F(TransparentPass, OverlappingPanelsAreDrawnBackToFront) {
    // Opaque first, to learn each panel's own colour.
    loadPanels("[0, 1, 0, 1]", "[1, 0, 0, 1]");
    const Vec3 green = centre();
    h.obj("Near")->setActive(false);
    const Vec3 red = centre();
    h.obj("Near")->setActive(true);
    h.obj("Near")->getComponent<MeshRenderer>()->material().color.a = 0.5f;
    h.obj("Far")->getComponent<MeshRenderer>()->material().color.a = 0.5f;
    // Far over black, then near over that: half the green and a quarter of the red. Drawn in
    // the file's order (near first) the depth test would not matter, but the mix would be the
    // other way round.
    const Vec3 c = centre();
    EXPECT_NEAR(c.g, green.g * 0.5f, 0.04f) << str(c);
    EXPECT_NEAR(c.r, red.r * 0.25f, 0.04f) << str(c);
    // Turned round, the order follows the view.
    h.obj("Camera")->setPosition(Vec3(0, 0, 9));
    h.obj("Camera")->setRotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0)));
    const Vec3 back = centre();
    EXPECT_NEAR(back.r, red.r * 0.5f, 0.04f) << str(back);
    EXPECT_NEAR(back.g, green.g * 0.25f, 0.04f) << str(back);
}

TEST_F(TransparentPass, ParticlesAreSortedAmongTheSeeThroughMeshes) {
    auto particles = Particles::install(h.engine());
    loadPanels("[0, 1, 0, 0.5]", "[1, 0, 0, 1]");
    const Vec3 before = centre();
    // A big white puff between the panels: it lies behind the half-transparent green one, so
    // it shows through at half strength, and in front of the opaque red one.
    ParticleStyle s;
    s.position = Vec3(0, 0, 4.5f);
    s.size = 3;
    s.life = 1;
    s.color = Color(1, 1, 1, 1);
    particles->emit(s);
    for (int i = 0; i < 3; ++i) particles->step(0.1f);  // past its fade-in
    const Vec3 with = centre();
    EXPECT_GT(with.b, before.b + 0.2f) << str(with);
    EXPECT_LT(with.b, 0.75f) << str(with);  // behind the green glass, not over it
}
