/*
 * Keeps the screen size and two window requests in file-wide variables; the setters only store, so
 * the window code has to read the values back.
 */
#include "platform/core/screen.h"

namespace engine {
namespace {
int g_w = 1280, g_h = 720;
bool g_neverSleep = false, g_cursor = true;
}  // namespace
int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::set(int w, int h) {
    g_w = w;
    g_h = h;
}
void Screen::setNeverSleep(bool on) { g_neverSleep = on; }
bool Screen::neverSleep() { return g_neverSleep; }
void Screen::setCursorVisible(bool on) { g_cursor = on; }
bool Screen::cursorVisible() { return g_cursor; }
}  // namespace engine
