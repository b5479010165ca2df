// Canvas layout: anchors, pivots and offsets in reference pixels, scaled to the real screen.
#include "platform/ui/ui_rect.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// Checks the arithmetic that turns anchors, pivots, offsets and sizes into screen rects, and that
// the draw commands carry the results. Some tests load a scene, run a frame and read rectOf or
// commandsOf; others call UiRect::layout directly with a parent rect and a scale, with no scene at
// all. After a screen resize or a field change, a frame has to run before the canvas is read
// again. The scale is measured against a 1280 x 720 reference.
class UiLayout : public uitest::UiTest {};

// Two objects side by side, to be placed in the list that load() builds. Gas has its pivot in its
// own bottom right corner, so -40, -40 leaves a gap of 40 to both screen edges.
const char* kHud =
    R"({"name":"Bar","components":[{"type":"UiRect","anchor":"StretchTop","pivot":[0.5,0],"size":[-40,90],"position":[0,20]},{"type":"Panel"}],
    "children":[{"name":"Coins","components":[{"type":"UiRect","anchor":"Right","pivot":[1,0.5],"position":[-24,0],"size":[260,60]},
                                              {"type":"Text","text":"120","fontSize":40,"alignment":"MiddleRight"}]}]},
  {"name":"Gas","components":[{"type":"UiRect","anchor":"BottomRight","pivot":[1,1],"position":[-40,-40],"size":[200,200]},{"type":"Image"}]})";

// Position and size must grow by the same factor; the tolerance takes up float rounding.
void expectScaled(const Rect& big, const Rect& small, float k) {
    EXPECT_NEAR(big.x, small.x * k, 0.01f);
    EXPECT_NEAR(big.y, small.y * k, 0.01f);
    EXPECT_NEAR(big.width, small.width * k, 0.01f);
    EXPECT_NEAR(big.height, small.height * k, 0.01f);
}

TEST_F(UiLayout, RectsScaleWithTheScreenFromTheReferenceSize) {
    ASSERT_TRUE(load(kHud));
    h.frame();
    const Rect bar = ui.rectOf(*h.obj("Bar")), coins = ui.rectOf(*h.obj("Coins")), gas = ui.rectOf(*h.obj("Gas"));
    // Kept as a number, not as a pointer to the command, because more frames run before it is
    // compared.
    const float fontAt720 = ui.commandsOf("Coins").at(0)->fontSize;
    h.engine().screen().set(1920, 1080);
    h.frame();
    // 1080 / 720 gives the same 1.5, so width and height agree on the scale here.
    const float k = 1920.0f / 1280.0f;
    expectScaled(ui.rectOf(*h.obj("Bar")), bar, k);
    expectScaled(ui.rectOf(*h.obj("Coins")), coins, k);
    expectScaled(ui.rectOf(*h.obj("Gas")), gas, k);
    EXPECT_NEAR(ui.commandsOf("Coins").at(0)->fontSize, fontAt720 * k, 0.01f);
}

TEST_F(UiLayout, ChildrenLayOutInsideTheirParent) {
    ASSERT_TRUE(load(kHud));
    h.frame();
    const Rect bar = ui.rectOf(*h.obj("Bar")), coins = ui.rectOf(*h.obj("Coins"));
    EXPECT_GE(coins.x, bar.x);
    EXPECT_LE(coins.x + coins.width, bar.x + bar.width);
    // Coins is anchored and pivoted at half height with no vertical offset, so the two middle
    // lines coincide.
    EXPECT_NEAR(coins.y + coins.height * 0.5f, bar.y + bar.height * 0.5f, 0.01f);
}

TEST_F(UiLayout, OnAWideScreenCornersStayInTheirCornersAtTheHeightsScale) {
    ASSERT_TRUE(load(kHud));
    h.frame();
    const Rect gas720 = ui.rectOf(*h.obj("Gas"));
    h.engine().screen().set(2560, 1080);  // 21:9
    h.frame();
    const Rect gas = ui.rectOf(*h.obj("Gas"));
    // Width alone would give 2560 / 1280 = 2, but the smaller ratio, 1.5, counts. Gas grows from
    // 200 to 300 and its gap from 40 to 60, measured from the real screen edges.
    const float k = 1080.0f / 720.0f;
    EXPECT_NEAR(gas.width, gas720.width * k, 0.01f);
    EXPECT_NEAR(2560 - (gas.x + gas.width), (1280 - (gas720.x + gas720.width)) * k, 0.01f);
    EXPECT_NEAR(1080 - (gas.y + gas.height), (720 - (gas720.y + gas720.height)) * k, 0.01f);
}

