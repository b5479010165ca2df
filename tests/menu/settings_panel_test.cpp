// The settings popup's volumes, fullscreen, quality and the controls page, on the player's
// settings file.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "menu/SettingsPanel.h"
#include "platform/audio/audio_system.h"
#include "platform/core/registry.h"
#include "platform/store/user_settings.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace engine;

namespace {

// Drives a settings panel through the handler names a scene's buttons would use, then checks both
// the stored settings and the labels on screen. The scene ties the panel to its labels and pages
// by object name, so the names here and the strings in the tests must change together. Each test
// hands the engine its own UserSettings, which has to outlive the calls made on the panel. Labels
// are compared after a frame has run, while stored values can be read straight after a call.
const char* kScene = R"({"name":"S","objects":[
  {"name":"Panel","components":[{"type":"SettingsPanel","MusicVolumeText":"MusicLabel","EffectsVolumeText":"EffectsLabel",
     "QualityText":"QualityLabel","FullscreenText":"FullLabel","GeneralPage":"General","ControlsPage":"Controls"}]},
  {"name":"MusicLabel","components":[{"type":"Text"}]},{"name":"EffectsLabel","components":[{"type":"Text"}]},
  {"name":"QualityLabel","components":[{"type":"Text"}]},{"name":"FullLabel","components":[{"type":"Text"}]},
  {"name":"General"},
  {"name":"Controls","active":false,"children":[
    {"name":"ThrottleKey","components":[{"type":"BindingButton","action":"throttle"},{"type":"Text"},{"type":"UiRect"},
       {"type":"Button","keys":["return"],"onPress":[{"object":"ThrottleKey","component":"BindingButton","method":"Rebind"}]}]},
    {"name":"ThrottlePad","components":[{"type":"BindingButton","action":"throttle","pad":true},{"type":"Text"}]}]}]})";

// Finds the handler by name in the global registry and runs it on the object's component of that
// type, or on the last one if there are several. A failed ASSERT leaves only this helper, so the
// calling test carries on after it.
void call(testkit::Harness& h, const std::string& object, const std::string& type, const std::string& handler) {
    const auto* t = Registry::global().find(type);
    ASSERT_NE(t, nullptr);
    auto it = t->handlers.find(handler);
    ASSERT_NE(it, t->handlers.end()) << handler;
    Component* c = nullptr;
    for (const auto& comp : h.obj(object)->components())
        if (comp->typeName() == type) c = comp.get();
    ASSERT_NE(c, nullptr);
    it->second(*c);
}

std::string text(testkit::Harness& h, const std::string& n) { return h.comp<Text>(n)->text(); }

}  // namespace

TEST(SettingsPanel, VolumeButtonsMoveTheMusicAndEffectsGainsApart) {
    testkit::Harness h;
    UserSettings s;
    h.engine().setUserSettings(&s);
    AudioOptions o;
    o.device = false;
    auto audio = AudioSystem::install(h.engine(), o);
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    EXPECT_EQ(text(h, "MusicLabel"), "100%");
    // Each press moves the gain by a tenth: three from 1.0 give 0.7, shown as 70%.
    for (int i = 0; i < 3; ++i) call(h, "Panel", "SettingsPanel", "MusicVolumeDown");
    call(h, "Panel", "SettingsPanel", "EffectsVolumeDown");
    call(h, "Panel", "SettingsPanel", "EffectsVolumeUp");
    call(h, "Panel", "SettingsPanel", "EffectsVolumeUp");  // already at the top
    h.frame();
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f);
    EXPECT_EQ(text(h, "MusicLabel"), "70%");
    EXPECT_EQ(text(h, "EffectsLabel"), "100%");
    // Twelve steps down from 1.0 would pass zero and reach -0.2, so this shows the gain stopping
    // at 0 while the music stays at 0.7.
    for (int i = 0; i < 12; ++i) call(h, "Panel", "SettingsPanel", "EffectsVolumeDown");
    h.frame();
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
}

TEST(SettingsPanel, QualityCyclesAndFullscreenToggles) {
    testkit::Harness h;
    UserSettings s;
    h.engine().setUserSettings(&s);
    ASSERT_TRUE(h.load(kScene));
    h.frame();
    EXPECT_EQ(text(h, "QualityLabel"), "AUTO");
    call(h, "Panel", "SettingsPanel", "QualityNext");
    call(h, "Panel", "SettingsPanel", "FullscreenToggle");
    h.frame();
    EXPECT_EQ(s.quality(), Quality::Low);
    EXPECT_EQ(text(h, "QualityLabel"), "LOW");
    EXPECT_EQ(text(h, "FullLabel"), "ON");
    // From Low, one step back is Auto and the next wraps round to High, the other end of the
    // cycle.
    call(h, "Panel", "SettingsPanel", "QualityPrevious");
    call(h, "Panel", "SettingsPanel", "QualityPrevious");
    EXPECT_EQ(s.quality(), Quality::High);
}

TEST(SettingsPanel, ABindingButtonTakesTheNextKeyAndEscCancels) {
    testkit::Harness h;
    auto ui = UiSystem::install(h.engine());
    UserSettings s;
    h.engine().setUserSettings(&s);
    s.attachInput(&h.input());
    ASSERT_TRUE(h.load(kScene));
    // The Controls page starts inactive in the scene, so it has to be shown before its binding
    // labels are read.
    call(h, "Panel", "SettingsPanel", "ShowControls");
    EXPECT_FALSE(h.obj("General")->activeSelf());
    h.frame();
    EXPECT_EQ(text(h, "ThrottleKey"), "W");
    EXPECT_EQ(text(h, "ThrottlePad"), "RT");

    // The key that pressed the button (return) is not taken as the new one.
    h.input().setDeviceKey("return", true);
    h.frame();
    EXPECT_EQ(text(h, "ThrottleKey"), "...");
    // Return is let go while the button still waits, so the keys that follow are judged on their
    // own.
    h.input().setDeviceKey("return", false);
    h.input().setDeviceKey("joystick button 4", true);  // a pad button is not a key
    h.frame();
    h.input().setDeviceKey("i", true);
    h.frame();
    EXPECT_EQ(s.binding(RideAction::Throttle).key, "i");
    EXPECT_EQ(text(h, "ThrottleKey"), "I");
    h.input().setDeviceKey("i", false);

    // Rebind is called directly here because ThrottlePad has no Button to press. The frame after
    // it lets the wait begin before escape goes down.
    call(h, "ThrottlePad", "BindingButton", "Rebind");
    h.frame();
    h.input().setDeviceKey("escape", true);
    h.frame();
    // Escape ends the wait without being stored: the pad binding is still button 11, labelled RT.
    EXPECT_EQ(s.binding(RideAction::Throttle).pad, "joystick button 11");
    EXPECT_EQ(text(h, "ThrottlePad"), "RT");

    // The key was changed to i above, so getting w back shows that the defaults really replace a
    // stored binding.
    call(h, "Panel", "SettingsPanel", "DefaultBindings");
    h.frame();
    EXPECT_EQ(s.binding(RideAction::Throttle).key, "w");
    EXPECT_EQ(text(h, "ThrottleKey"), "W");
}
