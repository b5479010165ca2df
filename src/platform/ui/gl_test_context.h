#pragma once
// A hidden window with an OpenGL 3.3 context (SDL's offscreen driver when there is no display),
// for tests and tools that need real GL without the game's window. No SDL or GL types leak out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GlTestContext {
public:
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // False with a reason when no GL context can be made here.
    bool create(int width, int height, std::string* why = nullptr);
    void* window() const { return m_window; }
    void* context() const { return m_context; }
    void clear(const Color& c);
    // RGBA8 rows top to bottom, like the screen.
    std::vector<std::uint8_t> readPixels() const;
    int width() const { return m_w; }
    int height() const { return m_h; }

private:
    void* m_window = nullptr;
    void* m_context = nullptr;
    int m_w = 0, m_h = 0;
};

}  // namespace engine
