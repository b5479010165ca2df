#pragma once
// The size of an engine's screen (its window's drawable area, or 1280x720 when headless), and
// what the game asks of it. Each engine has its own (`Engine::screen()`).
namespace engine {

class Screen {
public:
    int width() const { return m_w; }
    int height() const { return m_h; }
    void set(int w, int h);
    // Keep the screen awake and hide the pointer (asked for by the game; the window obeys).
    void setNeverSleep(bool on) { m_neverSleep = on; }
    bool neverSleep() const { return m_neverSleep; }
    void setCursorVisible(bool on) { m_cursor = on; }
    bool cursorVisible() const { return m_cursor; }

private:
    int m_w = 1280, m_h = 720;
    bool m_neverSleep = false, m_cursor = true;
};

}  // namespace engine
