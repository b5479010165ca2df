#pragma once
// The game's window with its GL context and input devices (keyboard, mouse, touch, game
// controllers, raw joysticks, accelerometer). SDL stays inside window.cpp; the UI reaches the
// SDL window and context through the opaque accessors and sees every raw event through
// addEventListener.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;
class Input;
class UserSettings;

struct WindowOptions {
    std::string title = "rowerek";
    int width = 1280, height = 720;
    bool hidden = false;  // an invisible window, only for drawing screenshots
    bool vsync = true;
    int frameCap = 120;  // frames per second when vsync is off or not honoured; 0: no cap
    bool fullscreen = false;
    // 0 when the 3D view is drawn into a target of its own (it brings its depth buffer), so the
    // window's would only hold memory.
    int depthBits = 24;
};

class Window {
public:
    // Opens the window and a GL 3.3 core context (falling back to GL ES 3.0); null on failure.
    static std::unique_ptr<Window> create(const WindowOptions& opt);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds this frame's device events into `input`; returns false once the window was closed.
    // The player's `settings`, when given, follow the window's size and fullscreen state.
    bool pollEvents(Input& input, UserSettings* settings = nullptr);
    void swap();
    // Sleeps off the rest of the frame when the frame cap applies; returns the frame time in
    // seconds since the previous call.
    float waitFrame();

    int drawableWidth() const;
    int drawableHeight() const;
    bool focused() const;
    bool focusChanged() const;  // focus was gained or lost during the last pollEvents
    bool gles() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    void setCursorVisible(bool on);

    // Opaque: SDL_Window* and SDL_GLContext, for the UI's backends.
    void* nativeWindow() const;
    void* glContext() const;

    // Every SDL_Event polled is passed to the listeners (as const SDL_Event*) before the game sees it.
    void addEventListener(std::function<void(const void* sdlEvent)> fn);
    void clearEventListeners();
    // The window an engine draws into (its frontend says which), or null: the UI's backends
    // draw into its context.
    static Window* of(Engine& e);
    static void setFor(Engine& e, Window* w);

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
