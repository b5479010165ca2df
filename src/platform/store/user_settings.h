#pragma once
// The player's own settings: volumes, the window, the graphics quality, the language and the
// ride's key and pad bindings. They live in a file of their own beside the save (settings.json), apart from the
// progress, so erasing the progress keeps them. Every change is written at once, atomically (a
// temporary file renamed over the old one); a missing or damaged file reads as the defaults.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Input;

// The ride's actions a player can bind to a key and to a pad button.
enum class RideAction { Throttle, Brake, Left, Right, Boost, Reset, Pause };
inline constexpr int kRideActionCount = 7;
// "throttle", "brake", "left", "right", "boost", "reset", "pause".
std::string_view rideActionName(RideAction a);

struct ActionBinding {
    std::string key;  // key position name ("w", "space"); empty: unbound
    std::string pad;  // "joystick button N", "pad left", "pad right"; empty: unbound
    bool operator==(const ActionBinding&) const = default;
};

// The graphics quality: the driver's automatic render scale, or a fixed one.
enum class Quality { Auto, Low, Medium, High };
std::string_view qualityName(Quality q);  // "AUTO", "LOW", "MEDIUM", "HIGH"
// The 3D view's render scale for that quality; 0 lets the renderer choose.
float qualityRenderScale(Quality q);

class UserSettings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr int kMinWindow = 320;

    // `path` empty: kept in memory only. Reads the file when it exists.
    explicit UserSettings(std::string path = "");
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    const std::string& path() const { return m_path; }
    // Writes the file now; false when it cannot be written (the settings stay in memory).
    bool save() const;

    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    bool fullscreen() const { return m_fullscreen; }
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }
    Quality quality() const { return m_quality; }
    // The language the texts are read in, a strings file's name ("en", "pl").
    const std::string& language() const { return m_language; }
    const ActionBinding& binding(RideAction a) const { return m_bindings[static_cast<size_t>(a)]; }
    static ActionBinding defaultBinding(RideAction a);

    void setMusicVolume(float v);    // clamped to 0..1
    void setEffectsVolume(float v);  // clamped to 0..1
    void setFullscreen(bool on);
    void setWindowSize(int w, int h);  // the windowed size; at least kMinWindow each way
    void setQuality(Quality q);
    void setLanguage(const std::string& code);  // ignored unless it is a language code
    // A key (or pad button) does one thing: binding it here takes it from any other action.
    void bindKey(RideAction a, const std::string& key);
    void bindPad(RideAction a, const std::string& pad);
    void resetBindings();

    // Puts the bindings into `in` now and after every change of them, until this goes or
    // another input is attached.
    void attachInput(Input* in);

private:
    void changed();
    void load();
    void resetBindingsQuietly();
    void applyBindings() const;

    std::string m_path;
    float m_musicVolume = 1, m_effectsVolume = 1;
    bool m_fullscreen = false;
    int m_windowWidth = 1280, m_windowHeight = 720;
    Quality m_quality = Quality::Auto;
    std::string m_language = "en";
    std::array<ActionBinding, kRideActionCount> m_bindings;
    Input* m_input = nullptr;
};

}  // namespace engine
