#pragma once
// Input state for one frame: keys and game-pad buttons by name, named axes, tilt, mouse and
// touches. Device backends, the script player and tests feed it; the game only reads it.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringEq = std::equal_to<>;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position{0};  // pixels, origin top-left
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Keys use lower-case names: "a", "l", "space", "escape", "up", "left", "f11",
    // and "joystick button N" for raw joystick buttons.
    bool key(std::string_view name) const;
    bool keyDown(std::string_view name) const;  // went down this frame
    bool anyKeyDown() const { return m_anyDown; }
    // Names of every key held now.
    std::vector<std::string> heldKeys() const;

    // "Horizontal": keys A/D and arrows, plus the game-pad stick, clamped to -1..1.
    // "Vertical": keys W/S and arrows up/down, plus the stick pushed up (+) or down (-).
    float axisRaw(std::string_view name) const;
    // The device's own value of an axis (the stick), without keys or scripted overrides.
    float deviceAxis(std::string_view name) const;
    // Device acceleration. Without an accelerometer it follows the steering axis (x).
    Vec3 acceleration() const;
    bool hasAccelerometer() const { return m_hasAccelerometer; }

    bool mouseButton(int b) const { return b >= 0 && b < 3 && m_mouse[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && m_mouseDown[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && m_mouseUp[b]; }
    Vec2 mousePosition() const { return m_mousePos; }  // pixels, origin top-left
    const std::vector<Touch>& touches() const { return m_touches; }
    // Whether the player rides by touch: a finger came down on the screen (or the device has a
    // touch screen) and no key, pad button or stick has been used since. The on-screen pedals
    // and arrows show only then; on a desktop they would only cover the road.
    bool touchControls() const { return m_touchControls; }

    // Feeding.
    void setKey(std::string_view name, bool down);
    void setAxis(std::string_view name, float value);       // device axis (stick), summed with the keys
    void overrideAxis(std::string_view name, float value);  // scripted value, replaces keys and stick
    void clearAxisOverride(std::string_view name);
    void setAcceleration(const Vec3& a, bool fromDevice);
    void setMouseButton(int b, bool down);
    void setMousePosition(const Vec2& p) { m_mousePos = p; }
    void setTouch(int id, const Vec2& pos, bool down);
    // The window says a touch screen is there: the touch controls show from the start, until a
    // key or the pad is used.
    void setTouchDevice() { m_touchControls = true; }
    void releaseAll();
    // Keys and buttons of the devices (the window) come in here, by key position ("w" is the
    // key left of "e" on any layout) and pad button, and go through the player's bindings.
    void setDeviceKey(std::string_view name, bool down);
    // The device key or pad button that went down last this frame; empty when none did.
    const std::string& lastDeviceKeyDown() const { return m_lastDeviceDown; }

    // One bindable action: the names the game reads for it (from the keyboard and from a pad)
    // and what the player bound to it. A bound device key stands for the game's name; a game
    // name the player moved elsewhere no longer stands for itself.
    struct ActionMap {
        std::string keyName, padName;  // what scenes and game code read
        std::string key, pad;          // bound device key and pad button
    };
    void setActionMaps(std::vector<ActionMap> maps);

    // A key that stands in for another: while `key` is held, `standsFor` is held too (the
    // cabinet's coin and start buttons on a keyboard).
    void addAlias(std::string key, std::string standsFor);
    // Clears this frame's edges; called by the engine at the end of every frame.
    void endFrame();

private:
    struct KeyState {
        bool held = false, down = false;
    };
    KeyState* state(std::string_view name);
    const KeyState* find(std::string_view name) const;

    std::unordered_map<std::string, KeyState, StringHash, StringEq> m_keys;
    std::unordered_map<std::string, float, StringHash, StringEq> m_axes;
    std::unordered_map<std::string, float, StringHash, StringEq> m_axisOverrides;
    bool m_anyDown = false;
    Vec3 m_accel{0, 0, -1};
    bool m_hasAccelerometer = false;
    bool m_mouse[3]{}, m_mouseDown[3]{}, m_mouseUp[3]{};
    Vec2 m_mousePos{0};
    std::vector<Touch> m_touches;
    bool m_touchControls = false;
    std::vector<std::pair<std::string, std::string>> m_aliases;
    std::vector<ActionMap> m_actions;
    std::vector<std::string> m_deviceHeld;
    std::string m_lastDeviceDown;

    void deviceTargets(std::string_view name, std::vector<std::string>& out) const;
};

}  // namespace engine
