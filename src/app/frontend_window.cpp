// The frontend of a run with a window (or, for --headless --screenshot, an invisible one): real
// frame times, devices, the 3D renderer and the UI drawn on its GL context.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/frontend.h"
#include "app/frontend_headless.h"
#include "app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshots.h"
#include "platform/render/window.h"
#include "platform/store/user_settings.h"
#include "platform/ui/ui_system.h"

namespace app {

namespace {

class WindowFrontend : public Frontend {
public:
    WindowFrontend(engine::Engine& e, bool drawOnly) : m_engine(e), m_drawOnly(drawOnly) {}

    bool start(const RunOptions& opt) {
        // The label fonts are rasterised while the window and its GL context come up.
        engine::UiSystem::prepareGraphics(opt.dataDir);
        m_wantShot = !opt.screenshot.empty();
        engine::WindowOptions wo;
        wo.width = opt.width;
        wo.height = opt.height;
        wo.hidden = m_drawOnly;
        wo.vsync = !m_drawOnly && !opt.noFrameCap;
        if (opt.noFrameCap) wo.frameCap = 0;
        engine::RendererOptions ro;
        // On a software renderer the 3D view is drawn at a reduced resolution unless told otherwise.
        ro.renderScale = opt.renderScale;
        if (const char* s = std::getenv("ROWEREK_RENDER_SCALE"); s && ro.renderScale <= 0)
            ro.renderScale = static_cast<float>(std::atof(s));
        // A window the player sees opens as they left it, at the quality they chose; a scale
        // from the command line wins over the chosen quality.
        m_fixedScale = ro.renderScale > 0;
        if (engine::UserSettings* us = m_engine.userSettings(); us && !m_drawOnly) {
            if (!opt.sizeGiven) {
                wo.width = us->windowWidth();
                wo.height = us->windowHeight();
                wo.fullscreen = us->fullscreen();
            }
            m_quality = us->quality();
            if (!m_fixedScale) ro.renderScale = engine::qualityRenderScale(m_quality);
        }
        // Unless asked for full resolution the view gets its own target with depth; the renderer
        // copes with a window without one on any driver.
        if (ro.renderScale < 0.999f) wo.depthBits = 0;
        m_window = engine::Window::create(wo);
        if (!m_window) return false;
        engine::Window::setFor(m_engine, m_window.get());
        followWindowSize();
        ro.gles = m_window->gles();
        m_renderer = std::make_unique<engine::Renderer>(m_engine, ro);
        if (!m_renderer->init()) return false;
        // The UI draws over the 3D frame, so it has to come after the renderer in the loop.
        m_engine.addSystem(m_renderer.get());
        attachUi();
        // Before the sound device and the first scene take their memory.
        warmUp(opt);
        return true;
    }

    // The GL driver builds a shader for each state it is drawn with, the first time, and on a
    // software renderer that costs a compiler's worth of memory at that moment. An unseen frame
    // of a small scene drawn with the states of every scene builds them before any level takes
    // its memory; the compiler's pages and heap are handed back before the first scene loads.
    void warmUp(const RunOptions& opt) {
        const std::string path = opt.dataDir + "/scenes/warmup.json";
        if (m_drawOnly || !std::filesystem::exists(path)) return;
        if (!m_engine.scenes().loadNow(path, -1)) return;
        attachUi();
        // Shaders are built on this thread as the draws are made; the drawing threads may still
        // be filling the unseen frame, which needs no compiler.
        m_engine.frame(0);
        engine::Renderer::releaseCompilerCode();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }

    void sceneStarted() override {
        attachUi();
#if defined(__GLIBC__)
        // Loading leaves megabytes of freed builder and parser memory that glibc keeps mapped.
        malloc_trim(0);
#endif
        // And the loaders' code, which the scene's first frames, where its memory peaks, do not run.
        engine::Renderer::releaseCompilerCode();
    }

    float beginFrame() override {
        // A headless screenshot run keeps the fixed frame time, so it repeats exactly.
        const float dt = m_drawOnly ? 1.0f / 60.0f : m_window->waitFrame();
        m_open = m_window->pollEvents(m_engine.input(), m_engine.userSettings());
        followWindowSize();
        if (m_window->focusChanged() && !m_drawOnly) focusChanged(m_window->focused());
        if (engine::UserSettings* us = m_engine.userSettings(); us && !m_drawOnly && us->quality() != m_quality) {
            m_quality = us->quality();
            if (!m_fixedScale) m_renderer->setRenderScale(engine::qualityRenderScale(m_quality));
        }
        if (m_cursorVisible != m_engine.screen().cursorVisible()) {
            m_cursorVisible = m_engine.screen().cursorVisible();
            m_window->setCursorVisible(m_cursorVisible);
        }
        return dt;
    }

