// On-screen buttons: fingers, the mouse, keys and the script all press the same handler lists.
#include "platform/ui/button.h"

#include "platform/ui/image.h"
#include "ui_fixture.h"

using namespace engine;
using uitest::button;

namespace {

class UiButtons : public uitest::UiTest {};

// JSON fields to be placed inside a UiRect. The pivot is the same corner as the anchor, so the
// offset of 40 is the gap to both screen edges; y grows downwards, hence -40 to move up. Gas and
// Brake sit in opposite corners, so one point cannot hit both.
const std::string kGas = R"("anchor":"BottomRight","pivot":[1,1],"position":[-40,-40],"size":[200,200])";
const std::string kBrake = R"("anchor":"BottomLeft","pivot":[0,1],"position":[40,-40],"size":[200,200])";

TEST_F(UiButtons, ATouchPressesOnceAndItsLiftReleasesOnce) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    touch(3, centre("Gas"), true);
    // Several frames pass with the finger down, so a button that fired its handlers on every held
    // frame would count 5 presses instead of 1.
    h.frame(5);
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 0);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    touch(3, centre("Gas"), false);
    h.frame(3);
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
}

TEST_F(UiButtons, ATapWithinOneFrameStillPressesAndReleases) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    touch(1, centre("Gas"), true);
    // Both events arrive before the next frame. Looking only at the finger's state at frame time
    // would show it up and miss the tap, so the press and the release must both come from the
    // events.
    touch(1, centre("Gas"), false);
    h.frame(2);
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, TwoFingersHoldTwoButtonsAtOnce) {
    ASSERT_TRUE(load(button("Gas", kGas) + "," + button("Brake", kBrake)));
    h.frame();
    touch(1, centre("Gas"), true);
    h.frame();
    touch(2, centre("Brake"), true);
    h.frame();
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    EXPECT_TRUE(h.comp<Button>("Brake")->isPressed());
    // Both buttons report to the same pedal, so its counters are sums: two presses here, then one
    // release once the first finger lifts.
    EXPECT_EQ(pedal().downs, 2);
    touch(1, centre("Gas"), false);
    h.frame();
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
    EXPECT_TRUE(h.comp<Button>("Brake")->isPressed());
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, AFingerKeepsItsButtonWhenItSlidesOffAndGrabsNoneItSlidesOnto) {
    ASSERT_TRUE(load(button("Gas", kGas) + "," + button("Brake", kBrake)));
    h.frame();
    touch(1, centre("Gas"), true);
    h.frame();
    // The same finger id reported down at a new place is a move, not a second touch.
    touch(1, centre("Brake"), true);  // slides across the screen
    h.frame(3);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    EXPECT_FALSE(h.comp<Button>("Brake")->isPressed());
    touch(2, {640, 100}, true);  // lands on nothing
    h.frame();
    // Finger 2 went down on empty screen, so sliding onto Gas must not make it a holder of Gas.
    touch(2, centre("Gas"), true);
    h.frame();
    // Finger 1 lifts over Brake, yet the release belongs to Gas, the button it went down on.
    // Finger 2 is still over Gas and must not keep it pressed.
    touch(1, centre("Brake"), false);
    h.frame();
    // One press in all: neither the slide onto Brake nor finger 2 reaching Gas added another.
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
}

TEST_F(UiButtons, TheMouseIsOneMoreFinger) {
    ASSERT_TRUE(load(button("Gas", kGas) + "," + button("Brake", kBrake)));
    h.frame();
    touch(1, centre("Brake"), true);
    h.input().setMousePosition(centre("Gas"));
    h.input().setMouseButton(0, true);
    h.frame(2);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    EXPECT_TRUE(h.comp<Button>("Brake")->isPressed());
    // Lifting the mouse button ends only the mouse's own hold; finger 1 goes on holding Brake.
    h.input().setMouseButton(0, false);
    h.frame();
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
    EXPECT_TRUE(h.comp<Button>("Brake")->isPressed());
}

