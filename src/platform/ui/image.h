#pragma once
// A picture or a flat (optionally rounded) panel on the canvas, tinted by a colour and partly
// shown by a fill amount: horizontal and vertical bars, or a radial sweep for gauges.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: Left or Right. Vertical: Bottom or Top. Radial: the edge
// whose middle the sweep starts from.
enum class FillOrigin { Bottom, Right, Top, Left };

class Image : public Component {
public:
    static void describe(TypeBuilder<Image>& b);

    TextureRef texture;  // empty: the tint is drawn as a flat shape
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool clockwise = true;
    float cornerRadius = 0;  // reference pixels; ignored by partial fills
    // Catches the pointer: buttons under it do not answer (a modal panel over the HUD).
    bool raycastTarget = true;

    const Color& color() const { return m_color; }
    void setColor(const Color& c) { m_color = c; }
    float fillAmount() const { return m_fillAmount; }
    // Kept within 0..1; NaN shows as empty.
    void setFillAmount(float f);

private:
    Color m_color = Color::white();
    float m_fillAmount = 1;
};

// A panel is a rounded, semi-transparent dark Image by default; it exists so scenes read well.
class Panel : public Image {
public:
    Panel() {
        setColor({0.06f, 0.07f, 0.1f, 0.72f});
        cornerRadius = 18;
    }
};

}  // namespace engine
