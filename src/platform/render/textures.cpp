/*
 * Paints the game's textures in code and keeps the finished images, with their mip levels, for
 * whoever asks. Painter runs a colour function over the texels, the functions built on it draw one
 * design each from bands and tileable noise, and painters() maps names to them. TextureLibrary
 * paints a name on first request or ahead of time on a worker thread; both ways go through
 * paintOnce, which keeps two threads from painting the same name at once. One mutex guards the
 * maps they share, and it is not held while painting.
 */
#include "platform/render/textures.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/assets.h"
#include "platform/core/threads.h"

namespace engine {

namespace {

struct Rgb {
    float r, g, b;
};
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// Splits 0xRRGGBB into channels from 0 to 1: 0xff4081 gives 1.0, 0.25 and 0.51.
Rgb hex(unsigned v) { return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f}; }

// Tileable value noise: the lattice wraps at `period` cells so every texture repeats seamlessly.
float hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so the products may overflow and the same cell and
    // seed give the same value on each run.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, as many as a float holds exactly, so the result spans 0 to 1 with both ends
    // possible.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}
float valueNoise(float x, float y, int period, int seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    // The second modulo brings negative cells into range: with period 8, cell -1 becomes 7 and
    // cell 8 becomes 0, which is what joins opposite edges.
    auto w = [period](int v) { return ((v % period) + period) % period; };
    const float a = hash(w(xi), w(yi), seed), b = hash(w(xi + 1), w(yi), seed);
    const float c = hash(w(xi), w(yi + 1), seed), d = hash(w(xi + 1), w(yi + 1), seed);
    // Eased weights have no slope at the lattice points, so cell borders do not show as creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}
// Fractal noise over u, v in 0..1, tileable.
float fbm(float u, float v, int baseCells, int octaves, int seed) {
    // Each octave doubles the cells and halves the strength: 4 cells and 3 octaves give 4, 8 and
    // 16 cells weighted 0.5, 0.25 and 0.125. Dividing by their sum, 0.875, keeps the result in
    // 0..1. At least one octave is needed, or the division is 0 by 0.
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // The period equals this octave's cell count, so u = 1 falls on the same lattice point as
        // u = 0. The shifted seed keeps octaves from repeating one another.
        sum += valueNoise(u * cells, v * cells, cells, seed + o * 17) * amp;
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / norm;
}

class Painter {
public:
    Painter(int w, int h) {
        img.width = w;
        img.height = h;
        // Filling with 255 makes the image opaque; set() writes only the three colour bytes and
        // leaves alpha as it is.
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    }
    template <class F>
    void each(F&& f) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Samples at texel centres, so u and v never reach 0 or 1, and a cast such as
                // int(u * 4) stays within 0..3.
                const float u = (x + 0.5f) / img.width, v = (y + 0.5f) / img.height;
                set(x, y, f(u, v));
            }
    }
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        // Clamped first, because shading factors above 1 can push a colour past the range of a
        // byte.
        p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
    TextureImage img;
};

