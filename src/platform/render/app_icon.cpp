/*
 * Paints the icon pixel by pixel from signed distances: how far a pixel's centre lies from a
 * shape's edge becomes a coverage between 0 and 1, and the shape's colour is blended over what is
 * already there. The order of painting is the stacking order, from the badge up to the bicycle's
 * frame. Shapes are placed in fractions of the picture, so one drawing serves every size.
 */
#include "platform/render/app_icon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct P {
    float x, y;
};

float len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Distance from p to the segment a-b.
float segment(P p, P a, P b) {
    const P ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
    // The clamp makes points beyond an end measure to that end, which gives the lines round caps.
    // The floor on the divisor covers a segment of zero length.
    const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / std::max(ab.x * ab.x + ab.y * ab.y, 1e-9f), 0.0f, 1.0f);
    return len({ap.x - ab.x * t, ap.y - ab.y * t});
}

struct Rgba {
    float r, g, b, a;
};

// Paints `c` over `dst` with coverage `k`.
void over(Rgba& dst, Rgba c, float k) {
    const float a = std::clamp(k, 0.0f, 1.0f) * c.a;
    const float outA = a + dst.a * (1 - a);
    // Nothing painted on an empty pixel: leave it, as the divisions below need a non-zero alpha.
    if (outA <= 0) return;
    // Colours are stored unmultiplied by alpha, hence the division. Half coverage of an opaque
    // colour over an empty pixel gives alpha 0.5 with the colour undimmed, so the badge gets no
    // dark fringe.
    dst.r = (c.r * a + dst.r * dst.a * (1 - a)) / outA;
    dst.g = (c.g * a + dst.g * dst.a * (1 - a)) / outA;
    dst.b = (c.b * a + dst.b * dst.a * (1 - a)) / outA;
    dst.a = outA;
}

}  // namespace

TextureImage paintAppIcon(int size) {
    size = std::max(size, 16);
    TextureImage img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * size * 4);
    // Drawn in a unit square; `px` is one pixel there, the width of every edge's smoothing.
    const float px = 1.0f / size;
    const Rgba sky{0.47f, 0.74f, 0.95f, 1}, grass{0.30f, 0.66f, 0.25f, 1}, rim{0.13f, 0.30f, 0.16f, 1};
    const Rgba frame{0.86f, 0.16f, 0.12f, 1}, tyre{0.10f, 0.10f, 0.12f, 1}, steel{0.80f, 0.82f, 0.85f, 1};
    const P rear{0.30f, 0.64f}, front{0.70f, 0.64f}, crank{0.47f, 0.64f}, seat{0.41f, 0.40f}, head{0.64f, 0.42f};
    const float wheel = 0.15f, stroke = 0.035f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const P p{(x + 0.5f) * px, (y + 0.5f) * px};
            // Distances are negative inside a shape: the edge itself gives 0.5, half a pixel
            // inside gives 1, half a pixel outside 0.
            auto cover = [&](float d) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); };
            Rgba c{0, 0, 0, 0};
            const float badge = len({p.x - 0.5f, p.y - 0.5f}) - 0.47f;
            over(c, p.y < 0.70f ? sky : grass, cover(badge));
            // A ring 0.03 wide, lying just inside the badge's edge.
            over(c, rim, cover(std::abs(badge + 0.015f) - 0.015f));
            for (P w : {rear, front}) {
                const float r = len({p.x - w.x, p.y - w.y});
                over(c, tyre, cover(std::abs(r - wheel) - stroke * 0.8f));
                over(c, steel, cover(r - 0.025f));
            }
            float bike = 1e9f;
            const P lines[][2] = {{rear, crank},
                                  {crank, seat},
                                  {seat, rear},
                                  {seat, head},
                                  {crank, head},
                                  {head, front},
                                  {{0.37f, 0.36f}, {0.46f, 0.36f}},
                                  {head, {0.62f, 0.33f}},
                                  {{0.58f, 0.33f}, {0.68f, 0.31f}}};
            // The nearest line decides, so the tubes merge into one shape and their joints aren't
            // blended twice.
            for (const auto& l : lines) bike = std::min(bike, segment(p, l[0], l[1]));
            over(c, frame, cover(bike - stroke * 0.6f));
            unsigned char* o = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            o[0] = static_cast<unsigned char>(std::lround(c.r * 255));
            o[1] = static_cast<unsigned char>(std::lround(c.g * 255));
            o[2] = static_cast<unsigned char>(std::lround(c.b * 255));
            o[3] = static_cast<unsigned char>(std::lround(c.a * 255));
        }
    return img;
}

}  // namespace engine
