/*
 * Keeps the state of keys, axes, mouse and touches between the feeding calls and the reads of a
 * frame. Device keys pass through the bindings to become game names and then end in setKey, where
 * aliases are applied; scripted keys enter at setKey directly. Held states last until released,
 * while down and up edges pile up until endFrame clears them, so it must run after the frame's
 * last read.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

Input::KeyState* Input::state(std::string_view name) {
    auto it = m_keys.find(name);
    if (it == m_keys.end()) it = m_keys.emplace(std::string(name), KeyState{}).first;
    return &it->second;
}

const Input::KeyState* Input::find(std::string_view name) const {
    auto it = m_keys.find(name);
    return it == m_keys.end() ? nullptr : &it->second;
}

bool Input::key(std::string_view name) const {
    const KeyState* s = find(name);
    return s && s->held;
}
bool Input::keyDown(std::string_view name) const {
    const KeyState* s = find(name);
    return s && s->down;
}

std::vector<std::string> Input::heldKeys() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : m_keys)
        if (s.held) out.push_back(name);
    return out;
}

void Input::addAlias(std::string key, std::string standsFor) { m_aliases.emplace_back(std::move(key), std::move(standsFor)); }

// Aliases go first and recurse, so a chain of aliases is followed to its end.
void Input::setKey(std::string_view name, bool down) {
    for (const auto& [k, target] : m_aliases)
        if (k == name) setKey(target, down);
    KeyState* s = state(name);
    // Only the change from up to down makes an edge, so repeated calls for a held key add none. A
    // release leaves the edge alone: a tap that starts and ends within one frame still shows in
    // keyDown.
    if (down && !s->held) {
        s->down = true;
        m_anyDown = true;
        m_touchControls = false;
    }
    s->held = down;
}

namespace {
bool padName(std::string_view n) { return n.starts_with("joystick button ") || n.starts_with("pad "); }
}  // namespace

// With keyName "a" bound to key "j", pressing "j" yields both "a" and "j", as nothing moved "j"
// away; pressing "a" yields nothing. A name may come out twice, which is harmless, since the
// second setKey finds the state already set.
void Input::deviceTargets(std::string_view name, std::vector<std::string>& out) const {
    bool moved = false;
    for (const ActionMap& m : m_actions) {
        if (!m.key.empty() && m.key == name) out.push_back(m.keyName);
        if (!m.pad.empty() && m.pad == name) out.push_back(m.padName);
        // "left" is both an arrow key and the pad's left: only a pad name moves a pad button.
        if (m.keyName == name && m.key != name) moved = true;
        if (padName(name) && m.padName == name && m.pad != name) moved = true;
    }
    if (!moved) out.emplace_back(name);
}

void Input::setDeviceKey(std::string_view name, bool down) {
    const auto held = std::find(m_deviceHeld.begin(), m_deviceHeld.end(), name);
    // Key repeats and stray releases change nothing, so they stop here.
    if (down == (held != m_deviceHeld.end())) return;
    if (down) {
        m_deviceHeld.emplace_back(name);
        m_lastDeviceDown = std::string(name);
    } else {
        m_deviceHeld.erase(held);
    }
    std::vector<std::string> targets;
    deviceTargets(name, targets);
    // Two device keys may stand for one name: it is held while either is.
    std::vector<std::string> others;
    // The held list is already updated: on a press it includes the new key, so its targets go
    // down; on a release a target stays down only if another held key yields it.
    for (const std::string& d : m_deviceHeld) deviceTargets(d, others);
    for (const std::string& t : targets) setKey(t, std::find(others.begin(), others.end(), t) != others.end());
}

void Input::setActionMaps(std::vector<ActionMap> maps) {
    // What was held under the old bindings lets go, so no name stays stuck down.
    std::vector<std::string> held = m_deviceHeld;
    // Walks a copy, as setDeviceKey edits m_deviceHeld. Releasing must come before the swap, while
    // the old bindings still give the names that were pressed.
    for (const std::string& d : held) setDeviceKey(d, false);
    m_actions = std::move(maps);
    for (const std::string& d : held) setDeviceKey(d, true);
}

float Input::axisRaw(std::string_view name) const {
    // An override is returned as it is, without the clamp below.
    if (auto it = m_axisOverrides.find(name); it != m_axisOverrides.end()) return it->second;
    float v = 0;
    if (auto it = m_axes.find(name); it != m_axes.end()) v += it->second;
    if (name == "Horizontal") {
        if (key("a") || key("left")) v -= 1;
        if (key("d") || key("right")) v += 1;
    } else if (name == "Vertical") {
        if (key("s") || key("down")) v -= 1;
        if (key("w") || key("up")) v += 1;
    }
    // Stick and keys add up: 0.6 with "d" held gives 1.6, cut to 1, and 0.5 with "a" held gives
    // -0.5.
    return std::clamp(v, -1.0f, 1.0f);
}

float Input::deviceAxis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
}

Vec3 Input::acceleration() const {
    if (m_hasAccelerometer) return m_accel;
    // A desktop has no tilt: let the steering keys and the stick stand in for it.
    return {axisRaw("Horizontal") + m_accel.x, m_accel.y, m_accel.z};
}

void Input::setAxis(std::string_view name, float value) {
    // A stick pushed well over is the pad in use; a resting stick's drift is not.
    if (std::abs(value) > 0.5f) m_touchControls = false;
    auto it = m_axes.find(name);
    if (it == m_axes.end()) m_axes.emplace(std::string(name), value);
    else it->second = value;
}

void Input::overrideAxis(std::string_view name, float value) {
    auto it = m_axisOverrides.find(name);
    if (it == m_axisOverrides.end()) m_axisOverrides.emplace(std::string(name), value);
    else it->second = value;
}

void Input::clearAxisOverride(std::string_view name) {
    auto it = m_axisOverrides.find(name);
    if (it != m_axisOverrides.end()) m_axisOverrides.erase(it);
}

void Input::setAcceleration(const Vec3& a, bool fromDevice) {
    m_accel = a;
    m_hasAccelerometer = fromDevice;
}

void Input::setMouseButton(int b, bool down) {
    if (b < 0 || b >= 3) return;
    if (down && !m_mouse[b]) m_mouseDown[b] = true;
    if (!down && m_mouse[b]) m_mouseUp[b] = true;
    m_mouse[b] = down;
}

void Input::setTouch(int id, const Vec2& pos, bool down) {
    for (auto& t : m_touches) {
        if (t.id != id) continue;
        t.phase = down ? (t.position == pos ? TouchPhase::Stationary : TouchPhase::Moved) : TouchPhase::Ended;
        t.position = pos;
        return;
    }
    // A release for an unknown id starts no touch.
    if (!down) return;
    m_touches.push_back({id, pos, TouchPhase::Began});
    m_touchControls = true;
}

void Input::releaseAll() {
    // A key left in this list would have its next press dropped as a repeat. Scripted axis
    // overrides are kept.
    m_deviceHeld.clear();
    for (auto& [name, s] : m_keys) setKey(name, false);
    for (int b = 0; b < 3; ++b) setMouseButton(b, false);
    for (auto& t : m_touches) t.phase = TouchPhase::Ended;
    m_axes.clear();
}

void Input::endFrame() {
    for (auto& [name, s] : m_keys) s.down = false;
    m_anyDown = false;
    m_lastDeviceDown.clear();
    for (int b = 0; b < 3; ++b) m_mouseDown[b] = m_mouseUp[b] = false;
    // Ended touches go before the phases are reset; the other way round they would turn Stationary
    // and stay.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : m_touches) t.phase = TouchPhase::Stationary;
}

}  // namespace engine
