/*
 * Turns a JSON list into events sorted by time and feeds them to Input as time passes. loadFile()
 * hands its text to loadText(), which checks the list with parseList(), reads each entry with
 * readEntry() and sorts at the end. apply() then walks forward from m_next and stops at the first
 * event not yet due, so it depends on that sort. Waits delay what follows them through m_shift.
 */
#include "platform/input/script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace engine {

bool InputScript::loadFile(const std::string& path, std::string* error) {
    std::string text, why;
    if (!readTextFile(path, kMaxBytes, text, &why)) {
        // This compares the exact wording of readTextFile(); any other reason is joined after "the
        // script is", so a change of wording there shows up in this message.
        if (error) *error = path + ": " + (why == "cannot read the file" ? "cannot read the script" : "the script is " + why);
        return false;
    }
    if (!loadText(text, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

namespace {

using json = nlohmann::json;

// The script's text as a JSON list; false with the reason when it is not one.
bool parseList(const std::string& text, json& j, std::string* error) {
    // Checked here as well because loadText() can be called without loadFile(). The shift turns
    // bytes into MiB: 4194304 >> 20 is 4.
    if (text.size() > InputScript::kMaxBytes) {
        if (error) *error = "larger than " + std::to_string(InputScript::kMaxBytes >> 20) + " MiB";
        return false;
    }
    // Entries are flat; deep nesting only costs stack further on.
    if (jsonNestingDepth(text, InputScript::kMaxDepth + 1) > InputScript::kMaxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(InputScript::kMaxDepth) + " levels of [ ] and { }";
        return false;
    }
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        if (error) *error = std::string("bad JSON: ") + e.what();
        return false;
    }
    if (!j.is_array()) {
        if (error) *error = "expected a list of timed input entries";
        return false;
    }
    return true;
}

// `count` finite numbers into `v`; `v` is left as it was when they are not.
bool readVec(const json& a, int count, Vec3& out) {
    // With a count of 2, z stays 0.
    Vec3 v{0};
    if (!a.is_array() || static_cast<int>(a.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        if (!a[i].is_number()) return false;
        const double x = a[i].get<double>();
        if (!std::isfinite(x) || std::abs(x) > 1e6) return false;
        v[i] = static_cast<float>(x);
    }
    out = v;
    return true;
}

}  // namespace

bool InputScript::loadText(const std::string& text, std::string* error) {
    // The shift is reset too, or the waits of an earlier script would delay this one.
    m_events.clear();
    m_next = 0;
    m_shift = 0;
    m_reached.clear();
    json j;
    if (!parseList(text, j, error)) return false;
    int n = 0;
    for (const json& e : j) {
        ++n;
        Event ev;
        if (const std::string why = readEntry(e, ev); !why.empty()) {
            if (error) *error = "entry " + std::to_string(n) + ": " + why;
            return false;
        }
        m_events.push_back(ev);
    }
    // Stable, so entries with the same "t" run in the order written, such as a press and a release
    // both at 2.0.
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    return true;
}

// The first match in a fixed order decides the kind: an entry with both "press" and "key" is a
// press. A field of the wrong type, such as "press": 5, does not match and the search goes on.
std::string InputScript::readEntry(const json& e, Event& ev) {
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) return "needs a number \"t\"";
    ev.t = e["t"].get<double>();
    if (!std::isfinite(ev.t) || ev.t < 0 || ev.t > kMaxTime)
        return "\"t\" must be from 0 to " + std::to_string(static_cast<int>(kMaxTime)) + " seconds";
    // The type is checked first because value() throws when the field exists with a type it cannot
    // convert.
    if (e.contains("down") && !e["down"].is_boolean()) return "\"down\" must be true or false";
    const bool down = e.value("down", true);
    if (e.contains("press") && e["press"].is_string()) {
        ev.kind = Event::Press;
        ev.name = e["press"].get<std::string>();
    } else if (e.contains("release") && e["release"].is_string()) {
        ev.kind = Event::Release;
        ev.name = e["release"].get<std::string>();
    } else if (e.contains("key") && e["key"].is_string()) {
        ev.kind = Event::Key;
        ev.name = e["key"].get<std::string>();
        ev.down = down;
    } else if (e.contains("axis") && e["axis"].is_string()) {
        ev.kind = Event::Axis;
        ev.name = e["axis"].get<std::string>();
        if (!e.contains("value") || !e["value"].is_number()) return "an axis entry needs a number \"value\"";
        const double value = e["value"].get<double>();
        if (!std::isfinite(value) || std::abs(value) > 1e6) return "an axis \"value\" must be a finite number";
        ev.value = static_cast<float>(value);
    } else {
        return readLaterEntry(e, down, ev);
    }
    return {};
}

// Tilt, touch, pointer, stick and until entries, tried in this order after the others.
std::string InputScript::readLaterEntry(const json& e, bool down, Event& ev) {
    if (e.contains("tilt")) {
        ev.kind = Event::Tilt;
        if (!readVec(e["tilt"], 3, ev.v)) return "\"tilt\" must be [x, y, z]";
    } else if (e.contains("touch")) {
        ev.kind = Event::Touch;
        // Read as 64 bits before the range test: 4294967296 cut to a 32-bit int would become 0 and
        // pass as finger 0.
        if (!e["touch"].is_number_integer() || e["touch"].get<std::int64_t>() < 0 || e["touch"].get<std::int64_t>() > kMaxId)
            return "\"touch\" must be a finger number from 0 to " + std::to_string(kMaxId);
        ev.id = e["touch"].get<int>();
        // A missing "pos" becomes a null value, which readVec() refuses because it is not an
        // array.
        if (!readVec(e.value("pos", json()), 2, ev.v)) return "a touch needs \"pos\": [x, y]";
        ev.down = down;
    } else if (e.contains("pointer")) {
        ev.kind = Event::Pointer;
        if (!readVec(e["pointer"], 2, ev.v)) return "\"pointer\" must be [x, y]";
        if (e.contains("button") &&
            (!e["button"].is_number_integer() || e["button"].get<std::int64_t>() < 0 || e["button"].get<std::int64_t>() > kMaxId))
            return "\"button\" must be a mouse button number from 0 to " + std::to_string(kMaxId);
        // -1 marks a move without a button; apply() then sets only the position, and "down" has no
        // effect.
        ev.id = e.contains("button") ? e["button"].get<int>() : -1;
        ev.down = down;
    } else if (e.contains("stick")) {
        ev.kind = Event::Stick;
        if (!readVec(e["stick"], 2, ev.v) || std::abs(ev.v.x) > 1 || std::abs(ev.v.y) > 1)
            return "\"stick\" must be [x, y], each from -1 to 1";
    } else if (e.contains("until") && e["until"].is_string()) {
        ev.kind = Event::Until;
        ev.name = e["until"].get<std::string>();
        if (e.contains("shown") && !e["shown"].is_boolean()) return "\"shown\" must be true or false";
        // For a wait, `down` holds the visibility waited for.
        ev.down = e.value("shown", true);
    } else {
        return "unknown entry (expected press, release, key, axis, tilt, touch, pointer, stick or until)";
    }
    return {};
}

void InputScript::apply(double t, Input& input, const std::function<bool(const std::string&, bool)>& press,
                        const std::function<bool(const std::string&)>& shown) {
    // The small margin lets an entry due right now run despite rounding in the sum.
    while (m_next < m_events.size() && m_events[m_next].t + m_shift <= t + 1e-9) {
        const Event& e = m_events[m_next];
        // An "until" at 5 that is met at 7.5 makes m_shift 2.5, so an entry written for 6 runs at
        // 8.5. A second wait at 8 is then first asked at 10.5; met at 12, it raises the shift to
        // 4. While a wait is unmet m_next stays put, so the next call asks again.
        if (e.kind == Event::Until) {
            if (shown && shown(e.name) != e.down) return;  // hold everything after it
            // What follows keeps its spacing from this entry.
            m_shift = std::max(m_shift, t - e.t);
            m_reached.push_back(e.down ? e.name : "!" + e.name);
            ++m_next;
            continue;
        }
        ++m_next;
        switch (e.kind) {
            case Event::Press:
            case Event::Release:
                // A button that is not found costs one warning; m_next has already moved on, so
                // the press is not retried.
                if (!press || !press(e.name, e.kind == Event::Press)) logWarn("script: no on-screen button named '" + e.name + "'");
                break;
            case Event::Key: input.setKey(e.name, e.down); break;
            case Event::Axis: input.overrideAxis(e.name, e.value); break;
            case Event::Tilt: input.setAcceleration(e.v, true); break;
            case Event::Touch: input.setTouch(e.id, Vec2(e.v.x, e.v.y), e.down); break;
            case Event::Pointer:
                // The position is set before the button, so a click in the same entry comes at the
                // new place.
                input.setMousePosition(Vec2(e.v.x, e.v.y));
                if (e.id >= 0) input.setMouseButton(e.id, e.down);
                break;
            case Event::Stick:
                input.setAxis("Horizontal", e.v.x);
                input.setAxis("Vertical", e.v.y);
                break;
            // Not reached, since a wait has continued or returned above.
            case Event::Until: break;
        }
    }
}

}  // namespace engine
