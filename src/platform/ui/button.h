#pragma once
// An on-screen button. Fingers, the mouse (finger -1), bound keys and the input script press it;
// each holder keeps it pressed until it lets go, and the press and release handler lists run
// once per press: when the first holder comes and when the last one leaves. A finger keeps its
// button until it lifts, even when it slides off, as a pedal would.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/pressable.h"
#include "platform/core/registry.h"

namespace engine {

class Button : public Component, public Pressable {
public:
    static void describe(TypeBuilder<Button>& b);

    using Source = std::int64_t;
    static constexpr Source kExternal = std::int64_t(1) << 41;  // the script and tests
    static constexpr Source fingerSource(int touchId) { return touchId; }
    static constexpr Source keySource(int index) { return (std::int64_t(1) << 40) + index; }
    // Keyboard and pad navigation pressing the focused button, one source per confirm key.
    static constexpr Source focusSource(int index) { return (std::int64_t(1) << 42) + index; }

    EventList onPress;
    EventList onRelease;
    bool interactable = true;
    // Held keys press the button too: "w", "up", "space", "joystick button 7" ...
    std::vector<std::string> keys;
    // False for ride controls (pedals, steering arrows, boost, reset, the pause button): the
    // keyboard and pad focus skips them, and while a frozen panel or a menu takes the focus
    // their key bindings rest, so nothing rides behind a panel.
    bool focusable = true;
    // Shown, it gives the focus every key even while the game runs on (the game-over panel:
    // the ride is over, its arrows choose between restart and end).
    bool takesKeys = false;
    // A touch control (the pedals, the arrows, an ad to tap): drawn only while the player rides
    // by touch (Input::touchControls). Not drawn, it and its labels take no mouse click and no
    // focus, yet it stays active and its bound keys still press it.
    bool touchOnly = false;
    // How much the button's image darkens while held (1 = not at all).
    float pressedShade = 0.72f;

    // Pressable: the script and tests hold the button as one more source.
    void press() override { pressBy(kExternal); }
    void release() override { releaseBy(kExternal); }
    bool isPressed() const override { return !m_holders.empty(); }

    // False when refused (not interactable, inactive or already held by that source).
    bool pressBy(Source s);
    void releaseBy(Source s);
    bool heldBy(Source s) const;
    // Lets every holder go, running the release handlers once if it was pressed.
    void releaseAll();

    void onDisable() override;

private:
    std::vector<Source> m_holders;
};

}  // namespace engine
