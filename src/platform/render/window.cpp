#include "platform/render/window.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/input/key_positions.h"
#include "platform/render/app_icon.h"
#include "platform/store/user_settings.h"

namespace engine {

namespace {

// The window of each engine that has one.
struct EngineWindow {
    Window* window = nullptr;
};

// Game-pad buttons as raw joystick button numbers, in the usual pad layout: A 0, B 1, X 2,
// Y 3, shoulders 4 and 5, back 6, start 7, stick clicks 8 and 9.
int padButtonNumber(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return 6;
        case SDL_CONTROLLER_BUTTON_START: return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
        default: return -1;
    }
}

std::string joyButton(int n) { return "joystick button " + std::to_string(n); }

float stick(Sint16 v) {
    // Sint16 reaches -32768, which would come out slightly below -1 without the clamp.
    const float f = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    // A dead zone keeps a worn stick from steering on its own.
    constexpr float dead = 0.15f;
    if (std::abs(f) < dead) return 0;
    // Rescales what is left so that steering starts from 0 at the rim of the dead zone rather than
    // jumping to 0.15. A deflection of 0.575 gives 0.5, and full travel still gives 1.
    return (f - std::copysign(dead, f)) / (1 - dead);
}

}  // namespace

struct Window::Impl {
    std::vector<std::function<void(const void*)>> listeners;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool focused = true;
    bool touchChecked = false;
    bool focusChanged = false;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = false;
    int frameCap = 0;
    int w = 0, h = 0;    // drawable pixels
    int ww = 0, wh = 0;  // window coordinates (for mouse scaling)
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    std::map<SDL_JoystickID, SDL_Joystick*> joysticks;
    std::map<SDL_FingerID, int> fingers;
    SDL_Sensor* accel = nullptr;
    float padAxis = 0, joyAxis = 0;
    bool padTrigger[2] = {false, false};
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    bool sdlStarted = false;
#if defined(__EMSCRIPTEN__)
    // SDL has no motion sensor in a browser; the page's devicemotion events stand in for it.
    bool motionFresh = false;
    Vec3 motion{0};
    static EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void* self) {
        // Emscripten 3.1.6 never fills in `supportedFields`, so the values tell: a missing one
        // arrives as NaN, a browser without a sensor sends nulls (zeros), and a real device
        // always feels gravity along some axis.
        const double gx = e->accelerationIncludingGravityX, gy = e->accelerationIncludingGravityY, gz = e->accelerationIncludingGravityZ;
        if (!std::isfinite(gx) || !std::isfinite(gy) || !std::isfinite(gz) || gx * gx + gy * gy + gz * gz < 1.0) return EM_FALSE;
        auto& d = *static_cast<Impl*>(self);
        // The event's axes are the device's own; the steering wants the screen's, which a phone
        // held sideways has turned by the screen's angle.
        EmscriptenOrientationChangeEvent o{};
        double turn = 0;
        if (emscripten_get_orientation_status(&o) == EMSCRIPTEN_RESULT_SUCCESS) turn = o.orientationAngle * 3.14159265358979 / 180.0;
        const double x = e->accelerationIncludingGravityX, y = e->accelerationIncludingGravityY, z = e->accelerationIncludingGravityZ;
        const double sx = x * std::cos(turn) - y * std::sin(turn), sy = x * std::sin(turn) + y * std::cos(turn);
        // As SDL's sensor: m/s² with +Z toward the user at rest; the game wants g, -Z at rest face up.
        const double k = -1.0 / SDL_STANDARD_GRAVITY;
        d.motion = Vec3(static_cast<float>(sx * k), static_cast<float>(sy * k), static_cast<float>(z * k));
        d.motionFresh = true;
        return EM_FALSE;
    }
