// The UI really draws: texts and images leave pixels in a GL frame buffer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/gl_test_context.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UiGl : public uitest::UiTest {
protected:
    void SetUp() override {
        if (!shared().context()) GTEST_SKIP() << "no OpenGL here (" << why() << ")";
        h.engine().screen().set(gl.width(), gl.height());
        ASSERT_TRUE(ui.initGraphics(gl.window(), gl.context()));
    }
    // One context for the whole program: GL drivers do not give everything back when a context
    // goes, and the sanitizer would call that a leak of ours.
    static std::string& why() {
        static std::string w;
        return w;
    }
    static GlTestContext& shared() {
        static GlTestContext* c = [] {
            auto* g = new GlTestContext;
            g->create(640, 360, &why());
            return g;
        }();
        return *c;
    }
    void TearDown() override { ui.shutdownGraphics(); }
    // Pixels of a screen rect that differ from the clear colour (black).
    int litPixels(const std::vector<std::uint8_t>& px, const Rect& r, int channel) const {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x)
                if (x >= 0 && y >= 0 && x < gl.width() && y < gl.height() && px[(size_t(y) * gl.width() + x) * 4 + channel] > 128) ++n;
        return n;
    }
    GlTestContext& gl = shared();
};

TEST_F(UiGl, ATextAndAnImageDrawPixels) {
    ASSERT_TRUE(
        load(R"({"name":"Panel","components":[{"type":"UiRect","anchor":"TopLeft","pivot":[0,0],"position":[40,40],"size":[400,200]},
                           {"type":"Image","color":[1,0,0,1],"cornerRadius":20}]},
                        {"name":"Label","components":[{"type":"UiRect","anchor":"BottomRight","pivot":[1,1],"position":[-40,-40],"size":[600,200]},
                           {"type":"Text","text":"KASMO","fontSize":120,"color":[0,1,0,1],"bold":true}]})"));
    gl.clear(Color::black());
    h.frame();
    const auto px = gl.readPixels();
    const Rect panel = ui.rectOf(*h.obj("Panel")), label = ui.rectOf(*h.obj("Label"));
    // The panel is a solid red block (its rounded corners aside); the label is green strokes on black.
    EXPECT_GT(litPixels(px, panel, 0), int(panel.width * panel.height * 0.9f));
    EXPECT_EQ(litPixels(px, panel, 1), 0);
    const int green = litPixels(px, label, 1);
    EXPECT_GT(green, 200);
    EXPECT_LT(green, int(label.width * label.height * 0.8f));
    EXPECT_EQ(litPixels(px, label, 0), 0);
}

TEST_F(UiGl, ARadialFillCoversItsShareOfTheDial) {
    ASSERT_TRUE(load(R"({"name":"Dial","components":[{"type":"UiRect","size":[400,400]},
                           {"type":"Image","fillMethod":"Radial360","fillOrigin":"Top","fillAmount":0.25}]})"));
    gl.clear(Color::black());
    h.frame();
    const auto px = gl.readPixels();
    const Rect r = ui.rectOf(*h.obj("Dial"));
    const Rect topRight{r.x + r.width / 2, r.y, r.width / 2, r.height / 2};
    const Rect topLeft{r.x, r.y, r.width / 2, r.height / 2};
    // A quarter sweep clockwise from the top fills the top-right quadrant and nothing else.
    EXPECT_GT(litPixels(px, topRight, 0), int(topRight.width * topRight.height * 0.95f));
    EXPECT_LT(litPixels(px, topLeft, 0), int(topLeft.width * 2));
}

// Each language's letters are in the font atlas: a Cyrillic or Polish label draws its own glyphs,
// not the '?' a letter the atlas lacks falls back to.
TEST_F(UiGl, CyrillicAndPolishLettersDrawTheirOwnGlyphs) {
    ASSERT_TRUE(load(R"({"name":"Label","components":[{"type":"UiRect","size":[600,200]},
                           {"type":"Text","text":"????","fontSize":120,"color":[0,1,0,1],"bold":true}]})"));
    Text* t = h.obj("Label")->getComponent<Text>();
    auto green = [&](const char* text) {
        t->setText(text);
        gl.clear(Color::black());
        h.frame();
        return litPixels(gl.readPixels(), ui.rectOf(*h.obj("Label")), 1);
    };
    const int fallback = green("????");
    ASSERT_GT(fallback, 200);
    for (const char* text : {"ЖЖЖЖ", "ЩЩЩЩ", "ŁŁŁŁ", "ŻŻŻŻ"}) {
        const int lit = green(text);
        EXPECT_GT(std::abs(lit - fallback), fallback / 4) << text << " draws like the fallback: " << lit << " vs " << fallback << " pixels";
    }
}

}  // namespace