float smoothstep(float a, float b, float x) {
    // The edges must differ, as their distance is the divisor.
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// 1 between lo and hi and 0 outside, with edges soft on both sides of each limit: band(v, 0.3,
// 0.4) is 0.5 at 0.3 and full from 0.304 to 0.396. The edges keep thin lines from looking jagged.
float band(float x, float lo, float hi, float soft = 0.004f) {
    return smoothstep(lo - soft, lo + soft, x) * (1 - smoothstep(hi - soft, hi + soft, x));
}

// Helmets are wrapped around the head with u around and v from the crown down.
TextureImage helmet(int design) {
    Painter p(128, 128);
    // design indexes both tables unchecked, so it must be 0 to 5; painters() registers just those.
    static const unsigned base[6] = {0xe53935, 0x1e88e5, 0x43a047, 0xfdd835, 0x212121, 0xffffff};
    static const unsigned accent[6] = {0xffffff, 0xfdd835, 0xffffff, 0x212121, 0xff4081, 0x00acc1};
    const Rgb b = hex(base[design]), a = hex(accent[design]);
    p.each([&](float u, float v) {
        float t = 0;
        switch (design) {
            case 0: t = band(std::fmod(u * 4, 1.0f), 0.42f, 0.58f); break;                               // racing stripes
            case 1: t = ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? 1.0f : 0.0f; break;  // chequered
            // A whole number of waves around u lets the pattern meet itself at the back of the
            // head.
            case 2: t = band(v + 0.08f * std::sin(u * 6.2831853f * 6), 0.45f, 0.6f); break;              // wave band
            case 3: {                                                                                    // flames
                // The flame line wanders between about v = 0.37 and 0.83, and the accent colour
                // fills everything below it.
                const float f = 0.55f + 0.18f * std::sin(u * 6.2831853f * 5) + 0.1f * fbm(u, v, 4, 2, 7);
                t = v > f ? 1.0f : 0.0f;
                break;
            }
            case 4: {  // dots
                const float cu = std::fmod(u * 8, 1.0f) - 0.5f, cv = std::fmod(v * 8, 1.0f) - 0.5f;
                // Distance from the centre of one of 8 by 8 cells; the dot fades out between 0.18
                // and 0.24 of a cell.
                t = 1 - smoothstep(0.18f, 0.24f, std::sqrt(cu * cu + cv * cv));
                break;
            }
            default: t = band(std::fmod(u * 2 + v, 1.0f), 0.0f, 0.35f); break;  // diagonal sash
        }
        const float shade = 0.92f + 0.08f * fbm(u, v, 8, 2, 3 + design);
        return scale(mix(b, a, t), shade);
    });
    return p.img;
}

// Outfits: u around the body, v from the shoulders down.
TextureImage body(int design) {
    Painter p(128, 128);
    // Four designs here, 0 to 3; as in helmet(), the last one is drawn by the default case.
    static const unsigned base[4] = {0x1565c0, 0xc62828, 0x2e7d32, 0x263238};
    static const unsigned accent[4] = {0xffffff, 0xffeb3b, 0xffeb3b, 0xff4081};
    const Rgb b = hex(base[design]), a = hex(accent[design]);
    p.each([&](float u, float v) {
        float t = 0;
        switch (design) {
            case 0: t = band(v, 0.3f, 0.4f); break;                                              // chest band
            case 1: t = band(std::fmod(u * 6, 1.0f), 0.0f, 0.5f) * band(v, 0.0f, 0.55f); break;  // vertical stripes
            case 2: t = band(std::fmod(v * 5, 1.0f), 0.0f, 0.25f); break;                        // hoops
            default: t = band(std::fmod(u * 3 + v * 3, 1.0f), 0.0f, 0.2f); break;                // zigzag flashes
        }
        const float knit = 0.93f + 0.07f * fbm(u, v, 32, 1, 11 + design);
        return scale(mix(b, a, t), knit);
    });
    return p.img;
}

// The road: u across the ribbon (0 left edge, 1 right edge), v along it.
TextureImage road() {
    Painter p(256, 256);
    p.each([](float u, float v) {
        const float n = fbm(u, v, 16, 4, 21);
        // Scaled by the image's own size, so each texel gets its own grain.
        const float grit = hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 5);
        Rgb c = scale(hex(0x5a5d63), 0.85f + 0.2f * n + 0.08f * grit);
        const float edge = band(u, 0.04f, 0.075f) + band(u, 0.925f, 0.96f);
        // Two dashes per tile, painted for v from 0 to 0.25 and from 0.5 to 0.75.
        const float centre = band(u, 0.49f, 0.51f) * (std::fmod(v * 2, 1.0f) < 0.5f ? 1.0f : 0.0f);
        // The sum is capped at 1 before mixing; 0.92 lets a little of the asphalt show through the
        // paint.
        return mix(c, hex(0xf2f2ee), std::min(1.0f, edge + centre) * 0.92f);
    });
    return p.img;
}

