/*
 * Binds the label's fields, private ones included, to names through the type builder.
 */
#include "platform/ui/text.h"

#include "platform/core/registry.h"

namespace engine {

// The alignment names run row by row, the order the painter relies on when it splits the value
// into column and row.
void Text::describe(TypeBuilder<Text>& b) {
    b.text("text", &Text::m_text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::m_color)
        .enumField("alignment", &Text::alignment,
                   {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter",
                    "LowerRight"})
        .field("bold", &Text::bold)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth);
}

}  // namespace engine
