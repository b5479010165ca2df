#include "platform/input/script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/input.h"

namespace engine {

bool InputScript::loadFile(const std::string& path, std::string* error) {
    std::string text, why;
    if (!readTextFile(path, kMaxBytes, text, &why)) {
        if (error) *error = path + ": " + (why == "cannot read the file" ? "cannot read the script" : "the script is " + why);
        return false;
    }
    if (!loadText(text, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool InputScript::loadText(const std::string& text, std::string* error) {
    using json = nlohmann::json;
    m_events.clear();
    m_next = 0;
    m_shift = 0;
    m_reached.clear();
    if (text.size() > kMaxBytes) {
        if (error) *error = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    // Entries are flat; deep nesting only costs stack further on.
    if (jsonNestingDepth(text, kMaxDepth + 1) > kMaxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels of [ ] and { }";
        return false;
    }
    json j;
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
    int n = 0;
    for (const json& e : j) {
        ++n;
        auto fail = [&](const std::string& m) {
            if (error) *error = "entry " + std::to_string(n) + ": " + m;
            return false;
        };
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) return fail("needs a number \"t\"");
        Event ev;
        ev.t = e["t"].get<double>();
        if (!std::isfinite(ev.t) || ev.t < 0 || ev.t > kMaxTime) return fail("\"t\" must be from 0 to " + std::to_string(static_cast<int>(kMaxTime)) + " seconds");
        auto vec = [&](const json& a, int count) {
            Vec3 v{0};
            if (!a.is_array() || static_cast<int>(a.size()) != count) return false;
            for (int i = 0; i < count; ++i) {
                if (!a[i].is_number()) return false;
                const double x = a[i].get<double>();
                if (!std::isfinite(x) || std::abs(x) > 1e6) return false;
                v[i] = static_cast<float>(x);
            }
            ev.v = v;
            return true;
        };
        if (e.contains("down") && !e["down"].is_boolean()) return fail("\"down\" must be true or false");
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
            if (!e.contains("value") || !e["value"].is_number()) return fail("an axis entry needs a number \"value\"");
            const double value = e["value"].get<double>();
            if (!std::isfinite(value) || std::abs(value) > 1e6) return fail("an axis \"value\" must be a finite number");
            ev.value = static_cast<float>(value);
        } else if (e.contains("tilt")) {
            ev.kind = Event::Tilt;
            if (!vec(e["tilt"], 3)) return fail("\"tilt\" must be [x, y, z]");
        } else if (e.contains("touch")) {
            ev.kind = Event::Touch;
            if (!e["touch"].is_number_integer() || e["touch"].get<std::int64_t>() < 0 || e["touch"].get<std::int64_t>() > kMaxId)
                return fail("\"touch\" must be a finger number from 0 to " + std::to_string(kMaxId));
            ev.id = e["touch"].get<int>();
            if (!vec(e.value("pos", json()), 2)) return fail("a touch needs \"pos\": [x, y]");
            ev.down = down;
        } else if (e.contains("pointer")) {
            ev.kind = Event::Pointer;
            if (!vec(e["pointer"], 2)) return fail("\"pointer\" must be [x, y]");
            if (e.contains("button") &&
                (!e["button"].is_number_integer() || e["button"].get<std::int64_t>() < 0 || e["button"].get<std::int64_t>() > kMaxId))
                return fail("\"button\" must be a mouse button number from 0 to " + std::to_string(kMaxId));
            ev.id = e.contains("button") ? e["button"].get<int>() : -1;
            ev.down = down;
        } else if (e.contains("stick")) {
            ev.kind = Event::Stick;
            if (!vec(e["stick"], 2) || std::abs(ev.v.x) > 1 || std::abs(ev.v.y) > 1) return fail("\"stick\" must be [x, y], each from -1 to 1");
        } else if (e.contains("until") && e["until"].is_string()) {
            ev.kind = Event::Until;
            ev.name = e["until"].get<std::string>();
            if (e.contains("shown") && !e["shown"].is_boolean()) return fail("\"shown\" must be true or false");
            ev.down = e.value("shown", true);
        } else {
            return fail("unknown entry (expected press, release, key, axis, tilt, touch, pointer, stick or until)");
        }
        m_events.push_back(ev);
    }
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
    return true;
}

void InputScript::apply(double t, Input& input, const std::function<bool(const std::string&, bool)>& press,
                        const std::function<bool(const std::string&)>& shown) {
    while (m_next < m_events.size() && m_events[m_next].t + m_shift <= t + 1e-9) {
        const Event& e = m_events[m_next];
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
                if (!press || !press(e.name, e.kind == Event::Press)) logWarn("script: no on-screen button named '" + e.name + "'");
                break;
            case Event::Key: input.setKey(e.name, e.down); break;
            case Event::Axis: input.overrideAxis(e.name, e.value); break;
            case Event::Tilt: input.setAcceleration(e.v, true); break;
            case Event::Touch: input.setTouch(e.id, Vec2(e.v.x, e.v.y), e.down); break;
            case Event::Pointer:
                input.setMousePosition(Vec2(e.v.x, e.v.y));
                if (e.id >= 0) input.setMouseButton(e.id, e.down);
                break;
            case Event::Stick:
                input.setAxis("Horizontal", e.v.x);
                input.setAxis("Vertical", e.v.y);
                break;
            case Event::Until: break;
        }
    }
}

}  // namespace engine