TEST_F(UiLayout, CustomAnchorsSpanTheirFractionOfTheParent) {
    UiRect r;
    r.anchor = UiAnchor::Custom;
    r.anchorMin = {0.25f, 0.5f};
    r.anchorMax = {0.75f, 1.0f};
    // With no size of its own the rect is just the anchored span: x = 100 + 400 * 0.25 = 200,
    // width 200, y = 50 + 200 * 0.5 = 150, height 100. The scale of 2 must not change these, since
    // fractions of the parent are already in screen pixels.
    r.size = {0, 0};
    const Rect parent{100, 50, 400, 200};
    const Rect out = r.layout(parent, 2.0f);
    EXPECT_FLOAT_EQ(out.x, parent.x + parent.width * 0.25f);
    EXPECT_FLOAT_EQ(out.width, parent.width * 0.5f);
    EXPECT_FLOAT_EQ(out.y, parent.y + parent.height * 0.5f);
    EXPECT_FLOAT_EQ(out.height, parent.height * 0.5f);
}

TEST_F(UiLayout, NonsenseSizesCollapseInsteadOfTurningInsideOut) {
    UiRect r;
    // One negative and one NaN side. The position is checked too, because a NaN height could
    // spread into y through the pivot.
    r.size = {-500, std::nanf("")};
    const Rect out = r.layout({0, 0, 1280, 720}, 1.0f);
    EXPECT_EQ(out.width, 0.0f);
    EXPECT_EQ(out.height, 0.0f);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
    // A screen without a size gives a neutral scale of 1 instead of 0 or a division by zero.
    EXPECT_EQ(uiScale(0, 0), 1.0f);
}

TEST_F(UiLayout, GameCodeSetsTextTintAndFillAndTheNextFrameShowsThem) {
    ASSERT_TRUE(load(
        R"({"name":"Gauge","components":[{"type":"UiRect","size":[160,160]},{"type":"Image","texture":"ui_gauge","fillMethod":"Radial360","fillOrigin":"Top","fillAmount":0}],
        "children":[{"name":"Percent","components":[{"type":"Text","text":"0 %","outlineWidth":2}]}]})"));
    h.frame();
    h.comp<Image>("Gauge")->setFillAmount(0.37f);
    h.comp<Image>("Gauge")->setColor(Color::grey());
    h.comp<Text>("Percent")->setText("37 %");
    h.frame();
    const UiDrawCommand* gauge = ui.commandsOf("Gauge").at(0);
    EXPECT_FLOAT_EQ(gauge->fillAmount, 0.37f);
    EXPECT_EQ(gauge->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(gauge->color, Color::grey());
    EXPECT_EQ(ui.commandsOf("Percent").at(0)->text, "37 %");
    EXPECT_GT(ui.commandsOf("Percent").at(0)->outlineWidth, 0.0f);

    // Read back with no frame between, so the limits hold in the component itself: 7 becomes 1,
    // and NaN, which fails every ordered comparison, becomes 0.
    h.comp<Image>("Gauge")->setFillAmount(7.0f);
    EXPECT_EQ(h.comp<Image>("Gauge")->fillAmount(), 1.0f);
    h.comp<Image>("Gauge")->setFillAmount(std::nanf(""));
    EXPECT_EQ(h.comp<Image>("Gauge")->fillAmount(), 0.0f);
}

TEST_F(UiLayout, ParentsDrawBeforeTheirChildren) {
    ASSERT_TRUE(load(kHud));
    h.frame();
    const auto& cmds = ui.drawCommands();
    // Gives the place of an object's first command in the draw order, where a later command paints
    // over an earlier one; -1 means it drew nothing.
    auto at = [&](const std::string& n) {
        for (size_t i = 0; i < cmds.size(); ++i)
            if (cmds[i].object == n) return static_cast<long>(i);
        return -1L;
    };
    ASSERT_GE(at("Coins"), 0);
    EXPECT_LT(at("Bar"), at("Coins"));
}

TEST_F(UiLayout, BadFieldValuesAreRefusedWithTheFieldNamed) {
    // Both mistakes must be reported in one pass and in document order; giving up at the first
    // would leave a single issue.
    const auto issues = testkit::Harness::issues(
        R"({"name":"t","objects":[{"name":"X","components":[{"type":"Image","fillMethod":"Spiral"},{"type":"UiRect","anchor":"Middle"}]}]})");
    // Has to stop the test when it fails, as the lines below index both entries.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_NE(issues[0].find("fillMethod"), std::string::npos);
    EXPECT_NE(issues[1].find("anchor"), std::string::npos);
}

}  // namespace
