// Whether the player rides by touch: what turns the on-screen controls on and off.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/input.h"

using namespace engine;

namespace {

// Runs one Input through an ordered list of device events and checks after each whether the touch
// controls are on. The steps build on one another: letting the key go expects true only because
// the finger before it had switched the controls on. A touch or a reported touch screen switches
// them on; a key press, a pad button or a stick pushed far over switches them off.
TEST(InputTouchControls, ATouchTurnsThemOnAndAKeyOrThePadOff) {
    struct Step {
        const char* what;
        std::function<void(Input&)> act;
        bool expect;
    };
    const std::vector<Step> steps{
        {"a fresh desktop", [](Input&) {}, false},
        {"a mouse click", [](Input& in) { in.setMouseButton(0, true); }, false},
        {"a finger down",
         [](Input& in) {
             in.setTouch(0, {10, 10}, true);
         },
         true},
        {"the finger moves and lifts",
         [](Input& in) {
             in.setTouch(0, {20, 10}, true);
             in.setTouch(0, {20, 10}, false);
         },
         true},
        {"a key", [](Input& in) { in.setKey("w", true); }, false},
        {"the next finger",
         [](Input& in) {
             in.setTouch(1, {10, 10}, true);
         },
         true},
        {"the key let go", [](Input& in) { in.setKey("w", false); }, true},
        {"a stick at rest drifting", [](Input& in) { in.setAxis("Horizontal", 0.2f); }, true},
        {"the stick pushed over", [](Input& in) { in.setAxis("Horizontal", -0.9f); }, false},
        {"a touch screen reported", [](Input& in) { in.setTouchDevice(); }, true},
        {"a pad button", [](Input& in) { in.setDeviceKey("joystick button 0", true); }, false},
    };
    Input in;
    for (const Step& s : steps) {
        s.act(in);
        EXPECT_EQ(in.touchControls(), s.expect) << s.what;
        // The check comes before the frame ends, and the next step inherits the answer, so it has
        // to outlast endFrame().
        in.endFrame();
    }
}

}  // namespace
