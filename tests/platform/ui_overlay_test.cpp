// The immediate-mode overlay pass: components draw labels, buttons and rotated textures.
#include "platform/ui/overlay_impl.h"

#include <cmath>

#include "ui_fixture.h"

using namespace engine;

namespace {

// Logs the kind of every pass it is called in and counts the button's answers, so the tests can
// tell input passes from repaint passes.
class Painter : public Component {
public:
    float degrees = 30;
    Vec2 pivot{200, 150};
    std::vector<bool> passes;
    int clicks = 0;
    void onOverlay(Overlay& o) override {
        passes.push_back(o.repaint());
        // Asked in both kinds of pass, because the click is answered in the input pass, which the
        // return below would cut off.
        if (o.button({20, 20, 160, 60}, "Camera01")) ++clicks;
        o.label({0, 0, float(o.screenWidth()), 20}, "16.7 ms (60 fps)", TextStyle{21, Color{0, 0, 0.5f, 1}, TextAlign::UpperLeft});
        // Returns before the push, so a pass never leaves with a rotation still on the stack.
        if (!o.repaint()) return;
        o.pushRotation(degrees, pivot);
        o.texture({pivot.x - 32, pivot.y - 16, 64, 32}, TextureRef{"ui_arrow"});
        o.popRotation();
    }
};

class UiOverlayPass : public uitest::UiTest {
protected:
    void SetUp() override {
        // The registry is global and outlives each test, so the static registers the type once for
        // the whole program. It has to happen before load, which finds the component by this name.
        static bool once = [] {
            Registry::global().add<Painter>("UiTestPainter").field("degrees", &Painter::degrees);
            return true;
        }();
        (void)once;
        ASSERT_TRUE(load(R"({"name":"Arrow","components":[{"type":"UiTestPainter","degrees":90}]})"));
    }
    Painter& painter() { return *h.comp<Painter>("Arrow"); }
    // The pointer leads into the current command list, so use it before running another frame.
    // Null means that no such command was recorded.
    const UiDrawCommand* first(UiDrawCommand::Kind k) {
        for (const auto& c : ui.drawCommands())
            if (c.kind == k) return &c;
        return nullptr;
    }
};

TEST_F(UiOverlayPass, ReachesOverlayHooksInTheRepaintPass) {
    h.frame(2);
    ASSERT_FALSE(painter().passes.empty());
    for (bool repaint : painter().passes) EXPECT_TRUE(repaint);
    const UiDrawCommand* label = first(UiDrawCommand::Kind::OverlayLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "16.7 ms (60 fps)");
    EXPECT_EQ(label->fontSize, 21.0f);
    EXPECT_EQ(label->color, (Color{0, 0, 0.5f, 1}));
}

TEST_F(UiOverlayPass, RecordsATextureTurnedAboutItsPivot) {
    h.frame();
    const UiDrawCommand* tex = first(UiDrawCommand::Kind::OverlayTexture);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->texture.name, "ui_arrow");
    EXPECT_NEAR(tex->rotationDegrees(), painter().degrees, 1e-3);
    // Turned clockwise on screen (y down): the picture's +x now points down, its centre stays put.
    const auto c = tex->corners();
    // Corners 0 and 2 lie opposite each other, so their mean is the centre. The hook places the 64
    // by 32 texture half its size up and left of the pivot, which puts that centre on the pivot
    // itself.
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    EXPECT_NEAR(centre.x, painter().pivot.x, 1e-3);
    EXPECT_NEAR(centre.y, painter().pivot.y, 1e-3);
    // Corner 0 to corner 1 is the picture's upper edge: a quarter turn takes (64, 0) to (0, 64).
    const Vec2 xAxis = c[1] - c[0];
    EXPECT_NEAR(xAxis.x, 0, 1e-3);
    EXPECT_GT(xAxis.y, 0);
    // Nothing after the pop is turned.
    EXPECT_NEAR(first(UiDrawCommand::Kind::OverlayLabel)->rotationDegrees(), 0, 1e-6);
}

TEST_F(UiOverlayPass, AClickGetsAnInputPassInWhichTheButtonAnswersOnceAndNothingDraws) {
    h.frame();
    // Forgets the passes of the first frame, so the count below covers the press and release
    // alone.
    painter().passes.clear();
    // The middle of the button, which spans 20 to 180 across and 20 to 80 down.
    touch(4, {100, 50}, true);
    h.frame(3);
    EXPECT_EQ(painter().clicks, 0);  // held, not yet clicked
    touch(4, {100, 50}, false);
    h.frame(3);
    EXPECT_EQ(painter().clicks, 1);
    // Six frames ran, but only the release brings an input pass; the other entries are repaints.
    EXPECT_EQ(std::count(painter().passes.begin(), painter().passes.end(), false), 1);
    EXPECT_EQ(std::count_if(ui.drawCommands().begin(), ui.drawCommands().end(),
                            [](const UiDrawCommand& c) { return c.kind == UiDrawCommand::Kind::OverlayTexture; }),
              1);
}

TEST_F(UiOverlayPass, RotationsLeftPushedByAHookDoNotLeakIntoTheNextFrame) {
    std::vector<UiDrawCommand> out;
    UiOverlay ov(out, 1280, 720);
    ov.beginPass(true);
    ov.pushRotation(45, {10, 10});
    ov.endPass();
    // The new pass must begin unturned although the 45 degrees above were never popped.
    ov.beginPass(true);
    ov.texture({0, 0, 10, 10}, TextureRef{"ui_arrow"});
    ov.popRotation();  // more pops than pushes are harmless
    ov.endPass();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].rotationDegrees(), 0, 1e-6);
    // Counts the one push left open; the surplus pop in the second pass neither cancels it nor
    // adds to it.
    EXPECT_EQ(ov.unbalancedRotations(), 1);
}

TEST_F(UiOverlayPass, NestedTurnsAddUp) {
    std::vector<UiDrawCommand> out;
    UiOverlay ov(out, 1280, 720);
    ov.beginPass(true);
    ov.pushRotation(30, {100, 100});
    // The second turn applies on top of the first: 30 + 15 = 45. Both pivots are the centre of the
    // 20 by 20 texture, so it turns in place.
    ov.pushRotation(15, {100, 100});
    ov.texture({90, 90, 20, 20}, TextureRef{"ui_arrow"});
    ov.popRotation();
    ov.popRotation();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].rotationDegrees(), 45, 1e-3);
}

}  // namespace
