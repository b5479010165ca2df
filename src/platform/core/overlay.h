#pragma once
// The immediate-mode overlay that components draw into from their overlay hook: labels, buttons
// and textures rotated about a pivot, in screen pixels with the origin at the top left.
#include <string_view>

#include "platform/core/assets.h"
#include "platform/core/math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    int fontSize = 14;
    Color color = Color::white();
    TextAlign align = TextAlign::UpperLeft;
};

class Overlay {
public:
    virtual ~Overlay() = default;
    // The pass that draws; input passes may come between (buttons answer in them).
    virtual bool repaint() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual void label(const Rect& r, std::string_view text, const TextStyle& style) = 0;
    // True in the pass in which the button was clicked.
    virtual bool button(const Rect& r, std::string_view text) = 0;
    virtual void texture(const Rect& r, const TextureRef& tex) = 0;
    // Rotates what is drawn next about a pivot (degrees, clockwise on screen) until popped.
    virtual void pushRotation(float degrees, const Vec2& pivot) = 0;
    virtual void popRotation() = 0;
};

}  // namespace engine
