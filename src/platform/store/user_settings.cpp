/*
 * Keeps the player's choices in memory and mirrors them to a JSON file. Construction puts the
 * default bindings in place and lays the file's values over them; later a setter stores its value
 * and calls changed(), which rewrites the whole file through save(). Binding changes also reach
 * the attached Input through applyBindings(), as one list pairing the game's fixed names with the
 * player's current ones. Both tables are indexed by RideAction, so their order has to match that
 * enum.
 */
#include "platform/store/user_settings.h"

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"

namespace engine {

namespace {

// These are also the keys under "bindings" in the file: renaming one makes load() skip the
// player's saved binding for it.
constexpr std::string_view kActionNames[kRideActionCount] = {"throttle", "brake", "left", "right", "boost", "reset", "pause"};

// The names the game reads for each action: the default key positions and pad buttons. The pad's
// left and right are its d-pad, which steers like the arrow keys.
struct GameNames {
    // padName is what the game asks for, pad the button that answers by default; they differ for
    // Left and Right ("left" against "pad left").
    const char *key, *padName, *pad;
};
constexpr GameNames kGameNames[kRideActionCount] = {
    {"w", "joystick button 11", "joystick button 11"},  // right trigger
    {"s", "joystick button 1", "joystick button 1"},    // B
    {"a", "left", "pad left"},
    {"d", "right", "pad right"},
    {"space", "joystick button 2", "joystick button 2"},  // X
    {"r", "joystick button 3", "joystick button 3"},      // Y
    {"p", "joystick button 7", "joystick button 7"},      // Start
};

float volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

std::string_view rideActionName(RideAction a) { return kActionNames[static_cast<int>(a)]; }

std::string_view qualityName(Quality q) {
    switch (q) {
        case Quality::Low: return "LOW";
        case Quality::Medium: return "MEDIUM";
        case Quality::High: return "HIGH";
        default: return "AUTO";
    }
}

float qualityRenderScale(Quality q) {
    switch (q) {
        case Quality::Low: return 0.5f;
        case Quality::Medium: return 0.75f;
        case Quality::High: return 1.0f;
        default: return 0;
    }
}

ActionBinding UserSettings::defaultBinding(RideAction a) {
    const GameNames& g = kGameNames[static_cast<int>(a)];
    return {g.key, g.pad};
}

// Defaults go in before load(), so an action missing from the file keeps its own. The quiet reset
// writes nothing, which matters here: a save at this point would replace the file before it is
// read.
UserSettings::UserSettings(std::string path) : m_path(std::move(path)) {
    resetBindingsQuietly();
    load();
}

// Calls into the attached input, so that input must still exist here, or attachInput(nullptr) must
// have come first.
UserSettings::~UserSettings() {
    if (m_input) m_input->setActionMaps({});
}

void UserSettings::resetBindingsQuietly() {
    for (int i = 0; i < kRideActionCount; ++i) m_bindings[i] = defaultBinding(static_cast<RideAction>(i));
}

void UserSettings::load() {
    if (m_path.empty()) return;
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad or empty text gives a discarded value, which is_object() below
    // turns away like a list or a bare number.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        logWarn("settings: " + m_path + " cannot be read; the defaults are used");
        return;
    }
    // Each value on its own: one bad entry does not cost the others.
    auto num = [&](const char* k, auto& out) {
        // Converts to the type of the target field: 800.6 for a width is read as 800. A missing or
        // non-numeric entry leaves the field as it was.
        if (auto it = j.find(k); it != j.end() && it->is_number()) out = it->get<std::decay_t<decltype(out)>>();
    };
    num("music_volume", m_musicVolume);
    num("effects_volume", m_effectsVolume);
    m_musicVolume = volume01(m_musicVolume);
    m_effectsVolume = volume01(m_effectsVolume);
    if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) m_fullscreen = it->get<bool>();
    num("window_width", m_windowWidth);
    num("window_height", m_windowHeight);
    m_windowWidth = std::max(m_windowWidth, kMinWindow);
    m_windowHeight = std::max(m_windowHeight, kMinWindow);
    if (auto it = j.find("quality"); it != j.end() && it->is_string()) {
        // The match is exact, capitals included; an unknown name leaves Auto.
        for (Quality q : {Quality::Auto, Quality::Low, Quality::Medium, Quality::High})
            if (qualityName(q) == it->get<std::string>()) m_quality = q;
    }
    if (auto it = j.find("language"); it != j.end() && it->is_string() && Strings::validLanguage(it->get<std::string>()))
        m_language = it->get<std::string>();
    if (auto b = j.find("bindings"); b != j.end() && b->is_object()) {
        for (int i = 0; i < kRideActionCount; ++i) {
            auto a = b->find(std::string(kActionNames[i]));
            if (a == b->end() || !a->is_object()) continue;
            // An empty string is accepted too, so an action the player left unbound stays unbound
            // after a restart instead of regaining its default.
            if (auto k = a->find("key"); k != a->end() && k->is_string()) m_bindings[i].key = k->get<std::string>();
            if (auto p = a->find("pad"); p != a->end() && p->is_string()) m_bindings[i].pad = p->get<std::string>();
        }
    }
}

