/*
 * Turns an element's anchors, pivot, position and size into a rectangle in screen pixels. A preset
 * is first resolved to a min/max pair of parent fractions, then x and y are solved separately by
 * the same arithmetic. The scale multiplies only position and size; the anchor span already
 * follows the parent, which is in screen pixels.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The smaller ratio wins so the whole reference screen fits: 1920x720 gives min(1.5, 1) = 1. A
// screen without area gives 1, never a zero or negative factor.
float uiScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    return std::min(screenWidth / kUiReferenceWidth, screenHeight / kUiReferenceHeight);
}

namespace {
struct AnchorPair {
    Vec2 min, max;
};
AnchorPair presetAnchors(UiAnchor a) {
    switch (a) {
        case UiAnchor::TopLeft: return {{0, 0}, {0, 0}};
        case UiAnchor::Top: return {{0.5f, 0}, {0.5f, 0}};
        case UiAnchor::TopRight: return {{1, 0}, {1, 0}};
        case UiAnchor::Left: return {{0, 0.5f}, {0, 0.5f}};
        case UiAnchor::Center: return {{0.5f, 0.5f}, {0.5f, 0.5f}};
        case UiAnchor::Right: return {{1, 0.5f}, {1, 0.5f}};
        case UiAnchor::BottomLeft: return {{0, 1}, {0, 1}};
        case UiAnchor::Bottom: return {{0.5f, 1}, {0.5f, 1}};
        case UiAnchor::BottomRight: return {{1, 1}, {1, 1}};
        case UiAnchor::StretchTop: return {{0, 0}, {1, 0}};
        case UiAnchor::StretchMiddle: return {{0, 0.5f}, {1, 0.5f}};
        case UiAnchor::StretchBottom: return {{0, 1}, {1, 1}};
        case UiAnchor::StretchLeft: return {{0, 0}, {0, 1}};
        case UiAnchor::StretchCenter: return {{0.5f, 0}, {0.5f, 1}};
        case UiAnchor::StretchRight: return {{1, 0}, {1, 1}};
        case UiAnchor::Stretch: return {{0, 0}, {1, 1}};
        case UiAnchor::Custom: break;
    }
    // Custom is handled by the callers, so this centre point serves a value outside the enum.
    return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}
float finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

Vec2 UiRect::effectiveAnchorMin() const { return anchor == UiAnchor::Custom ? anchorMin : presetAnchors(anchor).min; }
Vec2 UiRect::effectiveAnchorMax() const { return anchor == UiAnchor::Custom ? anchorMax : presetAnchors(anchor).max; }

Rect UiRect::layout(const Rect& parent, float scale) const {
    const Vec2 amin = effectiveAnchorMin(), amax = effectiveAnchorMax();
    Rect r;
    auto axis = [&](float pStart, float pLen, float a0, float a1, float piv, float pos, float sz, float& outStart, float& outLen) {
        a0 = finite(a0, 0.5f);
        // Falls back to the a0 just cleaned, so a bad max anchor becomes a point anchor, not a
        // stray span.
        a1 = finite(a1, a0);
        const float s0 = pStart + a0 * pLen, s1 = pStart + a1 * pLen;
        // A negative size would turn the rect inside out; it collapses to nothing instead.
        const float len = std::max(0.0f, (s1 - s0) + finite(sz, 0) * scale);
        // The pivot picks a point in the anchor span and the same fraction of the element lands on
        // it. Span 0 to 1280, size -40, pivot 0.5, scale 1: length 1240, point 640, start 640 -
        // 620 = 20, a margin of 20 on both sides.
        const float anchorAt = s0 + (s1 - s0) * finite(piv, 0.5f);
        outStart = anchorAt + finite(pos, 0) * scale - finite(piv, 0.5f) * len;
        outLen = len;
    };
    axis(parent.x, parent.width, amin.x, amax.x, pivot.x, position.x, size.x, r.x, r.width);
    axis(parent.y, parent.height, amin.y, amax.y, pivot.y, position.y, size.y, r.y, r.height);
    return r;
}

// Right and bottom edges are excluded, so touching rects never both claim a point and an empty
// rect contains none.
bool rectContains(const Rect& r, const Vec2& p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height; }

void UiRect::describe(TypeBuilder<UiRect>& b) {
    // The names follow the order of UiAnchor's values; keep both lists in step.
    b.enumField("anchor", &UiRect::anchor,
                {"Custom", "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight", "StretchTop",
                 "StretchMiddle", "StretchBottom", "StretchLeft", "StretchCenter", "StretchRight", "Stretch"})
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
}

}  // namespace engine