#endif

    void updateSize() {
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
    }
    Vec2 toPixels(int x, int y) const {
        const float sx = ww > 0 ? static_cast<float>(w) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(h) / wh : 1.0f;
        return Vec2(x * sx, y * sy);
    }
    int fingerSlot(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        int slot = 0;
        for (;; ++slot) {
            bool used = false;
            for (auto& [f, s] : fingers) used |= s == slot;
            if (!used) break;
        }
        fingers[id] = slot;
        return slot;
    }
    void openDevice(int index) {
        if (SDL_IsGameController(index)) {
            if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
                pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                logInfo(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
            }
        } else if (SDL_Joystick* j = SDL_JoystickOpen(index)) {
            joysticks[SDL_JoystickInstanceID(j)] = j;
            logInfo(std::string("joystick: ") + (SDL_JoystickName(j) ? SDL_JoystickName(j) : "?"));
        }
    }
    void closeDevice(SDL_JoystickID id) {
        if (auto it = pads.find(id); it != pads.end()) {
            SDL_GameControllerClose(it->second);
            pads.erase(it);
        }
        if (auto it = joysticks.find(id); it != joysticks.end()) {
            SDL_JoystickClose(it->second);
            joysticks.erase(it);
        }
    }

    // One SDL event handed on to the game's input (quitting and F11 are the window's own).
    void deliver(const SDL_Event& e, Input& input, UserSettings* settings) {
        switch (e.type) {
            case SDL_WINDOWEVENT: onWindowEvent(e.window, input, settings); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const std::string name = keyPositionName(e.key.keysym.scancode);
                if (!name.empty()) input.setDeviceKey(name, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_MOUSEMOTION: input.setMousePosition(toPixels(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: onMouseButton(e.button, input); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: onFinger(e.tfinger, e.type != SDL_FINGERUP, input); break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_JOYDEVICEADDED: {
                const int index = e.type == SDL_CONTROLLERDEVICEADDED ? e.cdevice.which : e.jdevice.which;
                const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
                if (!pads.count(id) && !joysticks.count(id)) openDevice(index);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_JOYDEVICEREMOVED: closeDevice(e.type == SDL_CONTROLLERDEVICEREMOVED ? e.cdevice.which : e.jdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: onPadButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN, input); break;
            case SDL_CONTROLLERAXISMOTION: onPadAxis(e.caxis, input); break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                // Pads report through the controller events above; raw buttons are for cabinets.
                if (joysticks.count(e.jbutton.which)) input.setDeviceKey(joyButton(e.jbutton.button), e.type == SDL_JOYBUTTONDOWN);
                break;
            case SDL_JOYAXISMOTION:
                if (joysticks.count(e.jaxis.which) && e.jaxis.axis == 0) {
                    joyAxis = stick(e.jaxis.value);
                    input.setAxis("Horizontal", std::clamp(padAxis + joyAxis, -1.0f, 1.0f));
                }
                break;
            case SDL_SENSORUPDATE:
                if (accel && e.sensor.which == SDL_SensorGetInstanceID(accel)) {
                    // SDL gives m/s² with +Z toward the user at rest; the game wants g, -Z at rest face up.
                    const float k = -1.0f / SDL_STANDARD_GRAVITY;
                    input.setAcceleration(Vec3(e.sensor.data[0] * k, e.sensor.data[1] * k, e.sensor.data[2] * k), true);
                }
                break;
            default: break;
        }
    }

    void onWindowEvent(const SDL_WindowEvent& e, Input& input, UserSettings* settings) {
        if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.event == SDL_WINDOWEVENT_RESIZED) {
            updateSize();
            // The player's windowed size is kept for the next run.
            if (e.event == SDL_WINDOWEVENT_RESIZED && !fullscreen && !hidden)
                if (UserSettings* s = settings) s->setWindowSize(ww, wh);
        } else if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            if (focused) focusChanged = true;
            focused = false;
            input.releaseAll();
        } else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            if (!focused) focusChanged = true;
            focused = true;
        }
    }

    void onMouseButton(const SDL_MouseButtonEvent& e, Input& input) const {
        input.setMousePosition(toPixels(e.x, e.y));
        const int b = e.button == SDL_BUTTON_LEFT ? 0 : e.button == SDL_BUTTON_RIGHT ? 1 : e.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) input.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
    }

    void onFinger(const SDL_TouchFingerEvent& e, bool down, Input& input) {
        const int slot = fingerSlot(e.fingerId, down);
        if (slot < 0) return;
        input.setTouch(slot, Vec2(e.x * w, e.y * h), down);
        if (!down) fingers.erase(e.fingerId);
    }

    static void onPadButton(const SDL_ControllerButtonEvent& e, bool down, Input& input) {
        const int n = padButtonNumber(e.button);
        if (n >= 0) input.setDeviceKey(joyButton(n), down);
        // The d-pad steers like the arrow keys (its left and right can be bound elsewhere).
        if (e.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) input.setDeviceKey("pad left", down);
        if (e.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) input.setDeviceKey("pad right", down);
        if (e.button == SDL_CONTROLLER_BUTTON_DPAD_UP) input.setKey("up", down);
        if (e.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) input.setKey("down", down);
    }

    void onPadAxis(const SDL_ControllerAxisEvent& e, Input& input) {
        if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            padAxis = stick(e.value);
            input.setAxis("Horizontal", std::clamp(padAxis + joyAxis, -1.0f, 1.0f));
        } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // Up is negative on the pad, positive on the game's axis (as W is); menus move with it.
            input.setAxis("Vertical", -stick(e.value));
        } else if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            // Triggers press buttons 10 (left) and 11 (right) past half travel.
            const int which = e.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
            const bool down = e.value > 16384;
            if (down != padTrigger[which]) {
                padTrigger[which] = down;
                input.setDeviceKey(joyButton(10 + which), down);
            }
        }
    }
};