TextureImage grass() {
    Painter p(256, 256);
    p.each([](float u, float v) {
        const float n = fbm(u, v, 8, 5, 31);
        // Half as many steps in v as there are rows, so each value covers two rows and reads as a
        // short upright blade.
        const float blades = hash(static_cast<int>(u * 256), static_cast<int>(v * 128), 9);
        Rgb c = mix(hex(0x5fa83a), hex(0x8cc84b), n);
        c = mix(c, hex(0x467d2a), smoothstep(0.55f, 0.75f, fbm(u, v, 4, 2, 77)) * 0.5f);
        return scale(c, 0.9f + 0.14f * blades);
    });
    return p.img;
}

TextureImage goat() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        // 40 steps over 128 rows stretch each value to about three rows, which gives strands
        // instead of dots.
        const float fur = hash(static_cast<int>(u * 128), static_cast<int>(v * 40), 13);
        const float patch = smoothstep(0.58f, 0.64f, fbm(u, v, 4, 3, 41));
        Rgb c = mix(hex(0xeee6d6), hex(0x8d6e4c), patch);
        return scale(c, 0.86f + 0.16f * fur);
    });
    return p.img;
}

TextureImage noiseTexture(unsigned c0, unsigned c1, int cells, int seed, float grit) {
    Painter p(128, 128);
    p.each([&](float u, float v) {
        const float n = fbm(u, v, cells, 4, seed);
        const float g = hash(static_cast<int>(u * 128), static_cast<int>(v * 128), seed);
        // The grain is centred on 1 so that it does not shift the overall brightness: grit 0.2
        // scales by 0.9 to 1.1.
        return scale(mix(hex(c0), hex(c1), n), 1 - grit * 0.5f + grit * g);
    });
    return p.img;
}

TextureImage wood() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        const float plank = std::fmod(u * 4, 1.0f);
        const int which = static_cast<int>(u * 4);
        // The plank's number goes into the noise seed, so neighbouring planks have different
        // grain. Without the noise, v * 24 makes 12 full waves, which lets the tile repeat.
        const float grain = 0.5f + 0.5f * std::sin((v * 24 + fbm(u, v, 4, 3, 50 + which) * 6) * 3.14159f);
        Rgb c = mix(hex(0x9c6b3c), hex(0xc08a52), grain * 0.6f + 0.15f * hash(which, 0, 3));
        // Darkens the first 4 percent of each plank, down to 0.55 at its very edge, as the gap
        // between boards.
        return scale(c, 1 - 0.45f * (1 - smoothstep(0.0f, 0.04f, plank)));
    });
    return p.img;
}

TextureImage concrete() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        const float n = fbm(u, v, 8, 4, 61);
        Rgb c = scale(hex(0xb9b7b1), 0.88f + 0.16f * n);
        // Small just after u or v passes 0 or 0.5; the limit of 0.015 comes to a line one texel
        // wide in this image.
        const float joint = std::min(std::fmod(u * 2, 1.0f), std::fmod(v * 2, 1.0f));
        return scale(c, joint < 0.015f ? 0.75f : 1.0f);
    });
    return p.img;
}

TextureImage kerb() {
    Painter p(64, 64);
    // Two red and two white blocks per tile, each a quarter of it long.
    p.each([](float, float v) { return std::fmod(v * 2, 1.0f) < 0.5f ? hex(0xd32f2f) : hex(0xf5f5f5); });
    return p.img;
}

// The sky's cloud deck, grey in every channel: 0 clear, 1 thick. Soft-edged puffs from
// thresholded noise, tileable, so the deck can drift for ever.
TextureImage clouds() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        const float n = fbm(u, v, 4, 5, 131);
        // Noise below 0.5 is clear sky and above 0.72 full cloud; raising the first limit opens
        // wider gaps.
        const float k = smoothstep(0.5f, 0.72f, n);
        return Rgb{k, k, k};
    });
    return p.img;
}

