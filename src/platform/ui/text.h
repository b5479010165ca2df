#pragma once
// A text label on the canvas, drawn inside its object's rect (the parent's rect when the object
// has no UiRect of its own, so a button's label child needs nothing but a Text).
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/overlay.h"

namespace engine {

class Text : public Component {
public:
    static void describe(TypeBuilder<Text>& b);

    float fontSize = 32;  // reference pixels
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    // Outlined text stays readable over the moving 3D view; width 0 draws no outline.
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 0;  // reference pixels

    const std::string& text() const {
        if (m_later) {
            m_text = m_later();
            m_later = nullptr;
        }
        return m_text;
    }
    void setText(std::string t) {
        m_later = nullptr;
        m_text = std::move(t);
    }
    // For a label rewritten every frame (a clock, a gauge): the text is made only when something
    // reads it (the painter, a rule, a test), from what `make` captured when it was set.
    void setTextLater(std::function<std::string()> make) { m_later = std::move(make); }
    const Color& color() const { return m_color; }
    void setColor(const Color& c) { m_color = c; }

private:
    mutable std::string m_text;
    mutable std::function<std::string()> m_later;
    Color m_color = Color::white();
};

}  // namespace engine