bool UserSettings::save() const {
    if (m_path.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    j["music_volume"] = m_musicVolume;
    j["effects_volume"] = m_effectsVolume;
    j["fullscreen"] = m_fullscreen;
    j["window_width"] = m_windowWidth;
    j["window_height"] = m_windowHeight;
    j["quality"] = std::string(qualityName(m_quality));
    j["language"] = m_language;
    nlohmann::json b = nlohmann::json::object();
    for (int i = 0; i < kRideActionCount; ++i) b[std::string(kActionNames[i])] = {{"key", m_bindings[i].key}, {"pad", m_bindings[i].pad}};
    j["bindings"] = b;
    const std::string text = j.dump(2) + "\n";
    // A crash mid-write leaves the old file whole: the new one takes its name only once written.
    const std::string tmp = m_path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) {
        // Each call stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, a short write would skip fclose and leak the handle.
        ok = std::fflush(f) == 0 && ok;
        // The data is forced to disk before the rename, or a power cut could leave the final name
        // on an incomplete file.
        ok = ::fsync(fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, m_path, ec);
    if (!ok || ec) {
        // Reusing ec is harmless, as the failure is already decided.
        std::filesystem::remove(tmp, ec);
        logWarn("settings: cannot write " + m_path + "; they last until the game closes");
        return false;
    }
    return true;
}

// The result can be dropped: save() logs a failure itself, and the new value stays in memory.
void UserSettings::changed() { save(); }

void UserSettings::setMusicVolume(float v) {
    m_musicVolume = volume01(v);
    changed();
}

void UserSettings::setEffectsVolume(float v) {
    m_effectsVolume = volume01(v);
    changed();
}

void UserSettings::setFullscreen(bool on) {
    if (on == m_fullscreen) return;
    m_fullscreen = on;
    changed();
}

void UserSettings::setWindowSize(int w, int h) {
    // Raised to the minimum before comparing, so asking for 200x100 twice stores 320x320 and
    // writes the file at most once.
    w = std::max(w, kMinWindow);
    h = std::max(h, kMinWindow);
    if (w == m_windowWidth && h == m_windowHeight) return;
    m_windowWidth = w;
    m_windowHeight = h;
    changed();
}

void UserSettings::setQuality(Quality q) {
    m_quality = q;
    changed();
}

void UserSettings::setLanguage(const std::string& code) {
    if (!Strings::validLanguage(code) || code == m_language) return;
    m_language = code;
    changed();
}

void UserSettings::bindKey(RideAction a, const std::string& key) {
    // Clearing comes before assigning, since the loop also clears the action's own entry when it
    // already has this key. With the defaults, binding "w" to Brake leaves Throttle without a key
    // and "s" free; pad buttons are untouched.
    for (ActionBinding& b : m_bindings)
        if (b.key == key) b.key.clear();
    m_bindings[static_cast<size_t>(a)].key = key;
    applyBindings();
    changed();
}

void UserSettings::bindPad(RideAction a, const std::string& pad) {
    for (ActionBinding& b : m_bindings)
        if (b.pad == pad) b.pad.clear();
    m_bindings[static_cast<size_t>(a)].pad = pad;
    applyBindings();
    changed();
}

void UserSettings::resetBindings() {
    resetBindingsQuietly();
    applyBindings();
    changed();
}

void UserSettings::attachInput(Input* in) {
    // The input being left gets an empty list, so it stops following these bindings. Passing null
    // just detaches.
    if (m_input && m_input != in) m_input->setActionMaps({});
    m_input = in;
    applyBindings();
}

void UserSettings::applyBindings() const {
    if (!m_input) return;
    std::vector<Input::ActionMap> maps;
    maps.reserve(kRideActionCount);
    // Unbound actions are sent as well, with an empty name. By default Left goes out as "a",
    // "left", "a", "pad left"; with its key moved to "j" the third becomes "j" and the rest stay.
    for (int i = 0; i < kRideActionCount; ++i)
        maps.push_back({kGameNames[i].key, kGameNames[i].padName, m_bindings[i].key, m_bindings[i].pad});
    m_input->setActionMaps(std::move(maps));
}

}  // namespace engine
