/*
 * Chooses a rect by its centre and returns its index in the caller's vector. nearestInDirection
 * falls back on firstInReadingOrder when there is no valid current rect. Costs and positions are
 * compared strictly, so on a tie the candidate found earlier stays.
 */
#include "platform/ui/ui_focus.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
Vec2 centreOf(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

int firstInReadingOrder(const std::vector<Rect>& rects) {
    int top = -1;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (top < 0 || centreOf(rects[i]).y < centreOf(rects[top]).y) top = i;
    if (top < 0) return -1;
    const float rowY = centreOf(rects[top]).y;
    int best = top;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        // The lower of the two heights sets the limit: a rect 40 high shares a row with a topmost
        // one 100 high only if their centres are within 20 pixels vertically.
        const float tolerance = std::min(rects[i].height, rects[top].height) * 0.5f;
        if (std::abs(centreOf(rects[i]).y - rowY) > tolerance) continue;
        if (centreOf(rects[i]).x < centreOf(rects[best]).x) best = i;
    }
    return best;
}

int nearestInDirection(const std::vector<Rect>& rects, int from, Vec2 dir) {
    if (from < 0 || from >= static_cast<int>(rects.size())) return firstInReadingOrder(rects);
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // Without a direction the focus stays, and the division below is avoided.
    if (len <= 0) return from;
    dir = {dir.x / len, dir.y / len};
    const Vec2 c0 = centreOf(rects[from]);
    int best = from;
    float bestCost = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const Vec2 c = centreOf(rects[i]);
        const Vec2 d{c.x - c0.x, c.y - c0.y};
        const float along = d.x * dir.x + d.y * dir.y;
        if (along < 1.0f) continue;  // beside or behind: not that way
        const float aside = std::abs(d.x * dir.y - d.y * dir.x);
        if (aside > 2.0f * along) continue;  // more beside than ahead (outside a cone of about 63 degrees)
        // Going right, a centre 100 ahead and 30 aside costs 160, so one 150 straight ahead wins.
        const float cost = along + 2.0f * aside;
        if (cost < bestCost) bestCost = cost, best = i;
    }
    return best;
}

}  // namespace engine
