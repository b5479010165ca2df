// The canvas and overlay drawn with Dear ImGui's draw lists over the 3D frame. ImGui is used as
// a font and batching layer only: no windows, no ImGui input; the screen size comes from us.
#include "platform/ui/ui_painter.h"

// The GL header first: the ImGui GL backend builds on its declarations.
#include "platform/render/gl.h"

#include <imgui.h>

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/threads.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_font_set.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_textures.h"

namespace engine {

namespace {

// Channels are clamped and rounded, so 0.5 becomes 128 and 1.7 becomes 255. A channel that is not
// finite counts as 0.
ImU32 toU32(const Color& c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(clamp01(std::isfinite(v) ? v : 0.0f) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

ImTextureID texId(GLuint t) { return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t)); }

// The font atlas with the faces it holds, built away from any ImGui context.
struct Fonts {
    // The ImFont pointers in `set` belong to this atlas, so the two have to live and die together.
    ImFontAtlas atlas;
    UiFontSet set;
};

// Handed over by pointer because the ImGui context keeps the atlas's address, so the atlas must
// not move once built.
std::unique_ptr<Fonts> buildFonts(const std::string& dataDir) {
    auto f = std::make_unique<Fonts>();
    // No rows of padding up to a power of two: a third of the texture at these sizes.
    f->atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    f->set.load(f->atlas, dataDir);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    // The atlas keeps the result, so the later call in uploadFontAlpha only fetches the pixels,
    // and the slow part stays on whichever thread runs this.
    f->atlas.GetTexDataAsAlpha8(&px, &w, &h);  // rasterises every glyph
    return f;
}

// Fonts a window started building before its GL context was up (prepareFonts).
std::mutex g_preparedLock;
// Names the folder g_prepared was started for; both are touched only under the lock.
std::string g_preparedDir;
std::future<std::unique_ptr<Fonts>> g_prepared;

// Uses the prepared fonts if they were started for the same folder, else builds them on the spot.
// Taking them empties g_prepared, so a second painter bakes its own set.
std::unique_ptr<Fonts> takeFonts(const std::string& dataDir) {
    std::future<std::unique_ptr<Fonts>> ready;
    {
        // Held just for the move: waiting for the bake under the lock would block prepareFonts for
        // as long.
        std::lock_guard g(g_preparedLock);
        if (g_prepared.valid() && g_preparedDir == dataDir) ready = std::move(g_prepared);
    }
    return ready.valid() ? ready.get() : buildFonts(dataDir);
}

// Exact comparison is enough: an unturned command carries the default values, and anything else
// merely takes the vertex loop in draw.
bool identity(const UiTransform& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0; }

// Owns one ImGui context, the font atlas and the GL textures, so its GL context must be current
// from init to destruction. draw may be called only after init has succeeded. ImGui's current
// context is global, which is why each entry point selects its own first.
class ImGuiPainter : public UiPainter {
public:
    // The backend must shut down while its ImGui context still exists, so that context goes last.
    // When init stopped before creating one, no GL object was made and there is nothing to
    // release.
    ~ImGuiPainter() override {
        if (!m_ctx) return;
        ImGui::SetCurrentContext(m_ctx);
        for (auto& [name, tex] : m_textures)
            if (tex) glDeleteTextures(1, &tex);
        if (m_fontTex) glDeleteTextures(1, &m_fontTex);
        if (m_backend) ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(m_ctx);  // leaves the atlas, which is ours
    }

    explicit ImGuiPainter(std::string dataDir) : m_dataDir(std::move(dataDir)) { useTextMetricsData(m_dataDir); }

    bool init() {
        // Leaving before takeFonts keeps a prepared bake available for another painter.
        if (!glGetString(GL_VERSION)) return false;
        m_fonts = takeFonts(m_dataDir);
        m_ctx = ImGui::CreateContext(&m_fonts->atlas);
        ImGui::SetCurrentContext(m_ctx);
        ImGuiIO& io = ImGui::GetIO();
        // Otherwise ImGui would save its settings file into the working directory.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        const char* glsl = epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es";
        m_backend = ImGui_ImplOpenGL3_Init(glsl);
        if (!m_backend) logError("UI: the OpenGL backend of ImGui did not start; the UI will not be drawn");
        else uploadFontAlpha(io);
        return m_backend;
    }

