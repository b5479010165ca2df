/*
 * Opens a hidden SDL window, makes a core 3.3 context current in it and reads the rendered pixels
 * back. create has to succeed first, as it stores the window, context and size the other methods
 * work from. clear and readPixels call GL directly, so they act on whichever context is current on
 * the calling thread.
 */
#include "platform/ui/gl_test_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace engine {

GlTestContext::GlTestContext() = default;

GlTestContext::~GlTestContext() {
    // A create that failed halfway leaves a window without a context, so each is tested by itself;
    // the context goes before its window.
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    // SDL's video stays up for the rest of the process: quitting it unloads the GL driver, whose
    // leftovers then read as leaks to the sanitizer.
}

bool GlTestContext::create(int width, int height, std::string* why) {
    // Adds SDL's last error to the reason and returns false, so a failing step can return this
    // call directly.
    auto fail = [&](const std::string& what) {
        if (why) *why = what + ": " + SDL_GetError();
        return false;
    };
    // Without a display SDL's offscreen driver still gives GL through EGL.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    // SDL chooses the window's pixel format from these attributes, so they are set before the
    // window is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_window = SDL_CreateWindow("rowerek test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) return fail("no window");
    m_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(m_window));
    if (!m_context) return fail("no GL context");
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
    // The size is stored only after every step succeeded; until then it is 0 by 0 and readPixels
    // returns an empty vector.
    m_w = width;
    m_h = height;
    glViewport(0, 0, width, height);
    return true;
}

void GlTestContext::clear(const Color& c) {
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint8_t> GlTestContext::readPixels() const {
    std::vector<std::uint8_t> px(static_cast<size_t>(m_w) * m_h * 4);
    if (!m_context) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, m_w, m_h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads bottom row first.
    std::vector<std::uint8_t> flipped(px.size());
    const size_t row = static_cast<size_t>(m_w) * 4;
    // With a height of 3, GL's row 0 lands in row 2 and row 1 stays in place.
    for (int y = 0; y < m_h; ++y)
        std::copy_n(px.begin() + static_cast<long>(y * row), row, flipped.begin() + static_cast<long>((m_h - 1 - y) * row));
    return flipped;
}

}  // namespace engine
