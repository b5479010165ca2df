// Keyboard and pad focus: the order it moves in, and how it shares the keys with the ride.
#include "platform/ui/ui_focus.h"

#include "platform/ui/button.h"
#include "ui_fixture.h"

using namespace engine;
using uitest::button;

namespace {

Rect at(float cx, float cy) { return {cx - 50, cy - 30, 100, 60}; }

TEST(UiFocusOrder, NearestInThePressedDirection) {
    // 0 1 2     a row on top
    // 3  4 5    a row below, 4 a little off the grid; 6 lower, right of 5
    //        6
    const std::vector<Rect> r{at(150, 130), at(450, 130), at(750, 130), at(150, 430), at(470, 450), at(750, 430), at(900, 560)};
    struct Case {
        int from;
        Vec2 dir;
        int expect;
    };
    const std::vector<Case> cases{
        {0, {1, 0}, 1},
        {1, {1, 0}, 2},
        {1, {0, 1}, 4},
        {4, {0, -1}, 1},
        {3, {1, 0}, 4},
        {5, {-1, 0}, 4},
        {1, {-1, 0}, 0},
        {0, {0, 1}, 3},
        {0, {0, -1}, 0},
        {2, {0, 1}, 5},
        {5, {1, 0}, 6},   // down-right but within the cone, and nothing
                          // else lies right
        {2, {1, 0}, 2},   // 6 is more below than beside: not "right" of the top row
        {-1, {1, 0}, 0},  // no focus yet: the first a reader meets
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestInDirection(r, c.from, c.dir), c.expect) << "from " << c.from << " towards " << c.dir.x << "," << c.dir.y;
}

TEST(UiFocusOrder, ReadingOrderTakesTheTopRowThenItsLeftmost) {
    EXPECT_EQ(firstInReadingOrder({at(500, 100), at(100, 115), at(50, 400)}), 1);
    EXPECT_EQ(firstInReadingOrder({}), -1);
}

class UiFocus : public uitest::UiTest {
protected:
    void key(const std::string& k, bool down) {
        h.input().setKey(k, down);
        h.frame();
    }
    void tapKey(const std::string& k) {
        key(k, true);
        key(k, false);
    }
    std::string focusName() {
        Button* b = ui.focused();
        return b ? b->object().name() : "";
    }
};

// A menu: three in a row over one below the middle.
const std::string kMenu = button("Left", R"("anchor":"Center","position":[-300,-100],"size":[200,80])") + "," +
                          button("Middle", R"("anchor":"Center","position":[0,-100],"size":[200,80])") + "," +
                          button("Right", R"("anchor":"Center","position":[300,-100],"size":[200,80])") + "," +
                          button("Below", R"("anchor":"Center","position":[0,150],"size":[200,80])");

TEST_F(UiFocus, ArrowsAndTheStickMoveTheFocusAndReturnPressesAndReleasesIt) {
    ASSERT_TRUE(load(kMenu));
    h.frame();
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Full);
    EXPECT_EQ(focusName(), "Left");
    EXPECT_FALSE(ui.focusRingShown());
    tapKey("right");  // the first move only shows where the focus is
    EXPECT_TRUE(ui.focusRingShown());
    EXPECT_EQ(focusName(), "Left");
    tapKey("right");
    EXPECT_EQ(focusName(), "Middle");
    tapKey("down");
    EXPECT_EQ(focusName(), "Below");
    h.input().setAxis("Vertical", 0.9f);  // the stick up, held: one step
    h.frame(3);
    h.input().setAxis("Vertical", 0);
    h.frame();
    EXPECT_EQ(focusName(), "Middle");

    key("return", true);
    h.frame(2);
    EXPECT_TRUE(h.comp<Button>("Middle")->isPressed());
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 0);
    key("return", false);
    EXPECT_EQ(pedal().ups, 1);
    key("joystick button 0", true);
    key("joystick button 0", false);
    EXPECT_EQ(pedal().downs, 2) << "pad A presses too";
    EXPECT_EQ(pedal().ups, 2);

    // The ring is for keys and pads: a mouse click hides it.
    h.input().setMouseButton(0, true);
    h.frame();
    h.input().setMouseButton(0, false);
    h.frame();
    EXPECT_FALSE(ui.focusRingShown());
}

TEST_F(UiFocus, TheRingIsDrawnAroundTheFocusedButton) {
    ASSERT_TRUE(load(kMenu));
    h.frame();
    tapKey("down");
    h.frame();  // a frame renders the canvas, headless too
    const UiDrawCommand* ring = nullptr;
    for (const auto& c : ui.drawCommands())
        if (c.kind == UiDrawCommand::Kind::FocusRing) ring = &c;
    ASSERT_NE(ring, nullptr);
    const Rect b = ui.rectOf(*h.obj("Left"));
    EXPECT_LT(ring->rect.x, b.x);
    EXPECT_GT(ring->rect.x + ring->rect.width, b.x + b.width);
    EXPECT_GT(ring->outlineWidth, 0);
}

