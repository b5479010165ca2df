/*
 * Drives the settings popup and the buttons that rebind ride controls, both working directly on
 * the engine's UserSettings. Button handlers only write a setting; the onFrame methods read the
 * settings back each frame and refresh the labels, so a change made elsewhere shows up too. A
 * BindingButton is armed by Rebind and takes its key in a later onFrame. Without user settings the
 * handlers that write them do nothing.
 */
#include "menu/SettingsPanel.h"
#include "platform/core/strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/store/user_settings.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// May be null, so each caller checks the result before using it.
engine::UserSettings* settings(engine::Engine& e) { return e.userSettings(); }

void show(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

// Rounds instead of truncating: 0.296 reads as 30%, not 29%.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

// Steps on a tenth grid, so ten presses down from any value reach silence exactly.
float stepped(float v, float by) { return std::clamp(std::round((v + by) * 10.0f) / 10.0f, 0.0f, 1.0f); }

// Finds the action whose engine name equals the given text. On no match it returns false and
// leaves out untouched, so the result must be checked first.
bool actionOf(const std::string& name, engine::RideAction& out) {
    for (int i = 0; i < engine::kRideActionCount; ++i)
        if (engine::rideActionName(static_cast<engine::RideAction>(i)) == name) {
            out = static_cast<engine::RideAction>(i);
            return true;
        }
    return false;
}

const std::string& qualityLabel(const engine::Strings& strings, engine::Quality q) {
    switch (q) {
        case engine::Quality::Low: return strings.text("settings.quality.low");
        case engine::Quality::Medium: return strings.text("settings.quality.medium");
        case engine::Quality::High: return strings.text("settings.quality.high");
        // Takes Auto and also any value without a case of its own.
        default: return strings.text("settings.quality.auto");
    }
}

// Tells pad input from keyboard input by prefix alone; the trailing spaces belong to the prefixes.
bool isPadName(const std::string& n) { return n.starts_with("joystick button ") || n.starts_with("pad "); }

}  // namespace

std::string bindingLabel(const engine::Strings& strings, const std::string& name) {
    if (name.empty()) return "-";
    static const char* const kPad[] = {"A", "B", "X", "Y", "LB", "RB", "BACK", "START", "LS", "RS", "LT", "RT"};
    if (name.starts_with("joystick button ")) {
        // 16 is the length of "joystick button ", so the number starts there: "joystick button 7"
        // gives 7 and reads START. Numbers outside the table get the translated generic label.
        const int n = std::atoi(name.c_str() + 16);
        if (n >= 0 && n < 12) return kPad[n];
        return strings.format("settings.pad_button", {{"n", std::to_string(n)}});
    }
    if (name == "pad left") return strings.text("settings.dpad_left");
    if (name == "pad right") return strings.text("settings.dpad_right");
    if (name == "pad up") return strings.text("settings.dpad_up");
    if (name == "pad down") return strings.text("settings.dpad_down");
    // Directions were answered above, so this handles keys and the remaining pad names; substr(4)
    // drops "pad " before the new prefix goes on.
    std::string up = name.starts_with("pad ") ? "D-PAD " + name.substr(4) : name;
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return up;
}

void SettingsPanel::onFrame() {
    const engine::UserSettings* s = settings(engine());
    if (!s) return;
    show(MusicVolumeText, percent(s->musicVolume()));
    show(EffectsVolumeText, percent(s->effectsVolume()));
    show(FullscreenText, strings().text(s->fullscreen() ? "common.on" : "common.off"));
    show(QualityText, qualityLabel(strings(), s->quality()));
}

void SettingsPanel::MusicVolumeDown() {
    // The result lands on the tenth grid, not exactly one step away: 0.73 down becomes 0.63 and
    // rounds to 0.6. At 0 and 1 the clamp makes further presses harmless.
    if (auto* s = settings(engine())) s->setMusicVolume(stepped(s->musicVolume(), -kVolumeStep));
}
void SettingsPanel::MusicVolumeUp() {
    if (auto* s = settings(engine())) s->setMusicVolume(stepped(s->musicVolume(), kVolumeStep));
}
void SettingsPanel::EffectsVolumeDown() {
    if (auto* s = settings(engine())) s->setEffectsVolume(stepped(s->effectsVolume(), -kVolumeStep));
}
void SettingsPanel::EffectsVolumeUp() {
    if (auto* s = settings(engine())) s->setEffectsVolume(stepped(s->effectsVolume(), kVolumeStep));
}
void SettingsPanel::FullscreenToggle() {
    if (auto* s = settings(engine())) s->setFullscreen(!s->fullscreen());
}