Window::Window() : m(std::make_unique<Impl>()) {}

std::unique_ptr<Window> Window::create(const WindowOptions& opt) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Several fingers arrive as touches; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError(std::string("no window: ") + SDL_GetError());
        return nullptr;
    }
    // Devices are optional: a machine without them still plays with the keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_SENSOR);

    std::unique_ptr<Window> w(new Window());
    Impl& d = *w->m;
    d.sdlStarted = true;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
    for (const Attempt& a : attempts) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, std::max(opt.depthBits, 0));
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        d.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(opt.width, 64),
                                    std::max(opt.height, 64), flags);
        if (!d.window) continue;
        d.context = SDL_GL_CreateContext(d.window);
        if (d.context) {
            d.gles = a.gles;
            break;
        }
        SDL_DestroyWindow(d.window);
        d.window = nullptr;
    }
    if (!d.window || !d.context) {
        logError(std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(d.window, d.context);
    // The title bar and the task bar show the game's icon rather than the system's blank one.
    TextureImage icon = paintAppIcon(64);
    if (SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(d.window, s);
        SDL_FreeSurface(s);
    }
    d.vsync = opt.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!opt.vsync) SDL_GL_SetSwapInterval(0);
    d.frameCap = opt.frameCap;
    d.fullscreen = opt.fullscreen;
    d.hidden = opt.hidden;
    d.updateSize();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) d.openDevice(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            d.accel = SDL_SensorOpen(i);
            if (d.accel) break;
        }
#if defined(__EMSCRIPTEN__)
    emscripten_set_devicemotion_callback(&d, EM_FALSE, &Impl::onMotion);
#endif
    d.focused = !opt.hidden;
    if (opt.hidden) d.focused = true;  // an invisible drawing window never pauses the game
    return w;
}

Window::~Window() {
#if defined(__EMSCRIPTEN__)
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
#endif
    for (auto& [id, c] : m->pads) SDL_GameControllerClose(c);
    for (auto& [id, j] : m->joysticks) SDL_JoystickClose(j);
    if (m->accel) SDL_SensorClose(m->accel);
    if (m->context) SDL_GL_DeleteContext(m->context);
    if (m->window) SDL_DestroyWindow(m->window);
    if (m->sdlStarted) SDL_Quit();
}

