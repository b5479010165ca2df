#include "platform/ui/ui_fonts.h"
#include "platform/ui/text_metrics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The game ships its label fonts in data/fonts: they do not depend on a distribution's font folder.
TEST(UiFonts, ComeFromTheGamesData) {
    for (bool bold : {false, true}) {
        const std::string f = engine::uiFontFile(ROWEREK_DATA_DIR, bold);
        EXPECT_EQ(std::filesystem::path(f).parent_path(), std::filesystem::path(ROWEREK_DATA_DIR) / "fonts") << f;
    }
}

// Both ends of a range count: {0x20, 0x7E} gives 95 values. Overlapping ranges would yield
// duplicates, and hi must stay below 0xFFFFFFFF, or c wraps to 0 and the loop never ends.
std::vector<std::uint32_t> codePoints(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges) {
    std::vector<std::uint32_t> out;
    for (auto [lo, hi] : ranges)
        for (std::uint32_t c = lo; c <= hi; ++c) out.push_back(c);
    return out;
}

TEST(UiFonts, CoverLatinPolishAndCyrillic) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> chars;
    };
    const Case cases[] = {
        {"Basic Latin", codePoints({{0x20, 0x7E}})},
        {"Latin-1", codePoints({{0xA0, 0xFF}})},
        {"Polish",
         {0x104, 0x105, 0x106, 0x107, 0x118, 0x119, 0x141, 0x142, 0x143, 0x144, 0xD3, 0xF3, 0x15A, 0x15B, 0x179, 0x17A, 0x17B, 0x17C}},
        {"Cyrillic", codePoints({{0x400, 0x45F}})},
    };
    for (bool bold : {false, true}) {
        const std::string f = engine::uiFontFile(ROWEREK_DATA_DIR, bold);
        ASSERT_FALSE(f.empty());
        for (const Case& c : cases) EXPECT_TRUE(engine::missingGlyphs(f, c.chars).empty()) << c.name << " in " << f;
    }
}

TEST(UiFonts, AFileThatIsNoFontMissesEverything) {
    const std::vector<std::uint32_t> wanted = {'a', 0x142};
    EXPECT_EQ(engine::missingGlyphs(std::string(ROWEREK_DATA_DIR) + "/config/scenes.json", wanted), wanted);
    EXPECT_EQ(engine::missingGlyphs("/nonexistent.ttf", wanted), wanted);
}

// The atlas the labels are drawn from bakes what the fonts cover: Latin, Polish, Cyrillic.
TEST(UiFonts, TheAtlasHasTheLettersOfEveryScript) {
    engine::useTextMetricsData(ROWEREK_DATA_DIR);
    for (bool bold : {false, true}) {
        EXPECT_TRUE(engine::missingTextGlyphs("ROWEREK 0:00 +25 ÀÉÖ ß", bold).empty());
        EXPECT_TRUE(engine::missingTextGlyphs("ŁĄKI ŻÓŁW ŚĆŃĘŹ łąkiżółwśćńęź", bold).empty());
        EXPECT_TRUE(engine::missingTextGlyphs("ЛУГА ЁЖИК ЩЪЫЬЭЮЯ ёжик ЄІЇҐ", bold).empty());
        // 日 stands twice in the text but is expected once, and the space between the words is not
        // reported as missing.
        EXPECT_EQ(engine::missingTextGlyphs("日本 日", bold), (std::vector<std::uint32_t>{0x65E5, 0x672C}));
    }
}

// The atlas bakes the scripts of the game's languages and their neighbours, and beyond them only
// what a strings file asks for: a Kazakh translation brings its own letters, no file brings the
// rest of the Cyrillic block.
TEST(UiFonts, TheAtlasBakesTheLettersTheStringsUse) {
    const auto dir = std::filesystem::temp_directory_path() / ("rowerek_glyphs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "strings");
    auto has = [](const std::vector<std::uint32_t>& v, std::uint32_t c) { return std::binary_search(v.begin(), v.end(), c); };
    const auto plain = engine::uiGlyphs(dir.string());
    EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end()));
    for (std::uint32_t c : {0x41u, 0xE9u, 0x142u, 0x17Cu, 0x416u, 0x451u, 0x457u, 0x490u}) EXPECT_TRUE(has(plain, c)) << c;
    for (std::uint32_t c : {0x4D8u, 0x4D9u, 0x492u, 0x4AFu}) EXPECT_FALSE(has(plain, c)) << c;
    {
        std::ofstream f(dir / "strings" / "kk.json");
        f << R"({"menu": {"play": "Ә ә"}, "hud.gas": "Ғ ү"})";
    }
    {
        std::ofstream f(dir / "strings" / "broken.json");
        f << "{\"a\": \"Ҷ";  // does not parse: adds nothing
    }
    const auto kazakh = engine::uiGlyphs(dir.string());
    for (std::uint32_t c : {0x4D8u, 0x4D9u, 0x492u, 0x4AFu, 0x416u}) EXPECT_TRUE(has(kazakh, c)) << c;
    EXPECT_FALSE(has(kazakh, 0x4B6u));
    EXPECT_EQ(kazakh.size(), plain.size() + 4);
    std::filesystem::remove_all(dir);
}

}  // namespace