    void endFrame(bool lastFrame) override {
        // F12 keeps the frame just drawn, before the swap takes it away. The frame has cleared
        // the key's edge by now, so the press is seen on the held state.
        const bool f12 = m_engine.input().key("f12");
        const bool shot = f12 && !m_f12Held;
        m_f12Held = f12;
        if (shot) {
            const engine::UserSettings* us = m_engine.userSettings();
            const std::string fallback = us && !us->path().empty() ? std::filesystem::path(us->path()).parent_path().string() : ".";
            engine::saveScreenshot(*m_renderer, fallback);
        }
        // The run's last frame is kept as drawn: the frame may have switched scenes at its end,
        // and drawing the new scene before its first frame would show it unstarted (every
        // vehicle of the level stacked at the start, the clock at its placeholder).
        if (lastFrame && m_wantShot && !m_renderer->readPixels(m_shotW, m_shotH, m_shot)) m_shot.clear();
        if (!m_drawOnly) m_window->swap();
    }

    bool closeRequested() const override { return !m_open; }
    bool pressButton(const std::string& name, bool down) override { return pressObjectButton(m_engine, name, down); }

    bool screenshot(const std::string& path) override {
        int w = m_shotW, h = m_shotH;
        std::vector<std::uint8_t> px = std::move(m_shot);
        // A run closed from outside kept no frame; the back buffer is gone after the swap, so
        // its state is drawn once more.
        if (px.empty()) {
            for (engine::System* s : m_engine.systems()) s->render();
            if (!m_renderer->readPixels(w, h, px)) px.clear();
        }
        if (px.empty() || !engine::writePng(path, w, h, px)) {
            engine::logError("cannot write the screenshot " + path);
            return false;
        }
        return true;
    }

    void shutdown() override {
        if (m_ui) m_ui->shutdownGraphics();
        m_ui = nullptr;
        if (m_renderer) m_engine.removeSystem(m_renderer.get());
        m_renderer.reset();
        if (m_window) {
            m_window->clearEventListeners();
            engine::Window::setFor(m_engine, nullptr);
        }
        m_window.reset();
    }

    ~WindowFrontend() override { shutdown(); }

private:
    // The engine's screen is the window's drawable area.
    void followWindowSize() { m_engine.screen().set(std::max(m_window->drawableWidth(), 1), std::max(m_window->drawableHeight(), 1)); }

    void attachUi() {
        engine::UiSystem* ui = engine::UiSystem::of(m_engine);
        if (!ui || ui == m_ui) return;
        const auto& sys = m_engine.systems();
        const auto r = std::find(sys.begin(), sys.end(), m_renderer.get());
        const auto u = std::find(sys.begin(), sys.end(), static_cast<engine::System*>(ui));
        if (u < r) {
            m_engine.removeSystem(ui);
            m_engine.addSystem(ui);
        }
        if (ui->initGraphics(m_window->nativeWindow(), m_window->glContext())) m_ui = ui;
        else engine::logWarn("the UI cannot draw on this GL context");
    }

    // The game is paused while the window is in the background. Only a pause we made is undone,
    // so a game that froze itself (pause panel, won level) stays frozen.
    void focusChanged(bool focused) {
        auto& t = m_engine.time();
        if (!focused) {
            if (m_pausedByFocus) return;
            m_savedScale = t.timeScale;
            t.timeScale = 0;
            m_pausedByFocus = true;
        } else if (m_pausedByFocus) {
            if (t.timeScale == 0) t.timeScale = m_savedScale;
            m_pausedByFocus = false;
        }
    }

    engine::Engine& m_engine;
    bool m_drawOnly;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<engine::Renderer> m_renderer;
    engine::UiSystem* m_ui = nullptr;
    bool m_open = true;
    bool m_cursorVisible = true;
    bool m_pausedByFocus = false;
    float m_savedScale = 1;
    bool m_fixedScale = false;
    bool m_f12Held = false;
    bool m_wantShot = false;  // --screenshot: the last frame drawn is kept for it
    int m_shotW = 0, m_shotH = 0;
    std::vector<std::uint8_t> m_shot;
    engine::Quality m_quality = engine::Quality::Auto;
};

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend(engine::Engine& e, const RunOptions& opt) {
    auto f = std::make_unique<WindowFrontend>(e, opt.headless);
    if (!f->start(opt)) return nullptr;
    return f;
}

}  // namespace app