// The layered ground's texel (the terrain shader's one fetch): the grain of each layer in its own
// channel, all near white so the layer colours show through (r grass blades, g dirt with clods
// and pebbles, b rock with cracks), and in alpha the ground's relief, by which dirt and rock
// meet the grass in ragged edges instead of smooth smears.
TextureImage ground() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        const float coarse = fbm(u, v, 4, 3, 141);
        const float fine = fbm(u, v, 32, 2, 151);
        const float blades = hash(static_cast<int>(u * 128), static_cast<int>(v * 64), 17);
        const float grass = 0.6f + 0.2f * coarse + 0.16f * fine + 0.14f * blades;
        const float clods = fbm(u, v, 16, 2, 181), pebble = hash(static_cast<int>(u * 96), static_cast<int>(v * 96), 29);
        // Roughly 7 percent of the pebble cells come out lighter and 5 percent darker than the
        // dirt around them.
        const float dirt = 0.78f + 0.14f * clods + (pebble > 0.93f ? 0.12f : 0.0f) - (pebble < 0.05f ? 0.14f : 0.0f);
        // The noise crosses 0.5 along winding lines, so a small distance from 0.5 marks thin
        // cracks and not blotches.
        const float cracks = std::abs(fbm(u, v, 8, 3, 191) - 0.5f);
        const float rock = 0.74f + 0.2f * fbm(u, v, 4, 2, 201) + 0.06f * fine - (cracks < 0.03f ? 0.22f : 0.0f);
        return Rgb{grass, dirt, rock};
    });
    // A second pass for alpha, because set() does not write it.
    for (int y = 0; y < p.img.height; ++y)
        for (int x = 0; x < p.img.width; ++x) {
            const float u = (x + 0.5f) / p.img.width, v = (y + 0.5f) / p.img.height;
            // Stretches the noise around its middle, 0.6 becoming 0.72, so the relief uses more of
            // the byte. The terrain shader subtracts the 0.5 again, so the middle value shifts no
            // layer border.
            const float relief = std::clamp((fbm(u, v, 4, 3, 211) - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
            p.img.rgba[(static_cast<size_t>(y) * p.img.width + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(relief * 255));
        }
    return p.img;
}

// Walls of the city's houses, tinted per house by vertex colour: rendered plaster with a
// storey line and a plinth, tiling one storey (3 m) in v and one window bay in u.
TextureImage facade() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        const float n = fbm(u, v, 8, 3, 161);
        const float g = hash(static_cast<int>(u * 128), static_cast<int>(v * 128), 19);
        float k = 0.86f + 0.1f * n + 0.05f * g;
        const float ledge = band(v, 0.0f, 0.06f, 0.01f);
        const float pilaster = band(u, 0.0f, 0.05f, 0.01f) + band(u, 0.95f, 1.0f, 0.01f);
        // Capped at 1 so that corners, where ledge and pilaster overlap, get no darker than either
        // alone.
        k *= 1.0f - 0.12f * std::min(1.0f, ledge + pilaster);
        return Rgb{k, k, k * 0.98f};
    });
    return p.img;
}

// Paving slabs for pavements and squares: joints every half tile, slabs a shade apart.
TextureImage paving() {
    Painter p(128, 128);
    p.each([](float u, float v) {
        // The tile holds 4 by 4 slabs, so joints fall on each quarter: u = 0.3 is slab 1, at 0.2
        // of its width.
        const int su = static_cast<int>(u * 4), sv = static_cast<int>(v * 4);
        const float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
        // Distance to the nearest of the slab's four edges, so a joint takes one texel from the
        // slabs on both sides.
        const float joint = std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
        float k = 0.82f + 0.08f * hash(su, sv, 23) + 0.08f * fbm(u, v, 16, 2, 171);
        if (joint < 0.03f) k *= 0.72f;
        return Rgb{k, k * 0.99f, k * 0.96f};
    });
    return p.img;
}

