// The whole game without a mouse or a finger: first start, level 1 (the autopilot rides), the
// win panel, buying level 2 in the level select, level 2 with a pause and a continue, a setting
// changed and the game quit, once with the keyboard alone and once with a game pad alone. The
// script waits for each screen ("until"), so slower level loads shift it but do not break it,
// and the report lists every screen it saw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_game.h"

namespace {

using nlohmann::json;

// The controls of one device.
struct Device {
    std::string confirm, cancel, pause;
    bool stick = false;  // directions from the left stick instead of the arrow keys
};

class Flow {
public:
    explicit Flow(Device d) : m_dev(std::move(d)) {}

    void key(const std::string& k) {
        m_list.push_back({{"t", m_t}, {"key", k}, {"down", true}});
        m_list.push_back({{"t", m_t + 0.05}, {"key", k}, {"down", false}});
        m_t += 0.2;
    }
    void move(int dx, int dy) {
        if (m_dev.stick) {
            m_list.push_back({{"t", m_t}, {"stick", {dx, -dy}}});
            m_list.push_back({{"t", m_t + 0.05}, {"stick", {0, 0}}});
            m_t += 0.2;
            return;
        }
        key(dx < 0 ? "left" : dx > 0 ? "right" : dy < 0 ? "up" : "down");
    }
    void confirm() { key(m_dev.confirm); }
    void cancel() { key(m_dev.cancel); }
    void pause() { key(m_dev.pause); }
    void until(const std::string& name, bool shown = true) {
        m_list.push_back({{"t", m_t}, {"until", name}, {"shown", shown}});
        m_t += 0.3;
    }
    void wait(double s) { m_t += s; }
    std::string text() const { return m_list.dump(); }

private:
    Device m_dev;
    json m_list = json::array();
    double m_t = 0.5;
};

// The menu as laid out: PLAY at the bottom centre with GARAGE left of it (FREE COINS, right of
// it, is for touch players and not there for the keys), the level arrows either side of the level
// panel above it, SETTINGS over QUIT on the right.
std::string flowScript(const Device& d) {
    Flow f(d);
    f.until("Poziomy");  // the menu, first start
    f.confirm();         // PLAY has the focus
    f.until("PauseButton");
    f.until("WinPanel");
    f.move(1, 0);  // RESTART -> END, side by side
    f.move(1, 0);
    f.confirm();
    f.until("Poziomy");
    f.move(0, -1);  // PLAY -> "<"
    f.move(1, 0);   // "<" -> ">"
    f.confirm();    // level 2, locked
    f.until("Level2Buy");
    f.move(-1, 0);  // ">" -> BUY
    f.confirm();
    f.until("Level2Buy", false);
    f.confirm();  // the focus is back on PLAY
    f.until("PauseButton");
    f.wait(2);
    f.pause();
    f.until("PausePanel");
    f.cancel();  // back out: continue
    f.until("PausePanel", false);
    f.wait(1);
    f.pause();
    f.until("PausePanel");
    f.pause();  // the pause key again resumes too
    f.until("PausePanel", false);
    f.wait(1);
    f.pause();
    f.until("PausePanel");
    f.move(0, 1);  // CONTINUE -> RESTART -> END
    f.move(0, 1);
    f.confirm();
    f.until("Poziomy");
    f.move(1, 0);   // PLAY -> ">" (FREE COINS, a touch control, is not drawn without a touch)
    f.move(1, 0);   // -> QUIT
    f.move(0, -1);  // -> SETTINGS
    f.confirm();
    f.until("SettingsPopup");
    f.move(1, 0);  // the popup took the focus on music ON: -> OFF
    f.confirm();
    f.cancel();  // CLOSE
    f.until("SettingsPopup", false);
    f.move(1, 0);  // PLAY -> ">" -> QUIT
    f.move(1, 0);
    f.confirm();
    return f.text();
}

void playThrough(const std::string& file, const Device& d) {
    const std::string script = e2e::tempFile(file, flowScript(d));
    const e2e::Run run = e2e::runGame({"--autopilot", "--script", script, "--seconds", "1200"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& r = run.report;
    const std::vector<std::string> screens{"Poziomy",     "PauseButton", "WinPanel",   "Poziomy",       "Level2Buy",
                                           "!Level2Buy",  "PauseButton", "PausePanel", "!PausePanel",   "PausePanel",
                                           "!PausePanel", "PausePanel",  "Poziomy",    "SettingsPopup", "!SettingsPopup"};
    EXPECT_EQ(r["script_reached"].get<std::vector<std::string>>(), screens);
    EXPECT_EQ(r["scene"], "Menu") << "QUIT left the game in the menu";
    EXPECT_LT(r["game_seconds"].get<double>(), 1100.0) << "the game quit by itself";
    const json& s = r["store"];
    EXPECT_GT(s.value("Level2", 0), 0) << "level 2 bought";
    EXPECT_EQ(s.value("Muzyka", 0), 1) << "music switched off";
    ASSERT_GE(r["rides"].size(), 2u) << "level 1, then level 2";
    EXPECT_EQ(r["rides"][0]["scene"], "Kasmo rowerPoziom1");
    EXPECT_EQ(r["rides"][0]["result"], "won") << "level 1";
    EXPECT_EQ(r["rides"][1]["scene"], "Kasmo rowerPoziom2");
    EXPECT_GT(r["coinpoints"].get<int>(), r["coins"].get<int>()) << "the win paid, level 2 cost";
}

}  // namespace

TEST(KeyboardPadFlow, KeyboardAlonePlaysFromFirstStartToQuit) { playThrough("keys_flow.json", {"return", "escape", "p", false}); }

TEST(KeyboardPadFlow, PadAlonePlaysFromFirstStartToQuit) {
    playThrough("pad_flow.json", {"joystick button 0", "joystick button 1", "joystick button 7", true});
}
