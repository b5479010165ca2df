/*
 * Measures labels and finds missing glyphs with an ImGui font atlas that is never drawn from. The
 * first measure builds the atlas from the folder known at that moment, so useTextMetricsData has
 * to run before it; a later folder does not rebuild anything.
 */
#include "platform/ui/text_metrics.h"

#include <algorithm>
#include <cfloat>
#include <mutex>

#include "platform/ui/ui_font_set.h"

#include <imgui_internal.h>

namespace engine {

namespace {

// One atlas for the process, built on first use on the CPU only (no texture is uploaded).
std::string& metricsDataDir() {
    static std::string dir;
    return dir;
}

// The atlas owns the fonts that the set points to, so the two live and die together.
struct Metrics {
    ImFontAtlas atlas;
    UiFontSet set;
    Metrics() {
        set.load(atlas, metricsDataDir());
        atlas.Build();
    }
};

Metrics& metrics() {
    static Metrics m;
    return m;
}

}  // namespace

void useTextMetricsData(const std::string& dataDir) {
    // The first non-empty folder wins; later calls change nothing.
    if (metricsDataDir().empty()) metricsDataDir() = dataDir;
}

std::vector<std::uint32_t> missingTextGlyphs(std::string_view text, bool bold) {
    static std::mutex lock;
    std::lock_guard g(lock);
    // Every size bakes the same characters; the smallest answers for all.
    ImFont* f = metrics().set.pick(bold, 0);
    std::vector<std::uint32_t> out;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, s, end);
        // A decoder that consumed no bytes would leave s in place and the loop would not end.
        if (n <= 0) break;
        s += n;
        if (c == '\n') continue;
        if (!f->FindGlyphNoFallback(static_cast<ImWchar>(c)) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

Vec2 measureText(std::string_view text, float fontSize, bool bold) {
    // Written as a negation so that a NaN size also measures as zero.
    if (text.empty() || !(fontSize > 0)) return {0, 0};
    static std::mutex lock;
    std::lock_guard g(lock);
    ImFont* f = metrics().set.pick(bold, fontSize);
    float widest = 0;
    int lines = 0;
    const char* s = text.data();
    const char* end = s + text.size();
    while (true) {
        const char* nl = std::find(s, end, '\n');
        widest = std::max(widest, f->CalcTextSizeA(fontSize, FLT_MAX, 0, s, nl).x);
        ++lines;
        // A trailing newline counts as one more empty line: "ab\n" at size 20 is 40 high.
        if (nl == end) break;
        s = nl + 1;
    }
    return {widest, fontSize * static_cast<float>(lines)};
}

}  // namespace engine