    // The backend would expand the atlas to RGBA (four times the memory, and the CPU copy in
    // both forms at once); one channel read as white with alpha draws the same.
    void uploadFontAlpha(ImGuiIO& io) {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        if (!px) return;
        glGenTextures(1, &m_fontTex);
        glBindTexture(GL_TEXTURE_2D, m_fontTex);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Rows are packed without gaps, while GL by default expects each to start on a multiple of
        // 4 bytes: a 5 byte row would be read as 8 and the picture would skew.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#if defined(__EMSCRIPTEN__)
        {
            // WebGL 2 has no texture swizzle: luminance and alpha, white with the atlas as alpha
            // (half of what the backend's RGBA would take).
            std::vector<unsigned char> la(static_cast<std::size_t>(w) * h * 2, 255);
            // Only the second byte of each pair is written; the first keeps the 255 it was filled
            // with, which is the white.
            for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) la[i * 2 + 1] = px[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
        }
#else
        // Red, green and blue read as 1 and alpha reads the stored channel, so a glyph takes the
        // vertex colour with its coverage as alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
#endif
        // The backend makes its own font texture with its other objects; a 1x1 stand-in keeps
        // it from converting the atlas, and is dropped for ours straight after.
        static const unsigned char blank[4] = {255, 255, 255, 255};
        unsigned char* alpha = io.Fonts->TexPixelsAlpha8;
        io.Fonts->TexPixelsAlpha8 = nullptr;
        io.Fonts->TexPixelsRGBA32 = reinterpret_cast<unsigned int*>(const_cast<unsigned char*>(blank));
        io.Fonts->TexWidth = io.Fonts->TexHeight = 1;
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        io.Fonts->TexPixelsRGBA32 = nullptr;
        io.Fonts->TexPixelsAlpha8 = alpha;
        io.Fonts->TexWidth = w;
        io.Fonts->TexHeight = h;
        // Has to follow DestroyFontsTexture, which resets the atlas's texture id.
        io.Fonts->SetTexID(texId(m_fontTex));
        // The GPU has the pixels now, so the CPU copy and the font file data can go. Glyph sizes
        // and texture coordinates stay with the fonts, and text can still be measured and drawn.
        io.Fonts->ClearTexData();
        io.Fonts->ClearInputData();
    }

