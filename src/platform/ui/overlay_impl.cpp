/*
 * Turns the draw calls of the overlay hooks into a command list, or answers button clicks,
 * depending on the pass that beginPass opened. In a repaint pass each item is stored with the
 * rotation on top of the stack at that moment, so later pushes and pops leave it alone. In an
 * input pass nothing is stored, and buttons test the clicks against the same rotations.
 * setPointers has to come before the passes that read its points.
 */
#include "platform/ui/overlay_impl.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiTransform UiTransform::rotation(float degrees, const Vec2& pivot) {
    // A NaN or infinite angle counts as no turn, so it cannot spread into the corners.
    const float r = (std::isfinite(degrees) ? degrees : 0.0f) * kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    // With y pointing down this turns clockwise on screen.
    UiTransform t{cs, sn, -sn, cs, 0, 0};
    // The translation holds the pivot still: 90 degrees about (10, 0) first sends it to (0, 10),
    // and tx = 10, ty = -10 bring it back.
    t.tx = pivot.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = pivot.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

UiTransform UiTransform::then(const UiTransform& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

// Read from where the x axis ends up, so the result wraps: a 270 degree turn reads as -90.
float UiTransform::degrees() const { return std::atan2(b, a) * kRad2Deg; }

std::array<Vec2, 4> UiDrawCommand::corners() const {
    const Rect& r = rect;
    return {transform.apply({r.x, r.y}), transform.apply({r.x + r.width, r.y}), transform.apply({r.x + r.width, r.y + r.height}),
            transform.apply({r.x, r.y + r.height})};
}

UiOverlay::UiOverlay(std::vector<UiDrawCommand>& out, int screenW, int screenH) : m_out(out), m_w(screenW), m_h(screenH) {}

void UiOverlay::setPointers(std::vector<Vec2> clicks, std::vector<Vec2> held) {
    m_clicks = std::move(clicks);
    m_held = std::move(held);
}

void UiOverlay::beginPass(bool repaint) {
    m_repaint = repaint;
    m_stack.clear();
}

void UiOverlay::endPass() {
    // Adds up over all passes. Only rotations still on the stack here count.
    m_unbalanced += static_cast<int>(m_stack.size());
    m_stack.clear();
}

UiTransform UiOverlay::current() const { return m_stack.empty() ? UiTransform{} : m_stack.back(); }

bool UiOverlay::hit(const Rect& r, const std::vector<Vec2>& points) const {
    // Points are tested in the rect's own frame, so a rotated button answers where it is drawn.
    const UiTransform t = current();
    const float det = t.a * t.d - t.b * t.c;
    // Without an inverse there is no local frame to test in, so nothing is hit.
    if (std::fabs(det) < 1e-12f) return false;
    for (const Vec2& p : points) {
        const float x = p.x - t.tx, y = p.y - t.ty;
        const Vec2 local{(t.d * x - t.c * y) / det, (-t.b * x + t.a * y) / det};
        // Left and top edges belong to the rect, right and bottom do not, so two buttons sharing
        // an edge cannot both take one click.
        if (local.x >= r.x && local.y >= r.y && local.x < r.x + r.width && local.y < r.y + r.height) return true;
    }
    return false;
}

void UiOverlay::label(const Rect& r, std::string_view text, const TextStyle& style) {
    if (!m_repaint) return;
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::OverlayLabel;
    c.rect = r;
    c.transform = current();
    c.text = std::string(text);
    c.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : 14);
    c.color = style.color;
    c.align = style.align;
    m_out.push_back(std::move(c));
}

bool UiOverlay::button(const Rect& r, std::string_view text) {
    // Clicks are answered in the input pass alone; the repaint pass returns false, so one click
    // cannot act twice.
    if (!m_repaint) return hit(r, m_clicks);
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::OverlayButton;
    c.rect = r;
    c.transform = current();
    c.text = std::string(text);
    // A 40 pixel button gets 18 pixel text; a 200 pixel one would get 90 and is held at 64.
    c.fontSize = std::clamp(r.height * 0.45f, 10.0f, 64.0f);
    c.align = TextAlign::MiddleCenter;
    c.pressed = hit(r, m_held);
    c.color = Color{0.12f, 0.14f, 0.2f, 0.85f};
    c.cornerRadius = std::min(r.height, r.width) * 0.25f;
    m_out.push_back(std::move(c));
    return false;
}

void UiOverlay::texture(const Rect& r, const TextureRef& tex) {
    if (!m_repaint) return;
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::OverlayTexture;
    c.rect = r;
    c.transform = current();
    c.texture = tex;
    m_out.push_back(std::move(c));
}

void UiOverlay::pushRotation(float degrees, const Vec2& pivot) {
    // The pivot is in screen pixels, so the new turn applies after what is already pushed.
    m_stack.push_back(current().then(UiTransform::rotation(degrees, pivot)));
}

void UiOverlay::popRotation() {
    if (!m_stack.empty()) m_stack.pop_back();
}

}  // namespace engine
