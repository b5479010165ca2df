/*
 * Guards the fill amount and registers an image's fields under the names they are described by.
 */
#include "platform/ui/image.h"

#include "platform/core/registry.h"

#include <cmath>

namespace engine {

// NaN is handled apart because comparisons with it are false, so a clamp cannot be relied on to
// catch it.
void Image::setFillAmount(float f) { m_fillAmount = std::isnan(f) ? 0.0f : clamp01(f); }

void Image::describe(TypeBuilder<Image>& b) {
    b.field("texture", &Image::texture)
        .field("color", &Image::m_color)
        .field("fillAmount", &Image::m_fillAmount)
        .enumField("fillMethod", &Image::fillMethod, {"None", "Horizontal", "Vertical", "Radial360"})
        .enumField("fillOrigin", &Image::fillOrigin, {"Bottom", "Right", "Top", "Left"})
        .field("clockwise", &Image::clockwise)
        .field("cornerRadius", &Image::cornerRadius)
        .field("raycastTarget", &Image::raycastTarget);
}

}  // namespace engine