    void draw(const std::vector<UiDrawCommand>& commands, int w, int h) override {
        // A window without area has nothing to draw on.
        if (w <= 0 || h <= 0) return;
        ImGui::SetCurrentContext(m_ctx);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
        // ImGui wants a positive time step; no widget is animated here, so a fixed one does.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        // This list needs no window. Commands are painted in list order, so a later one covers an
        // earlier one.
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        for (const UiDrawCommand& c : commands) {
            // Marks where this command's vertices begin, so the turn below leaves earlier ones
            // alone: with 40 already there and 4 added, only 40 to 43 move.
            const int first = dl->VtxBuffer.Size;
            switch (c.kind) {
                case UiDrawCommand::Kind::Image:
                case UiDrawCommand::Kind::OverlayTexture: image(dl, c); break;
                case UiDrawCommand::Kind::Text:
                case UiDrawCommand::Kind::OverlayLabel: text(dl, c, c.color); break;
                case UiDrawCommand::Kind::OverlayButton: overlayButton(dl, c); break;
                case UiDrawCommand::Kind::FocusRing:
                    // The ring is at least one pixel thick, even with an outlineWidth of 0.
                    dl->AddRect(ImVec2(c.rect.x, c.rect.y), ImVec2(c.rect.x + c.rect.width, c.rect.y + c.rect.height), toU32(c.color),
                                c.cornerRadius, 0, std::max(1.0f, c.outlineWidth));
                    break;
            }
            // Turned overlay items: their vertices are turned after the fact, text included.
            if (!identity(c.transform))
                for (int i = first; i < dl->VtxBuffer.Size; ++i) {
                    ImDrawVert& v = dl->VtxBuffer[i];
                    const Vec2 p = c.transform.apply({v.pos.x, v.pos.y});
                    v.pos = ImVec2(p.x, p.y);
                }
        }
        ImGui::Render();
        glViewport(0, 0, w, h);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

private:
    ImFont* font(bool bold, float size) const { return m_fonts->set.pick(bold, size); }

    // Returns 0 for a name without pixels, which callers draw as a flat colour. The upload happens
    // once per name, so pixels that change later under the same name are not picked up.
    GLuint texture(const std::string& name) {
        auto it = m_textures.find(name);
        if (it != m_textures.end()) return it->second;
        GLuint tex = 0;
        UiPixels px;
        if (uiTexturePixels(name, px)) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            // This filter needs every level of the chain to exist, or the texture counts as
            // incomplete; hence the loop down to 1x1 and the GL_TEXTURE_MAX_LEVEL after it.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
            // Smaller levels averaged here: glGenerateMipmap costs a software renderer a blit
            // shader compilation (about 0.1 s) on the first frame that shows an image.
            GLint level = 0;
            // Sides halve rounding down but stay at least 1: 5x2 becomes 2x1, then 1x1, ending at
            // level 2. A 1x1 image skips the loop.
            for (int w = px.width, h = px.height; w > 1 || h > 1;) {
                const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
                std::vector<std::uint8_t> half(static_cast<size_t>(nw) * nh * 4);
                for (int y = 0; y < nh; ++y)
                    for (int x = 0; x < nw; ++x)
                        for (int c = 0; c < 4; ++c) {
                            auto at = [&](int xx, int yy) {
                                // The clamp matters once a side has shrunk to 1: the second sample
                                // would be column 1 and falls back to column 0.
                                return px.rgba[(static_cast<size_t>(std::min(yy, h - 1)) * w + std::min(xx, w - 1)) * 4 + c];
                            };
                            // The + 2 rounds to nearest instead of down. The sum is done in int,
                            // so four samples of 255 do not overflow.
                            half[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>(
                                (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
                        }
                // Swapped in only after the whole level is computed, since each level is averaged
                // from the one before.
                px.rgba = std::move(half);
                w = nw;
                h = nh;
                glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        } else {
            logWarn("UI: no texture named '" + name + "'; drawn as a flat colour");
        }
        m_textures[name] = tex;  // unknown names are remembered as flat, and warned about once
        return tex;
    }

    // A fan from the first point, in fractions of the rect (v down); textured or flat.
    void fan(ImDrawList* dl, const Rect& r, GLuint tex, const std::vector<Vec2>& unit, ImU32 col) {
        // Fewer than three points enclose no area and would make the index count below zero or
        // negative.
        if (unit.size() < 3) return;
        // Flat shapes sample the white pixel of the font atlas, so the same shader yields the
        // plain vertex colour.
        const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
        dl->PushTextureID(tex ? texId(tex) : ImGui::GetIO().Fonts->TexID);
        const int n = static_cast<int>(unit.size());
        // The reserved counts must match what is written below: 5 points make 3 triangles, so 9
        // indices.
        dl->PrimReserve((n - 2) * 3, n);
        // Read after PrimReserve, which may restart the numbering, and before PrimWriteVtx, which
        // advances it.
        const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        for (const Vec2& u : unit) dl->PrimWriteVtx(ImVec2(r.x + u.x * r.width, r.y + u.y * r.height), tex ? ImVec2(u.x, u.y) : white, col);
        for (int i = 1; i + 1 < n; ++i) {
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
        dl->PopTextureID();
    }

    // Gives the visible part of a partly filled image as a polygon in fractions of the rect. The
    // fan uses the same points as texture coordinates, so filling uncovers the picture rather than
    // squeezing it.
    static std::vector<Vec2> fillShape(const UiDrawCommand& c) {
        const float f = clamp01(c.fillAmount);
        switch (c.fillMethod) {
            case FillMethod::Horizontal: {
                // With a quarter filled, the right origin covers 0.75 to 1 and the others 0 to
                // 0.25.
                const float u0 = c.fillOrigin == FillOrigin::Right ? 1 - f : 0, u1 = u0 + f;
                return {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
            }
            case FillMethod::Vertical: {
                // v grows downwards, so a quarter filled from the bottom covers 0.75 to 1.
                const float v0 = c.fillOrigin == FillOrigin::Top ? 0 : 1 - f, v1 = v0 + f;
                return {{0, v0}, {1, v0}, {1, v1}, {0, v1}};
            }
            case FillMethod::Radial360: {
                // Angles on screen (y down): growing angles turn clockwise.
                const float pi = 3.14159265f;
                float start = pi / 2;  // the middle of the bottom edge
                if (c.fillOrigin == FillOrigin::Right) start = 0;
                if (c.fillOrigin == FillOrigin::Top) start = -pi / 2;
                if (c.fillOrigin == FillOrigin::Left) start = pi;
                const float dir = c.clockwise ? 1.0f : -1.0f, sweep = f * 2 * pi;
                auto edge = [](float a) {
                    const Vec2 d{std::cos(a), std::sin(a)};
                    // Dividing by the larger component pushes the point from the circle out to the
                    // square: 0 degrees gives (1, 0.5), 45 degrees gives (1, 1).
                    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
                    return Vec2{0.5f, 0.5f} + d * (0.5f / m);
                };
                std::vector<Vec2> pts{{0.5f, 0.5f}, edge(start)};
                // The square's outline between the two ends is straight except at its corners.
                for (int k = -8; k <= 8; ++k) {
                    // Corners sit at 45 degrees plus quarter turns. The range of k reaches past a
                    // full turn either way from each start.
                    const float corner = pi / 4 + k * pi / 2;
                    const float t = (corner - start) * dir;
                    // Half filled clockwise from the bottom, the sweep is pi and the corners at
                    // pi/4 and 3pi/4 along it pass: bottom left, then top left.
                    if (t > 0 && t < sweep) pts.push_back(edge(corner));
                }
                // A counterclockwise sweep finds its corners in reverse, and the fan needs them in
                // the order they are met. The centre and the start point keep their places.
                std::sort(pts.begin() + 2, pts.end(), [&](const Vec2& a, const Vec2& b) {
                    auto along = [&](const Vec2& p) {
                        // atan2 jumps by a full turn at the left edge, so the distance is brought
                        // back to zero or above before comparing.
                        float t = (std::atan2(p.y - 0.5f, p.x - 0.5f) - start) * dir;
                        while (t < 0) t += 2 * pi;
                        return t;
                    };
                    return along(a) < along(b);
                });
                pts.push_back(edge(start + dir * sweep));
                return pts;
            }
            case FillMethod::None: break;
        }
        return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    }

    void image(ImDrawList* dl, const UiDrawCommand& c) {
        const Rect& r = c.rect;
        // Tested before the texture lookup, so an invisible image triggers no upload.
        if (r.width <= 0 || r.height <= 0 || c.color.a <= 0) return;
        const ImU32 col = toU32(c.color);
        const GLuint tex = c.texture.empty() ? 0 : texture(c.texture.name);
        // A full image takes the path below, the one that rounds corners; a partial one is cut
        // square by the fan.
        const bool partial = c.fillMethod != FillMethod::None && c.fillAmount < 1;
        if (partial) {
            if (c.fillAmount > 0) fan(dl, r, tex, fillShape(c), col);
            return;
        }
        const ImVec2 p0(r.x, r.y), p1(r.x + r.width, r.y + r.height);
        // The radius stops at half the shorter side: a 100x20 rect asking for 30 gets 10.
        const float round = std::min(c.cornerRadius, std::min(r.width, r.height) * 0.5f);
        if (tex) dl->AddImageRounded(texId(tex), p0, p1, ImVec2(0, 0), ImVec2(1, 1), col, round, ImDrawFlags_RoundCornersAll);
        else dl->AddRectFilled(p0, p1, col, round, ImDrawFlags_RoundCornersAll);
    }

    // Measures all lines first, since the block's height decides where the first one starts. The
    // colour comes separately because a button's own colour is its fill.
    void text(ImDrawList* dl, const UiDrawCommand& c, const Color& color) {
        if (c.text.empty() || c.fontSize <= 0) return;
        ImFont* f = font(c.bold, c.fontSize);
        const float size = c.fontSize;
        struct Line {
            const char *b, *e;
            float w;
        };
        std::vector<Line> lines;
        const char* s = c.text.data();
        const char* end = s + c.text.size();
        while (true) {
            const char* nl = std::find(s, end, '\n');
            lines.push_back({s, nl, f->CalcTextSizeA(size, FLT_MAX, 0, s, nl).x});
            // Checked after the push, so text ending in a line break gets an empty last line that
            // counts towards the height.
            if (nl == end) break;
            s = nl + 1;
        }
        // The value counts through rows of three: 7 gives column 1 and row 2, the bottom centre.
        const int col = static_cast<int>(c.align) % 3, row = static_cast<int>(c.align) / 3;
        const float total = size * static_cast<float>(lines.size());
        const Rect& r = c.rect;
        // Nothing is clipped: two 16 pixel lines centred in a 20 pixel rect start 6 pixels above
        // it.
        float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) * 0.5f : r.y + r.height - total;
        const ImU32 main = toU32(color), outline = toU32(c.outlineColor);
        const float ow = c.outlineWidth;
        for (const Line& l : lines) {
            const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.w) * 0.5f : r.x + r.width - l.w;
            if (ow > 0 && c.outlineColor.a > 0) {
                // Eight shifted copies go under the text; 0.7 on the diagonals keeps them about as
                // far out as the straight ones.
                static const Vec2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
                for (const Vec2& d : dirs) dl->AddText(f, size, ImVec2(x + d.x * ow, y + d.y * ow), outline, l.b, l.e);
            }
            dl->AddText(f, size, ImVec2(x, y), main, l.b, l.e);
            y += size;
        }
    }

    void overlayButton(ImDrawList* dl, const UiDrawCommand& c) {
        const Rect& r = c.rect;
        const ImVec2 p0(r.x, r.y), p1(r.x + r.width, r.y + r.height);
        // Darkens a held button to 60 percent but keeps its alpha, so it stays as see-through as
        // before.
        const Color fill = c.pressed ? Color{c.color.r * 0.6f, c.color.g * 0.6f, c.color.b * 0.6f, c.color.a} : c.color;
        dl->AddRectFilled(p0, p1, toU32(fill), c.cornerRadius);
        dl->AddRect(p0, p1, toU32({1, 1, 1, 0.35f}), c.cornerRadius, 0, 2.0f);
        text(dl, c, Color::white());
    }

    std::string m_dataDir;
    ImGuiContext* m_ctx = nullptr;
    bool m_backend = false;
    GLuint m_fontTex = 0;
    // Freed after the destructor body, when the context pointing at the atlas is already gone.
    std::unique_ptr<Fonts> m_fonts;
    std::map<std::string, GLuint> m_textures;
};

}  // namespace

// One bake can wait at a time: a further call does nothing, even for another folder, and takeFonts
// then builds that folder's fonts itself.
void UiPainter::prepareFonts(const std::string& dataDir) {
    std::lock_guard g(g_preparedLock);
    if (g_prepared.valid()) return;
    g_preparedDir = dataDir;
    // Without threads the fonts are baked when first asked for.
    g_prepared = std::async(kThreads ? std::launch::async : std::launch::deferred, buildFonts, dataDir);
}

// Returns null when there is no GL or the backend fails; the half-made painter cleans up after
// itself on the way out.
std::unique_ptr<UiPainter> UiPainter::create(const std::string& dataDir) {
    auto p = std::make_unique<ImGuiPainter>(dataDir);
    if (!p->init()) return nullptr;
    return p;
}

}  // namespace engine
