/*
 * Smooths the frame time in onFrame and draws it in onOverlay, in a font two percent of the
 * screen's height.
 */
#include "presentation/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/overlay.h"
#include "platform/core/time.h"

namespace game {

// Goes a tenth of the way to the newest frame time: from 0, steady 20 ms frames read 2 ms, then
// 3.8 ms.
void FPSDisplay::onFrame() { deltaTime += (time().deltaTime - deltaTime) * 0.1f; }

std::string FPSDisplay::format(float dt) {
    char buf[64];
    const float fps = 1.0f / dt;
    // A smoothed time still at zero divides to infinity, which is shown as a sign instead of a
    // number.
    if (std::isinf(fps) || std::isnan(fps)) std::snprintf(buf, sizeof buf, "%.1f ms (\u221e fps)", dt * 1000.0f);
    else std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0f, std::round(fps));
    return buf;
}

void FPSDisplay::onOverlay(engine::Overlay& o) {
    const int w = o.screenWidth(), h = o.screenHeight() * 2 / 100;
    engine::TextStyle style;
    style.fontSize = h;
    style.align = engine::TextAlign::UpperLeft;
    style.color = {0, 0, 0.5f, 1};
    o.label({0, 0, static_cast<float>(w), static_cast<float>(h)}, format(deltaTime), style);
}

}  // namespace game