TEST_F(UiButtons, BoundKeysPressAndReleaseTheSameHandlersWhileHeld) {
    ASSERT_TRUE(load(button("Gas", kGas, R"("keys":["w","up","joystick button 7"])")));
    h.frame();
    h.input().setKey("w", true);
    h.frame(3);
    EXPECT_EQ(pedal().downs, 1);
    h.input().setKey("joystick button 7", true);  // a second key on the held button adds no press
    h.frame();
    h.input().setKey("w", false);
    h.frame();
    // The joystick button still holds Gas, so letting go of "w" releases nothing. The release
    // comes when the last held key goes up.
    EXPECT_EQ(pedal().ups, 0);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    h.input().setKey("joystick button 7", false);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, AKeyAndAFingerTogetherMakeOnePress) {
    ASSERT_TRUE(load(button("Gas", kGas, R"("keys":["w"])")));
    h.frame();
    h.input().setKey("w", true);
    touch(1, centre("Gas"), true);
    h.frame();
    // The key goes first while the finger stays: the press lasts from the first holder to the
    // last, whichever kind each one is.
    h.input().setKey("w", false);
    h.frame();
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    touch(1, centre("Gas"), false);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, AButtonUnderAnInactivePanelDoesNotAnswer) {
    ASSERT_TRUE(load(R"({"name":"Shop","active":false,"components":[{"type":"UiRect","anchor":"Stretch","size":[0,0]},{"type":"Panel"}],
        "children":[)" +
                     button("Buy", R"("size":[300,120])", R"("keys":["b"])") + "]}"));
    h.frame();
    touch(1, {640, 360}, true);
    h.input().setKey("b", true);
    h.frame(2);
    // The finger and the key are both lifted before the panel is shown, so the single press
    // counted at the end can come only from finger 2.
    touch(1, {640, 360}, false);
    h.input().setKey("b", false);
    h.frame();
    EXPECT_EQ(pedal().downs, 0);
    EXPECT_TRUE(ui.commandsOf("Buy").empty());  // nor is it drawn

    // The same button must work once its parent is active, which shows that the panel's state
    // alone kept it silent and undrawn.
    h.obj("Shop")->setActive(true);
    h.frame();
    touch(2, centre("Buy"), true);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_FALSE(ui.commandsOf("Buy").empty());
}

TEST_F(UiButtons, AModalPanelOverTheHudCatchesTheFinger) {
    // The modal comes after Gas in the scene and stretches over the whole screen, so it lies on
    // top. It has no button of its own, but its Panel still takes the touch.
    ASSERT_TRUE(load(button("Gas", kGas) +
                     R"(,{"name":"Modal","components":[{"type":"UiRect","anchor":"Stretch","size":[0,0]},{"type":"Panel"}]})"));
    h.frame();
    touch(1, centre("Gas"), true);
    h.frame();
    EXPECT_EQ(pedal().downs, 0);
}

TEST_F(UiButtons, ALabelChildDoesNotStealItsButtonsTouch) {
    // Here the caption is a child drawn over the middle of the button, just where the finger
    // lands. The Text must let the touch through to its parent.
    ASSERT_TRUE(load(R"({"name":"Gas","components":[{"type":"UiRect",)" + kGas + R"(},{"type":"Image"},{"type":"Button",
        "onPress":[{"object":"Pedals","component":"UiTestPedal","method":"Down"}]}],
        "children":[{"name":"GasLabel","components":[{"type":"Text","text":"GAS"}]}]})"));
    h.frame();
    touch(1, centre("Gas"), true);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
}

TEST_F(UiButtons, ANonInteractableButtonIgnoresEveryone) {
    ASSERT_TRUE(load(button("Gas", kGas, R"("interactable":false,"keys":["w"])")));
    h.frame();
    touch(1, centre("Gas"), true);
    h.input().setKey("w", true);
    h.frame();
    // The third way in, after the finger and the key. Its result is not checked: what matters is
    // that no way changes the button's state or reaches the handler.
    h.press("Gas");
    EXPECT_FALSE(h.comp<Button>("Gas")->isPressed());
    EXPECT_EQ(pedal().downs, 0);
}

TEST_F(UiButtons, TheScriptPressesThroughPressable) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    EXPECT_TRUE(h.press("Gas"));
    h.frame();
    EXPECT_TRUE(h.release("Gas"));
    // No frame runs after the release, so the handlers must have been called within press and
    // release themselves.
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, HidingAHeldButtonReleasesItOnce) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    touch(1, centre("Gas"), true);
    h.frame();
    // The button goes while the finger is still on it. The pedal has to get its release now, or it
    // would stay down with no button left to lift it.
    h.obj("Gas")->setActive(false);
    h.frame();
    // The real lift comes after that release and must not send a second one.
    touch(1, centre("Gas"), false);
    h.frame();
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_EQ(pedal().ups, 1);
}

TEST_F(UiButtons, AHeldButtonLooksDarker) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    // Copied by value, so the idle colour is still there to compare after the next frame has drawn
    // the button again.
    const Color idle = ui.commandsOf("Gas").at(0)->color;
    touch(1, centre("Gas"), true);
    h.frame();
    const Color held = ui.commandsOf("Gas").at(0)->color;
    EXPECT_LT(held.r, idle.r);
    // Only the colour may darken; an equal alpha shows that the button does not fade.
    EXPECT_EQ(held.a, idle.a);
}