void Window::addEventListener(std::function<void(const void*)> fn) { m->listeners.push_back(std::move(fn)); }
void Window::clearEventListeners() { m->listeners.clear(); }
Window* Window::of(Engine& e) {
    const EngineWindow* s = e.findService<EngineWindow>();
    return s ? s->window : nullptr;
}
void Window::setFor(Engine& e, Window* w) { e.service<EngineWindow>().window = w; }

bool Window::pollEvents(Input& input, UserSettings* settings) {
    Impl& d = *m;
    d.focusChanged = false;
    // A phone or a tablet rides by touch from the first frame on.
    if (!d.touchChecked) {
        d.touchChecked = true;
        if (SDL_GetNumTouchDevices() > 0) input.setTouchDevice();
    }
    // A fullscreen choice made in the settings reaches the window here.
    if (UserSettings* s = settings; s && !d.hidden && s->fullscreen() != d.fullscreen) setFullscreen(s->fullscreen());
    bool open = true;
#if defined(__EMSCRIPTEN__)
    if (d.motionFresh) {
        d.motionFresh = false;
        input.setAcceleration(d.motion, true);
    }
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        for (auto& l : d.listeners) l(&e);
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) open = false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            setFullscreen(!d.fullscreen);
            if (UserSettings* s = settings) s->setFullscreen(d.fullscreen);
        }
        d.deliver(e, input, settings);
    }
    return open;
}

void Window::swap() { SDL_GL_SwapWindow(m->window); }

// Sleeps if a cap applies, then returns the seconds since the previous call. The first call
// measures from the creation of the window.
float Window::waitFrame() {
    using clock = std::chrono::steady_clock;
    Impl& d = *m;
    // Unfocused or without vsync, a frame cap keeps the game from spinning a core.
#if !defined(__EMSCRIPTEN__)  // the browser paces the frames itself
    const int cap = (!d.focused) ? 30 : d.frameCap;
    // A focused window with vsync is paced by swap() and does not sleep here. An unfocused one is
    // held to 30 frames even with vsync or no cap set, and a cap of 0 lets a focused window run
    // freely.
    if (cap > 0 && (!d.vsync || !d.focused)) {
        // The target counts from the end of the previous wait, so time spent on the frame is
        // deducted: with a cap of 60 and 10 ms of work, about 6.7 ms are slept. A frame that is
        // already late does not sleep.
        const auto target = d.last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / cap));
        const auto now = clock::now();
        if (now < target) std::this_thread::sleep_for(target - now);
    }
#endif
    // Read after the sleep, so the step includes it.
    const auto now = clock::now();
    const float dt = std::chrono::duration<float>(now - d.last).count();
    d.last = now;
    // A long stall, such as a debugger stop or a suspended machine, counts as one second at most
    // and does not make the game leap ahead.
    return std::clamp(dt, 0.0f, 1.0f);
}

// Sizes are in drawable pixels as of the last updateSize(), not window coordinates.
int Window::drawableWidth() const { return m->w; }
int Window::drawableHeight() const { return m->h; }
bool Window::focused() const { return m->focused; }
bool Window::focusChanged() const { return m->focusChanged; }
bool Window::gles() const { return m->gles; }
bool Window::fullscreen() const { return m->fullscreen; }
// This and glContext() hand out handles that the window still owns; callers must not destroy them.
void* Window::nativeWindow() const { return m->window; }
void* Window::glContext() const { return m->context; }

void Window::setFullscreen(bool on) {
    // The flag follows only when SDL agrees. After a failure it still differs from the player's
    // setting, so the next pollEvents() tries again. The desktop variant keeps the display's
    // resolution.
    if (SDL_SetWindowFullscreen(m->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m->fullscreen = on;
    // Reads the size at once, so drawing that comes before the resize event already uses the new
    // dimensions.
    m->updateSize();
}

void Window::setCursorVisible(bool on) { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace engine
