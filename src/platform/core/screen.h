#pragma once
// The size of the screen (the window's drawable area, or 1280x720 when headless).
namespace engine {

struct Screen {
    static int width();
    static int height();
    static void set(int w, int h);
    // Keep the screen awake and hide the pointer (asked for by the game; the window obeys).
    static void setNeverSleep(bool on);
    static bool neverSleep();
    static void setCursorVisible(bool on);
    static bool cursorVisible();
};

}  // namespace engine
