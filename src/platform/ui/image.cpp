/*
 * Sets an image's fill, testing NaN first because comparisons cannot order it.
 */
#include "platform/ui/image.h"

#include <cmath>

namespace engine {

void Image::setFillAmount(float f) { m_fillAmount = std::isnan(f) ? 0.0f : clamp01(f); }

}  // namespace engine
