#pragma once
// Replays timed input from a JSON list, so a ride or a menu flow can be reproduced exactly.
// Times are seconds of real (unscaled) frame time since the run started. Entries:
//   {"t": 1.0, "press": "ObjectName"} / {"t": 2.0, "release": "ObjectName"}   on-screen buttons
//   {"t": 1.0, "key": "l", "down": true}                                      keys, "joystick button N"
//   {"t": 1.0, "axis": "Horizontal", "value": 0.5}                            scripted axis value
//   {"t": 1.0, "tilt": [x, y, z]}                                              device acceleration
//   {"t": 1.0, "touch": 0, "pos": [x, y], "down": true}                       touches (pixels)
//   {"t": 1.0, "pointer": [x, y], "button": 0, "down": true}                  mouse
//   {"t": 1.0, "stick": [x, y]}                         game-pad left stick, -1..1, +y pushed up
//   {"t": 1.0, "until": "ObjectName"}                   holds the rest until the object is shown
//   {"t": 1.0, "until": "ObjectName", "shown": false}   ... or until it is hidden
// An "until" keeps the spacing of what follows: a level that loads a second later moves the
// rest of the script a second later, so a flow across scene loads replays the same way.
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class Input;

class InputScript {
public:
    static constexpr std::size_t kMaxBytes = 4u << 20;  // a script of hours of input is far smaller
    static constexpr int kMaxDepth = 16;
    static constexpr double kMaxTime = 86400;  // a day of replay
    static constexpr int kMaxId = 31;          // touch fingers and mouse buttons
    // Returns false with a message when the file cannot be used.
    bool loadFile(const std::string& path, std::string* error);
    bool loadText(const std::string& text, std::string* error);
    // Applies every entry due by time `t`. `press` is called for on-screen buttons by name.
    // `shown` answers "until" entries (is an object of that name shown now); without it they
    // pass at once.
    void apply(double t, Input& input, const std::function<bool(const std::string&, bool)>& press,
               const std::function<bool(const std::string&)>& shown = {});
    // The "until" entries met so far, in order ("!Name" for one that waited for a hide).
    const std::vector<std::string>& reached() const { return m_reached; }
    bool finished() const { return m_next >= m_events.size(); }
    double endTime() const { return m_events.empty() ? 0 : m_events.back().t; }

private:
    struct Event {
        double t = 0;
        enum Kind { Press, Release, Key, Axis, Tilt, Touch, Pointer, Stick, Until } kind = Key;
        std::string name;
        bool down = false;
        float value = 0;
        int id = 0;
        Vec3 v{0};
    };
    // Reads one entry into `ev`; what is wrong with it, or nothing.
    static std::string readEntry(const nlohmann::json& e, Event& ev);
    static std::string readLaterEntry(const nlohmann::json& e, bool down, Event& ev);
    std::vector<Event> m_events;
    size_t m_next = 0;
    double m_shift = 0;  // how much later than written the entries now come, from the waits
    std::vector<std::string> m_reached;
};

}  // namespace engine
