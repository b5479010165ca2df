// Keys by position, and the player's bindings between the devices and the names the game reads.
#include <gtest/gtest.h>

#include <SDL.h>

#include "harness/harness.h"
#include "platform/core/input.h"
#include "platform/input/key_positions.h"
#include "platform/store/user_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "render_gl_fixture.h"
#include "store_test_util.h"

using namespace engine;

namespace {

struct PositionCase {
    int scancode;
    const char* name;
};
class KeyPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(KeyPositions, APositionIsNamedAfterItsUsKey) { EXPECT_EQ(keyPositionName(GetParam().scancode), GetParam().name); }
INSTANTIATE_TEST_SUITE_P(Keys, KeyPositions,
                         ::testing::Values(PositionCase{SDL_SCANCODE_W, "w"}, PositionCase{SDL_SCANCODE_A, "a"},
                                           PositionCase{SDL_SCANCODE_Q, "q"}, PositionCase{SDL_SCANCODE_SPACE, "space"},
                                           PositionCase{SDL_SCANCODE_ESCAPE, "escape"}, PositionCase{SDL_SCANCODE_RETURN, "return"},
                                           PositionCase{SDL_SCANCODE_KP_ENTER, "enter"}, PositionCase{SDL_SCANCODE_LEFT, "left"},
                                           PositionCase{SDL_SCANCODE_F12, "f12"}, PositionCase{SDL_SCANCODE_UNKNOWN, ""}));

void pushKey(SDL_Scancode sc, SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

// On an AZERTY keyboard the key where a US keyboard has Q prints A, and the one at W prints Z:
// the window names them "q" and "w", so the ride's W/A/S/D keep their places.
TEST(KeyPositions, TheWindowReadsKeysByPositionNotByLetter) {
    Window* w = rendertest::sharedWindow();
    if (!w) GTEST_SKIP() << "no window can be made here";
    Input in;
    pushKey(SDL_SCANCODE_W, SDLK_z, true);
    pushKey(SDL_SCANCODE_Q, SDLK_a, true);
    w->pollEvents(in);
    EXPECT_TRUE(in.key("w"));
    EXPECT_TRUE(in.key("q"));
    EXPECT_FALSE(in.key("z"));
    EXPECT_FALSE(in.key("a"));
    pushKey(SDL_SCANCODE_W, SDLK_z, false);
    pushKey(SDL_SCANCODE_Q, SDLK_a, false);
    w->pollEvents(in);
    EXPECT_FALSE(in.key("w"));
}

TEST(Bindings, DefaultsPassEveryDeviceKeyThrough) {
    Input in;
    UserSettings s;
    s.attachInput(&in);
    for (const char* k : {"w", "up", "s", "space", "r", "p", "escape", "joystick button 3"}) {
        in.setDeviceKey(k, true);
        EXPECT_TRUE(in.key(k)) << k;
        in.setDeviceKey(k, false);
        EXPECT_FALSE(in.key(k)) << k;
    }
    in.setDeviceKey("pad left", true);
    EXPECT_TRUE(in.key("left"));
    EXPECT_LT(in.axisRaw("Horizontal"), 0);
}

// A key bound in one run drives the action in the next, through the same scene wiring (a button
// that answers to the game's name "w"), and the key it replaced no longer does.
TEST(Bindings, ARebindingSurvivesARestartAndDrivesTheAction) {
    storetest::TempDir dir;
    const std::string path = dir / UserSettings::kFileName;
    {
        UserSettings s(path);
        s.bindKey(RideAction::Throttle, "i");
        s.bindPad(RideAction::Reset, "joystick button 0");
    }
    testkit::Harness h;
    UserSettings s(path);
    auto ui = UiSystem::install(h.engine());
    s.attachInput(&h.input());
    ASSERT_TRUE(h.load(R"({"name":"S","objects":[{"name":"Gaz","components":[{"type":"UiRect"},{"type":"Button","keys":["w","up"]}]}]})"));
    auto* gaz = h.comp<Button>("Gaz");
    h.input().setDeviceKey("w", true);
    h.frame();
    EXPECT_FALSE(gaz->isPressed());
    h.input().setDeviceKey("w", false);
    h.input().setDeviceKey("i", true);
    h.frame();
    EXPECT_TRUE(gaz->isPressed());
    EXPECT_TRUE(h.input().key("w"));
    h.input().setDeviceKey("i", false);
    h.frame();
    EXPECT_FALSE(gaz->isPressed());
    // The pad's reset moved from Y to A: A stands for the game's "joystick button 3", Y for nothing.
    h.input().setDeviceKey("joystick button 0", true);
    EXPECT_TRUE(h.input().key("joystick button 3"));
    h.input().setDeviceKey("joystick button 0", false);
    h.input().setDeviceKey("joystick button 3", true);
    EXPECT_FALSE(h.input().key("joystick button 3"));
}
