/*
 * Replaces both stored dimensions together, exactly as they are given.
 */
#include "platform/core/screen.h"

namespace engine {

void Screen::set(int w, int h) {
    m_w = w;
    m_h = h;
}

}  // namespace engine