TextureImage solid(unsigned c) {
    Painter p(4, 4);
    p.each([c](float, float) { return hex(c); });
    return p.img;
}

const std::map<std::string, std::function<TextureImage()>, std::less<>>& painters() {
    // Built once, on first use, and not changed afterwards, so the worker and other threads can
    // read it without a lock. std::less<> lets a string_view be looked up without making a string.
    static const std::map<std::string, std::function<TextureImage()>, std::less<>> m = [] {
        std::map<std::string, std::function<TextureImage()>, std::less<>> t;
        for (int i = 0; i < 6; ++i) t["helmet" + std::to_string(i)] = [i] { return helmet(i); };
        for (int i = 0; i < 4; ++i) t["body" + std::to_string(i)] = [i] { return body(i); };
        t["road"] = road;
        t["grass"] = grass;
        t["goat"] = goat;
        t["dirt"] = [] { return noiseTexture(0x7a5a3a, 0xa7825a, 8, 71, 0.2f); };
        t["sand"] = [] { return noiseTexture(0xd8c08a, 0xeedcae, 8, 81, 0.15f); };
        t["rock"] = [] { return noiseTexture(0x77787a, 0xa5a29c, 6, 91, 0.25f); };
        t["leaves"] = [] { return noiseTexture(0x2f6b2a, 0x5c9e3a, 8, 95, 0.3f); };
        t["wood"] = wood;
        t["concrete"] = concrete;
        t["kerb"] = kerb;
        t["clouds"] = clouds;
        t["ground"] = ground;
        t["facade"] = facade;
        t["paving"] = paving;
        t["white"] = [] { return solid(0xffffff); };
        t["black"] = [] { return solid(0x000000); };
        return t;
    }();
    return m;
}

}  // namespace

// Each level is made from the one before it, down to 1 by 1: a 256 by 256 image gets 8 levels,
// starting at 128. The full-size picture stays in rgba and is not repeated in mips.
void buildMips(TextureImage& img) {
    img.mips.clear();
    img.mips.reserve(16);
    int w = img.width, h = img.height;
    const std::vector<std::uint8_t>* src = &img.rgba;
    while (w > 1 || h > 1) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        TextureImage::Level l{nw, nh, std::vector<std::uint8_t>(static_cast<size_t>(nw) * nh * 4)};
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c) {
                    // The limits matter once one side is down to 1 while the other still shrinks:
                    // both samples then take the same row or column.
                    const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                    const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                    auto at = [&](int xx, int yy) { return static_cast<int>((*src)[(static_cast<size_t>(yy) * w + xx) * 4 + c]); };
                    // Adding 2 rounds to the nearest value instead of down: 10, 10, 11 and 11 sum
                    // to 42 and give 11.
                    l.rgba[(static_cast<size_t>(y) * nw + x) * 4 + c] =
                        static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
        img.mips.push_back(std::move(l));
        // Set after the push, so it points at the level where it now lives and not at the
        // moved-from l.
        src = &img.mips.back().rgba;
        w = nw;
        h = nh;
    }
}

TextureImage paintTexture(std::string_view name) {
    auto& p = painters();
    auto it = p.find(name);
    // An unknown name gives an empty image, not an error.
    return it == p.end() ? TextureImage{} : it->second();
}

struct TextureLibrary::Impl {
    // Guards the three maps below and the start of the worker.
    std::mutex mutex;
    std::condition_variable painted;
    std::map<std::string, std::shared_ptr<const TextureImage>, std::less<>> images;
    // True while some thread paints the name; false and absent mean the same.
    std::map<std::string, bool, std::less<>> inProgress;
    std::map<std::string, bool, std::less<>> released;  // the worker does not paint these again
    std::thread worker;
    ~Impl() {
        // The worker uses this object through a plain pointer, so it must end first; destroying a
        // joinable std::thread would also end the program.
        if (worker.joinable()) worker.join();
    }
};