TEST_F(UiFocus, EscapePressesTheBackButtonOnceAndAButtonUnderAPanelTakesNoFocus) {
    ASSERT_TRUE(
        load(button("Hidden", R"("anchor":"Center","position":[0,0],"size":[200,80])") + "," +
             R"({"name":"Popup","components":[{"type":"UiRect","anchor":"Center","size":[600,400]},{"type":"Image"}],"children":[)" +
             button("Ok", R"("anchor":"Center","position":[-150,120],"size":[200,80])") + "," +
             button("Back", R"("anchor":"Center","position":[150,120],"size":[200,80])", R"("keys":["escape"])") + "]}"));
    h.frame();
    std::vector<std::string> names;
    for (Button* b : ui.focusCandidates()) names.push_back(b->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Ok", "Back"})) << "the button under the popup cannot be reached";
    key("escape", true);
    h.frame(3);
    EXPECT_TRUE(h.comp<Button>("Back")->isPressed());
    EXPECT_EQ(pedal().downs, 1) << "not once more by its own key binding";
    key("escape", false);
    EXPECT_EQ(pedal().ups, 1);
    EXPECT_FALSE(h.comp<Button>("Back")->isPressed());
}

// The level HUD in small: a pedal and a pause button for the ride, a pause panel for a frozen game.
const std::string kHud =
    button("Gas", R"("anchor":"BottomRight","pivot":[1,1],"position":[-40,-40],"size":[200,200])",
           R"("focusable":false,"keys":["up","w"])") +
    "," +
    button("Pause", R"("anchor":"TopLeft","pivot":[0,0],"position":[20,20],"size":[100,100])",
           R"("focusable":false,"keys":["escape","p"])") +
    "," +
    R"({"name":"PausePanel","active":false,"components":[{"type":"UiRect","anchor":"Center","size":[500,400]},{"type":"Image"}],"children":[)" +
    button("Continue", R"("anchor":"Center","position":[0,-80],"size":[200,80])", R"("keys":["escape","p"])") + "," +
    button("End", R"("anchor":"Center","position":[0,60],"size":[200,80])") + "]}";

TEST_F(UiFocus, RideKeysRideUntilAFrozenPanelTakesThemAndTheEscThatClosedItDoesNotPause) {
    ASSERT_TRUE(load(kHud));
    h.frame();
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Off) << "ride controls take no focus";
    key("w", true);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed()) << "W rides";

    // Esc pauses (the pause handler shows the panel and freezes the game): the panel takes the
    // keys, the pedal (W still held) lets go, and the Esc still down does not continue.
    key("escape", true);
    EXPECT_TRUE(h.comp<Button>("Pause")->isPressed());
    h.obj("PausePanel")->setActive(true);
    h.engine().time().timeScale = 0;
    h.frame(3);
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Full);
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
    EXPECT_FALSE(h.comp<Button>("Continue")->isPressed());
    key("escape", false);
    EXPECT_EQ(focusName(), "Continue");
    tapKey("down");
    tapKey("down");
    EXPECT_EQ(focusName(), "End");
    tapKey("up");
    EXPECT_EQ(focusName(), "Continue");
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed()) << "the up arrow rides nothing behind the panel";

    // Esc backs out through Continue; the game resumes with Esc still held: no pause again,
    // and W, held through the pause, rides on.
    key("escape", true);
    EXPECT_TRUE(h.comp<Button>("Continue")->isPressed());
    h.obj("PausePanel")->setActive(false);
    h.engine().time().timeScale = 1;
    h.frame(3);
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Off);
    EXPECT_FALSE(h.comp<Button>("Pause")->isPressed());
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    key("w", false);
    key("escape", false);
    key("escape", true);
    EXPECT_TRUE(h.comp<Button>("Pause")->isPressed()) << "a fresh Esc pauses";
    key("escape", false);

    // P continues through the panel's own binding; held on, it does not pause again.
    h.obj("PausePanel")->setActive(true);
    h.engine().time().timeScale = 0;
    h.frame();
    key("p", true);
    EXPECT_TRUE(h.comp<Button>("Continue")->isPressed());
    h.obj("PausePanel")->setActive(false);
    h.engine().time().timeScale = 1;
    h.frame(3);
    EXPECT_FALSE(h.comp<Button>("Pause")->isPressed());
    key("p", false);
}

TEST_F(UiFocus, APanelOverALiveRideAnswersReturnAndLeavesTheArrowsToTheRide) {
    ASSERT_TRUE(load(kHud));
    key("up", true);
    h.obj("PausePanel")->setActive(true);  // as a gate's panel: the clock runs on
    h.frame();
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Confirm);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed()) << "the pedal held into the gate stays down";
    key("up", false);
    key("up", true);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    EXPECT_EQ(focusName(), "Continue");
    key("up", false);
    const int downs = pedal().downs;
    key("return", true);
    EXPECT_TRUE(h.comp<Button>("Continue")->isPressed());
    EXPECT_EQ(pedal().downs, downs + 1);
    key("return", false);

    // The game-over panel: the clock runs on but the ride is over, and its buttons take the keys.
    h.comp<Button>("End")->takesKeys = true;
    h.frame();
    EXPECT_EQ(ui.focusMode(), UiSystem::FocusMode::Full);
    tapKey("down");
    tapKey("down");
    EXPECT_EQ(focusName(), "End");
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
}

}  // namespace
