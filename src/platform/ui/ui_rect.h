#pragma once
// Layout of a canvas element. Rects are laid out against a 1280x720 reference screen and scaled
// to the real one by the smaller of width/1280 and height/720, so a HUD keeps its proportions
// on any aspect ratio. Screen coordinates have their origin at the top left, y pointing down.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/overlay.h"

namespace engine {

inline constexpr float kUiReferenceWidth = 1280.0f;
inline constexpr float kUiReferenceHeight = 720.0f;

// The factor from reference pixels to screen pixels for a screen of that size.
float uiScale(int screenWidth, int screenHeight);

enum class UiAnchor {
    Custom,  // anchorMin / anchorMax as given
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    StretchTop,
    StretchMiddle,
    StretchBottom,  // full width, one height
    StretchLeft,
    StretchCenter,
    StretchRight,  // full height, one width
    Stretch,       // the whole parent
};

// Where an element sits inside its parent's rect (the screen for elements without a UiRect
// above them). Anchors are fractions of the parent, (0,0) its top left and (1,1) its bottom
// right. Along an axis where min equals max, `size` is the element's size; where they differ
// the element spans the anchors and `size` is added to that span (so 0 fills it exactly).
// The `pivot` (fractions of the element) is placed at the anchor point moved by `position`.
class UiRect : public Component {
public:
    static void describe(TypeBuilder<UiRect>& b);

    UiAnchor anchor = UiAnchor::Center;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};  // reference pixels
    Vec2 size{100, 100};  // reference pixels

    // Anchors after the preset is applied.
    Vec2 effectiveAnchorMin() const;
    Vec2 effectiveAnchorMax() const;
    // The rect in screen pixels inside a parent rect, for a reference-to-screen scale.
    Rect layout(const Rect& parent, float scale) const;

    // The screen rect of the last layout pass.
    const Rect& screenRect() const { return m_screenRect; }
    void setScreenRect(const Rect& r) { m_screenRect = r; }

private:
    Rect m_screenRect;
};

// True when a point (screen pixels) lies inside the rect.
bool rectContains(const Rect& r, const Vec2& p);

}  // namespace engine
