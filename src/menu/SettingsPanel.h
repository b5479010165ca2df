#pragma once
// The settings popup's own controls beyond music and steering (those stay on MenuGlowne, in the
// progress store): music and effects volume, fullscreen, graphics quality, the controls page with
// its binding buttons and DEFAULTS. These live in the player's settings file beside the save.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Strings;
class Text;
}  // namespace engine

namespace game {

class SettingsPanel : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SettingsPanel>& b);

    static constexpr float kVolumeStep = 0.1f;

    engine::Ref<engine::Text> MusicVolumeText, EffectsVolumeText, FullscreenText, QualityText;  // optional
    engine::ObjRef GeneralPage, ControlsPage;                                                   // optional

    void onFrame() override;
    // The popup always opens on its first page.
    void onEnable() override { ShowGeneral(); }

    void MusicVolumeDown();
    void MusicVolumeUp();
    void EffectsVolumeDown();
    void EffectsVolumeUp();
    void FullscreenToggle();
    void QualityPrevious();
    void QualityNext();
    void DefaultBindings();
    void ShowControls();
    void ShowGeneral();

private:
    void stepQuality(int by);
};

// One button of the controls page: pressed, it waits for the next key (or pad button) and binds
// it to its action; Esc cancels. Its label shows the binding.
class BindingButton : public engine::Component {
public:
    static void describe(engine::TypeBuilder<BindingButton>& b);

    std::string action;               // "throttle", "brake", "left", "right", "boost", "reset", "pause"
    bool pad = false;                 // binds a pad button instead of a key
    engine::Ref<engine::Text> label;  // optional: else the Text of the object or a child

    void onFrame() override;
    void onDisable() override { m_waiting = false; }
    void Rebind();
    bool waiting() const { return m_waiting; }

private:
    bool m_waiting = false;
    long m_pressedFrame = -1;
};

// How a binding reads on its button: "W", "SPACE", "RT", "D-PAD LEFT", "-" when unbound. Keys
// and pad buttons read as printed on them; the rest is in the player's language.
std::string bindingLabel(const engine::Strings& strings, const std::string& name);

}  // namespace game
