#pragma once
// Where the keyboard and pad focus goes among the buttons on the screen. Pure geometry over
// screen rects (pixels, y down), so the order can be checked without a scene.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/overlay.h"

namespace engine {

// The first button a reader meets: the topmost row (rects whose centres lie within half a
// height of each other share a row), then the leftmost in it. -1 for none.
int firstInReadingOrder(const std::vector<Rect>& rects);

// The rect nearest to rects[from] in a screen direction ((1,0) right, (0,1) down ...): only
// rects whose centre lies ahead of the current centre, no more than twice as far aside as
// ahead, count, and going off the line costs
// twice as much as going along it, so "down" prefers the button below over one far aside.
// Returns `from` when nothing lies that way, and the first in reading order when `from` is
// not a valid index.
int nearestInDirection(const std::vector<Rect>& rects, int from, Vec2 dir);

}  // namespace engine
