#pragma once
// One invisible GL window shared by the rendering tests. Without a display SDL draws offscreen
// through EGL; where no GL context can be made at all the tests skip and say why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/core/screen.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace rendertest {

inline engine::Window* sharedWindow() {
    // Never closed: closing unloads the GL driver, and its few lifetime allocations would then
    // show as leaks from an unknown module that no suppression can name.
    static engine::Window* w = [] {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.hidden = true;
        o.vsync = false;
        return engine::Window::create(o).release();
    }();
    return w;
}

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    engine::Vec3 at(int x, int yFromBottom) const {
        const size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 4;
        return engine::Vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
    // Mean colour of a rectangle, y from the bottom.
    engine::Vec3 mean(int x0, int y0, int x1, int y1) const {
        engine::Vec3 s(0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) s += at(x, y);
        return n ? s / static_cast<float>(n) : s;
    }
};

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = sharedWindow();
        if (!window) GTEST_SKIP() << "no OpenGL context can be created here (SDL offscreen/EGL unavailable)";
        h.engine().screen().set(window->drawableWidth(), window->drawableHeight());
        renderer = std::make_unique<engine::Renderer>(h.engine(), engine::RendererOptions{window->gles()});
        ASSERT_TRUE(renderer->init()) << "the shaders must compile on " << renderer->rendererName();
    }
    void TearDown() override { renderer.reset(); }

    Frame draw() {
        renderer->render();
        Frame f;
        EXPECT_TRUE(renderer->readPixels(f.width, f.height, f.rgba));
        // ROWEREK_RENDER_DUMP=dir keeps every frame a test looked at, for eyeballing.
        if (const char* dir = std::getenv("ROWEREK_RENDER_DUMP")) {
            const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
            engine::writePng(std::string(dir) + "/" + t->name() + "_" + std::to_string(m_dumped++) + ".png", f.width, f.height, f.rgba);
        }
        return f;
    }

    testkit::Harness h;
    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    int m_dumped = 0;
};

}  // namespace rendertest
