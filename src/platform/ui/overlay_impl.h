#pragma once
// What the UI draws in one frame, as a list of commands: the canvas elements in draw order and
// then the immediate-mode overlay. The GL painter draws the list; headless runs and tests read it.
#include <array>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/overlay.h"
#include "platform/ui/image.h"

namespace engine {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (screen pixels).
struct UiTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    static UiTransform rotation(float degrees, const Vec2& pivot);
    UiTransform then(const UiTransform& outer) const;  // this first, then outer
    float degrees() const;
};

struct UiDrawCommand {
    // FocusRing: the outline around the keyboard/pad focus, `outlineWidth` thick.
    enum class Kind { Image, Text, OverlayLabel, OverlayButton, OverlayTexture, FocusRing };
    Kind kind = Kind::Image;
    std::string object;  // the scene object of a canvas element (empty for overlay items)
    Rect rect;           // screen pixels, before `transform`
    UiTransform transform;
    Color color = Color::white();
    // Images and overlay textures.
    TextureRef texture;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool clockwise = true;
    float cornerRadius = 0;  // screen pixels
    // Texts, labels and buttons.
    std::string text;
    float fontSize = 0;  // screen pixels
    TextAlign align = TextAlign::UpperLeft;
    bool bold = false;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // screen pixels
    bool pressed = false;    // overlay buttons under a held pointer

    float rotationDegrees() const { return transform.degrees(); }
    // The rect's corners after the transform: top-left, top-right, bottom-right, bottom-left.
    std::array<Vec2, 4> corners() const;
};

// The overlay handed to components' overlay hooks. Draw calls of the repaint pass are added to
// a command list; the input pass draws nothing and answers button clicks.
class UiOverlay : public Overlay {
public:
    UiOverlay(std::vector<UiDrawCommand>& out, int screenW, int screenH);

    // A pointer that went up this frame (clicks) and pointers currently held (pressed look).
    void setPointers(std::vector<Vec2> clicks, std::vector<Vec2> held);
    void beginPass(bool repaint);

    bool repaint() const override { return m_repaint; }
    int screenWidth() const override { return m_w; }
    int screenHeight() const override { return m_h; }
    void label(const Rect& r, std::string_view text, const TextStyle& style) override;
    bool button(const Rect& r, std::string_view text) override;
    void texture(const Rect& r, const TextureRef& tex) override;
    void pushRotation(float degrees, const Vec2& pivot) override;
    void popRotation() override;

    // Rotations pushed but not popped by the hooks of this pass (dropped, and counted).
    int unbalancedRotations() const { return m_unbalanced; }
    void endPass();

private:
    UiTransform current() const;
    bool hit(const Rect& r, const std::vector<Vec2>& points) const;

    std::vector<UiDrawCommand>& m_out;
    int m_w, m_h;
    bool m_repaint = true;
    std::vector<UiTransform> m_stack;
    std::vector<Vec2> m_clicks, m_held;
    int m_unbalanced = 0;
};

}  // namespace engine