void SettingsPanel::stepQuality(int by) {
    auto* s = settings(engine());
    if (!s) return;
    // Wraps around in both directions. Adding 4 keeps the left side of % from going negative: 0
    // with -1 gives 3, and 3 with 1 gives 0. This relies on four quality values numbered 0 to 3.
    const int q = (static_cast<int>(s->quality()) + by + 4) % 4;
    s->setQuality(static_cast<engine::Quality>(q));
}
void SettingsPanel::QualityPrevious() { stepQuality(-1); }
void SettingsPanel::QualityNext() { stepQuality(1); }

void SettingsPanel::DefaultBindings() {
    if (auto* s = settings(engine())) s->resetBindings();
}

// The two page methods mirror each other, so at most one page is left active by them; either
// reference may be unset.
void SettingsPanel::ShowControls() {
    if (GeneralPage) GeneralPage->setActive(false);
    if (ControlsPage) ControlsPage->setActive(true);
}
void SettingsPanel::ShowGeneral() {
    if (ControlsPage) ControlsPage->setActive(false);
    if (GeneralPage) GeneralPage->setActive(true);
}

// Only arms the button; onFrame does the binding. Pressing again while it waits just moves the
// frame mark forward.
void BindingButton::Rebind() {
    m_waiting = true;
    // The key or click that pressed this button is not the one to bind.
    m_pressedFrame = engine().time().frameCount;
}

void BindingButton::onFrame() {
    // The assigned label wins, then a Text on this object, then one on a child. With none of them,
    // binding still works and only the display is skipped.
    engine::Text* t = label ? label.get() : object().getComponent<engine::Text>();
    if (!t) t = object().getComponentInChildren<engine::Text>();
    engine::UserSettings* s = settings(engine());
    engine::RideAction a{};
    // An action name the engine doesn't know ends the wait and leaves the label text alone.
    if (!s || !actionOf(action, a)) {
        m_waiting = false;
        return;
    }
    if (m_waiting && engine().time().frameCount > m_pressedFrame) {
        const std::string& k = input().lastDeviceKeyDown();
        // Checked before the device test, so Esc cancels on pad buttons too and can't itself be
        // bound here.
        if (k == "escape") {
            m_waiting = false;
        } else if (!k.empty() && isPadName(k) == pad && k != "f11" && k != "f12") {
            // Input from the other device, F11 and F12 don't get this far; they are ignored and
            // the button goes on waiting.
            if (pad) s->bindPad(a, k);
            else s->bindKey(a, k);
            m_waiting = false;
        }
    }
    // Comes after the binding step, so the label leaves its waiting text in the same frame the
    // wait ends.
    if (t) t->setText(m_waiting ? strings().text("common.wait") : bindingLabel(strings(), pad ? s->binding(a).pad : s->binding(a).key));
}

void SettingsPanel::describe(engine::TypeBuilder<SettingsPanel>& b) {
    using P = SettingsPanel;
    b.field("MusicVolumeText", &P::MusicVolumeText)
        .field("EffectsVolumeText", &P::EffectsVolumeText)
        .field("FullscreenText", &P::FullscreenText)
        .field("QualityText", &P::QualityText)
        .field("GeneralPage", &P::GeneralPage)
        .field("ControlsPage", &P::ControlsPage);
    // The handlers share one signature, which lets a single loop register them; a new button
    // method needs a row here.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (P::*)()>>{
             {"MusicVolumeDown", &P::MusicVolumeDown},
             {"MusicVolumeUp", &P::MusicVolumeUp},
             {"EffectsVolumeDown", &P::EffectsVolumeDown},
             {"EffectsVolumeUp", &P::EffectsVolumeUp},
             {"FullscreenToggle", &P::FullscreenToggle},
             {"QualityPrevious", &P::QualityPrevious},
             {"QualityNext", &P::QualityNext},
             {"DefaultBindings", &P::DefaultBindings},
             {"ShowControls", &P::ShowControls},
             {"ShowGeneral", &P::ShowGeneral},
         })
        b.handler(name, fn);
}

void BindingButton::describe(engine::TypeBuilder<BindingButton>& b) {
    b.field("action", &BindingButton::action)
        .field("pad", &BindingButton::pad)
        .field("label", &BindingButton::label)
        .handler("Rebind", &BindingButton::Rebind);
}

}  // namespace game