TextureLibrary& TextureLibrary::global() {
    static TextureLibrary lib;
    return lib;
}

std::shared_ptr<TextureLibrary::Impl> TextureLibrary::impl() {
    static std::once_flag once;
    std::call_once(once, [this] { m_impl = std::make_shared<Impl>(); });
    return m_impl;
}

const std::vector<std::string>& TextureLibrary::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        // Map order, so the list is sorted; the worker paints in this order.
        for (const auto& [k, f] : painters()) v.push_back(k);
        return v;
    }();
    return n;
}

void TextureLibrary::registerNames() {
    for (const auto& n : names()) AssetCatalog::global().add("texture", n);
}

bool TextureLibrary::has(std::string_view name) const { return painters().count(name) > 0; }

namespace {
std::shared_ptr<const TextureImage> paintOnce(TextureLibrary::Impl& d, std::string_view name, bool skipReleased = false) {
    std::unique_lock lock(d.mutex);
    // Only the worker passes skipReleased. An image() call for a released name paints it again.
    if (skipReleased && d.released.count(name)) return nullptr;
    // Waiters check again after each wake-up, because painted is signalled for any texture. If the
    // image was released in the meantime, the loop ends and this thread paints it itself.
    for (;;) {
        if (auto it = d.images.find(name); it != d.images.end()) return it->second;
        auto ip = d.inProgress.find(name);
        if (ip == d.inProgress.end() || !ip->second) break;
        d.painted.wait(lock);
    }
    d.inProgress[std::string(name)] = true;
    // Painting is slow, so it runs without the lock; the mark just set makes other callers of this
    // name wait, while other textures stay available.
    lock.unlock();
    auto painted = std::make_shared<TextureImage>(paintTexture(name));
    buildMips(*painted);
    std::shared_ptr<const TextureImage> img = std::move(painted);
    lock.lock();
    // Image and mark change under one lock, before the signal, so a woken waiter finds the image
    // and does not start painting.
    d.images[std::string(name)] = img;
    d.inProgress[std::string(name)] = false;
    d.painted.notify_all();
    return img;
}
}  // namespace

std::shared_ptr<const TextureImage> TextureLibrary::image(std::string_view name) {
    // Turned away here, an unknown name leaves no entry in the maps; the caller gets null.
    if (!has(name)) return nullptr;
    return paintOnce(*impl(), name);
}

void TextureLibrary::prepareAll() {
    auto d = impl();
    std::lock_guard lock(d->mutex);
    // Without threads each texture is painted when a scene first asks for it.
    if (d->worker.joinable() || !kThreads) return;
    // If the worker held the shared pointer instead, it could become the last owner and run the
    // destructor that joins it, from its own thread.
    Impl* raw = d.get();
    // The worker only touches the library's own state, which joins it before going away.
    d->worker = std::thread([raw] {
        for (const auto& n : names()) paintOnce(*raw, n, true);
    });
}

void TextureLibrary::release(std::string_view name) {
    auto d = impl();
    std::lock_guard lock(d->mutex);
    auto it = d->images.find(name);
    // A texture that is not painted yet is not marked as released, so the worker will still paint
    // it.
    if (it == d->images.end()) return;
    // Drops only the library's share; whoever still holds the image keeps it alive.
    d->images.erase(it);
    d->released[std::string(name)] = true;
}

void TextureLibrary::releaseAll() {
    auto d = impl();
    std::lock_guard lock(d->mutex);
    // The marks are taken from the map's keys, so this has to come before the clear.
    for (const auto& [name, img] : d->images) d->released[name] = true;
    d->images.clear();
}

}  // namespace engine