TEST_F(UiButtons, AFingerDownAcrossASceneLoadPressesNothingInTheNextScene) {
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame();
    // Taken from the first scene and used again for the lift; the second scene has its button in
    // the same place, right under the finger that is still down.
    const Vec2 at = centre("Gas");
    touch(1, at, true);
    h.frame();
    ASSERT_TRUE(load(button("Gas", kGas)));
    h.frame(2);
    EXPECT_EQ(pedal().downs, 0);  // a fresh pedal in the new scene
    touch(1, at, false);
    h.frame();
    // The new button never saw a press, so the lift must not give its pedal a release without one.
    EXPECT_EQ(pedal().ups, 0);
}

// The pedals of a desktop rider: a touch control with a caption, beside an ordinary button.
std::string touchPedal() {
    // Written out in full because the caption is a child object, which has to be hidden and shown
    // along with the button.
    return R"({"name":"Gas","components":[{"type":"UiRect",)" + kGas + R"(},{"type":"Image"},
        {"type":"Button","touchOnly":true,"focusable":false,"keys":["w"],
         "onPress":[{"object":"Pedals","component":"UiTestPedal","method":"Down"}],
         "onRelease":[{"object":"Pedals","component":"UiTestPedal","method":"Up"}]}],
        "children":[{"name":"GasLabel","components":[{"type":"Text","text":"GAS"}]}]})";
}

TEST_F(UiButtons, ATouchControlIsDrawnOnlyAfterATouchAndAnswersItsKeyWhileHidden) {
    ASSERT_TRUE(load(touchPedal() + "," + button("Brake", kBrake)));
    h.frame();
    // True if either the button or its caption is drawn, so a false result proves that both are
    // hidden.
    auto drawn = [&] { return !ui.commandsOf("Gas").empty() || !ui.commandsOf("GasLabel").empty(); };
    EXPECT_FALSE(drawn());
    EXPECT_FALSE(ui.commandsOf("Brake").empty());    // an ordinary button always shows
    EXPECT_TRUE(h.obj("Gas")->activeInHierarchy());  // what the game reads of it is unchanged

    // Not drawn, its key still presses it, once.
    h.input().setKey("w", true);
    h.frame(2);
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_TRUE(h.comp<Button>("Gas")->isPressed());
    EXPECT_FALSE(drawn());
    h.input().setKey("w", false);
    h.frame();
    EXPECT_EQ(pedal().ups, 1);

    // Nor does a mouse click on the empty road press it.
    h.input().setMousePosition(centre("Gas"));
    h.input().setMouseButton(0, true);
    h.frame();
    h.input().setMouseButton(0, false);
    h.frame();
    // Still the one press made by the key. An ordinary button would have answered this click, but
    // the mouse neither presses a hidden touch control nor makes it appear.
    EXPECT_EQ(pedal().downs, 1);
    EXPECT_FALSE(drawn());

    // The first touch shows it, and a finger landing on it presses it at once.
    touch(4, centre("Gas"), true);
    h.frame();
    EXPECT_TRUE(drawn());
    // The counters run on through the whole test: one press from the key, a second from this
    // finger, and a third from the key at the end.
    EXPECT_EQ(pedal().downs, 2);
    touch(4, centre("Gas"), false);
    h.frame(3);
    EXPECT_TRUE(drawn());  // it stays after the finger lifts
    EXPECT_EQ(pedal().ups, 2);

    // A key again: hidden again, and the key still rides.
    h.input().setKey("w", true);
    h.frame();
    EXPECT_FALSE(drawn());
    EXPECT_EQ(pedal().downs, 3);
}

TEST_F(UiButtons, AHiddenTouchControlTakesNoFocus) {
    // An ad button of the menu: focusable when shown, skipped by the keys when it is not drawn.
    ASSERT_TRUE(load(button("Ad", kGas, R"("touchOnly":true)") + "," + button("Play", kBrake)));
    h.frame();
    // Collects the names in the order the focus candidates come in, so the comparisons below check
    // that order as well as who is in the list.
    auto candidates = [&] {
        std::vector<std::string> names;
        for (Button* b : ui.focusCandidates()) names.push_back(b->object().name());
        return names;
    };
    EXPECT_EQ(candidates(), std::vector<std::string>{"Play"});
    // This point near the top edge lies on neither button. A touch anywhere is enough to show the
    // touch control and let it take focus.
    touch(1, {640, 10}, true);
    h.frame();
    EXPECT_EQ(candidates(), (std::vector<std::string>{"Ad", "Play"}));
    touch(1, {640, 10}, false);
    // The test binds this key to no button, yet pressing it is enough to hide the touch control
    // and drop it from the candidates.
    h.input().setKey("down", true);
    h.frame();
    EXPECT_EQ(candidates(), std::vector<std::string>{"Play"});
}

}  // namespace
