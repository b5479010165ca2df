// The player's words: one strings file per language, English the base of every other; scenes
// name texts by key and the code looks them up, so a translation is only a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/core/strings.h"
#include "platform/ui/text.h"

using engine::Strings;

namespace {

namespace fs = std::filesystem;

// A data folder of its own with the given strings files.
std::string dataWith(const std::string& name, const std::map<std::string, std::string>& files) {
    const fs::path dir = fs::temp_directory_path() / ("rowerek-strings-" + name + "-" + std::to_string(::getpid()));
    // Callers may reuse a name, as the broken-file cases do, so what an earlier call left is
    // dropped and the folder holds just the files given.
    fs::remove_all(dir);
    fs::create_directories(dir / "strings");
    // Each stream closes at the end of its statement, so the text is on disk before a test loads
    // it.
    for (const auto& [file, text] : files) std::ofstream(dir / "strings" / file) << text;
    return dir.string();
}

// Six texts; the count matters, because the partial translation below has two of them and its log
// line must say that 4 are lacking. In the raw string "\n" stays a JSON escape and turns into a
// line break when the file is parsed.
const char* kEnglish = R"({"menu.play": "PLAY", "menu.quit": "QUIT", "level.title": "LEVEL {n}",
    "level.intro": "LEVEL {n}\n{name}", "level.1.name": "MEADOWS", "win.award": "+{award} COINS\nBALANCE {balance}"})";

TEST(Strings, ScenesTextValuesResolveToTheirText) {
    Strings s;
    ASSERT_TRUE(s.load(dataWith("resolve", {{"en.json", kEnglish}}), "en"));
    // Arguments are matched to placeholders by name, so their order and any extra spaces between
    // them change nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"@menu.play", "PLAY"},
        {"@level.title n=3", "LEVEL 3"},
        {"@win.award award=50 balance=120", "+50 COINS\nBALANCE 120"},
        {"@win.award  balance=120   award=50 ", "+50 COINS\nBALANCE 120"},
        {"@level.intro n=1 name=@level.1.name", "LEVEL 1\nMEADOWS"},  // an argument names a text
        {"@@menu.play", "@menu.play"},                                // "@@" writes an "@"
        {"0:00", "0:00"},                                             // anything else as written
        {"", ""},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(s.resolve(value), shown) << value;
    // format takes the key without "@" and the values as a map, and fills placeholders as resolve
    // does.
    EXPECT_EQ(s.format("win.award", {{"award", "7"}, {"balance", "9"}}), "+7 COINS\nBALANCE 9");
}

TEST(Strings, ATranslationLackingATextReadsItInEnglishSaidOnce) {
    const std::string data =
        dataWith("partial", {{"en.json", kEnglish}, {"pl.json", R"({"menu.play": "GRAJ", "level.title": "POZIOM {n}"})"}});
    // The capture starts before load, so the single line expected at the end covers both the
    // loading and all the look-ups.
    testkit::LogCapture log;
    Strings s;
    ASSERT_TRUE(s.load(data, "pl"));
    EXPECT_EQ(s.language(), "pl");
    EXPECT_EQ(s.text("menu.play"), "GRAJ");
    EXPECT_EQ(s.resolve("@level.title n=2"), "POZIOM 2");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.text("menu.quit"), "QUIT");
    // Both the outer text and the one its argument names are lacking in pl.json, so each falls
    // back to English on its own.
    EXPECT_EQ(s.resolve("@level.intro n=1 name=@level.1.name"), "LEVEL 1\nMEADOWS");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("pl.json lacks 4 of the English texts"), std::string::npos) << log.lines()[0];
}

TEST(Strings, AKeyNoFileHasShowsTheKeyAndIsLoggedOnce) {
    testkit::LogCapture log;
    Strings s;
    ASSERT_TRUE(s.load(dataWith("unknown", {{"en.json", kEnglish}}), "en"));
    EXPECT_EQ(s.text("menu.nothing"), "menu.nothing");
    // The second look-up of the same key goes through resolve and must add no second log line; the
    // "@" is not part of what is shown.
    EXPECT_EQ(s.resolve("@menu.nothing"), "menu.nothing");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no 'menu.nothing' in en.json"), std::string::npos) << log.lines()[0];
}

TEST(Strings, ABrokenOrMissingTranslationReadsEnglishWithAMessageNamingTheFile) {
    struct Case {
        std::string name, language, file, expect;
    };
    // An empty file text means that no file is written for that language, which is how the last
    // two cases reach load.
    const std::vector<Case> cases = {
        {"not JSON", "pl", R"({"menu.play": "GRAJ",)", "pl.json: not JSON"},
        {"not an object", "pl", R"(["GRAJ"])", "pl.json: expected an object of key -> text"},
        {"a number for a text", "pl", R"({"menu.play": 5})", "key 'menu.play': expected a text, got number"},
        {"a key with a space", "pl", R"({"menu play": "GRAJ"})", "key 'menu play': only letters"},
        {"no file", "de", "", "de.json: cannot read the file"},
        {"not a language code", "../en", "", "'../en' is not a language code"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> files = {{"en.json", kEnglish}};
        if (!c.file.empty()) files[c.language + ".json"] = c.file;
        testkit::LogCapture log;
        Strings s;
        // load returns false here, yet the object stays usable: its language becomes "en" and
        // look-ups give the English texts.
        EXPECT_FALSE(s.load(dataWith("broken", files), c.language)) << c.name;
        EXPECT_EQ(s.language(), "en") << c.name;
        EXPECT_EQ(s.text("menu.play"), "PLAY") << c.name;
        // One line has to carry both the reason and the fallback to English, so two separate
        // messages would fail.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.expect), std::string::npos) << c.name << ": " << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("the texts are in English"), std::string::npos) << c.name << ": " << log.lines()[0];
    }
}

// A scene built in a language shows that language's words; the checker refuses a key English
// lacks and, over the game's own data, words written out instead of named by key.
TEST(Strings, SceneTextsAreResolvedWhenBuiltAndCheckedWhenParsed) {
    const std::string scene = R"({"name": "t", "objects": [
        {"name": "A", "components": [{"type": "Text", "text": "@menu.play"}]},
        {"name": "B", "components": [{"type": "Text", "text": "@level.intro n=1 name=@level.1.name"}]},
        {"name": "C", "components": [{"type": "Text", "text": "0:00"}]}]})";
    for (const char* lang : {"en", "pl"}) {
        testkit::Harness h;
        // The strings are loaded before the scene, since a Text gets its words when the scene is
        // built. These are the game's own files, so changing one of these texts there means
        // changing the expected words here.
        ASSERT_TRUE(h.engine().strings().load(testkit::dataDir(), lang));
        ASSERT_TRUE(h.load(scene));
        const std::string shown = h.obj("A")->getComponent<engine::Text>()->text();
        EXPECT_EQ(shown, std::string(lang) == "en" ? "PLAY" : "GRAJ");
        EXPECT_EQ(h.obj("B")->getComponent<engine::Text>()->text(), std::string(lang) == "en" ? "LEVEL 1\nMEADOWS" : "POZIOM 1\nŁĄKI");
        EXPECT_EQ(h.obj("C")->getComponent<engine::Text>()->text(), "0:00");
    }

    Strings english;
    english.load(testkit::dataDir(), "en");
    struct Case {
        std::string text, expect;  // expect empty: no issue
    };
    // "0 %" passes without a key while "PLAY" and "ŁĄKI" do not, so letters outside ASCII count as
    // words too. In "@level.title n" the argument has no "=" and value, so the whole text is
    // refused as a key.
    const std::vector<Case> cases = {
        {"@menu.play", ""},
        {"@level.intro n=2 name=@level.2.name", ""},
        {"0 %", ""},
        {"@menu.plya", "no text 'menu.plya' in strings/en.json"},
        {"@level.intro n=2 name=@level.9.name", "no text 'level.9.name' in strings/en.json (argument name)"},
        {"@level.title n", "is not a text key"},
        {"PLAY", "'PLAY' is written out"},
        {"ŁĄKI", "is written out"},
    };
    for (const Case& c : cases) {
        engine::ParseOptions opt{testkit::dataDir() + "/prefabs"};
        // The options hold a pointer, so the strings object must outlive the parse.
        opt.strings = &english;
        opt.textsNeedKeys = true;
        std::vector<engine::SceneIssue> issues;
        // dump adds the quotes and escapes, so the text can be spliced into the scene as a valid
        // JSON string.
        const nlohmann::json text = c.text;
        engine::parseSceneText(
            R"({"name": "t", "objects": [{"name": "A", "components": [{"type": "Text", "text": )" + text.dump() + "}]}]}", "t", opt,
            issues);
        if (c.expect.empty()) {
            EXPECT_TRUE(issues.empty()) << c.text << ": " << (issues.empty() ? "" : issues[0].text());
        } else {
            // Each mistake must give exactly one issue; the assertion also stops the test before
            // issues[0] is read from an empty list.
            ASSERT_EQ(issues.size(), 1u) << c.text;
            EXPECT_NE(issues[0].text().find(c.expect), std::string::npos) << issues[0].text();
        }
    }
}

// Collects the distinct {name} marks of a text: "LEVEL {n}\n{name}" gives {n} and {name}. As a set
// it ignores order and repeats, so a translation may move a placeholder within its sentence. Names
// are lower-case letters and underscores only.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex re(R"(\{[a-z_]+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
}

// Every language the game ships is a full translation: each English text, with the same
// placeholders, so no number goes missing from a label.
TEST(GameStrings, EveryLanguageTranslatesEveryEnglishTextWithItsPlaceholders) {
    // The tables are read straight from the files, because a Strings object would answer a lacking
    // text with the English one and hide the gap.
    Strings::Table en;
    std::string err;
    ASSERT_TRUE(Strings::readFile(Strings::fileOf(testkit::dataDir(), "en"), en, &err)) << err;
    int languages = 0;
    for (const auto& f : fs::directory_iterator(fs::path(testkit::dataDir()) / "strings")) {
        // Every other file in the folder is taken for a translation, so a file that is not a table
        // of texts fails the read below.
        if (f.path().stem() == "en") continue;
        Strings::Table t;
        ASSERT_TRUE(Strings::readFile(f.path().string(), t, &err)) << err;
        ++languages;
        for (const auto& [k, v] : en) {
            auto it = t.find(k);
            if (it == t.end()) {
                // Records the failure and goes on, so one run lists all the lacking texts of all
                // languages.
                ADD_FAILURE() << f.path().filename() << " lacks " << k;
                continue;
            }
            EXPECT_EQ(placeholders(it->second), placeholders(v)) << f.path().filename() << " " << k;
        }
        // The reverse check catches keys left behind in a translation after English dropped or
        // renamed them.
        for (const auto& [k, v] : t) EXPECT_TRUE(en.count(k)) << f.path().filename() << " has " << k << ", which English lacks";
    }
    // With English alone the loop would compare nothing and still pass.
    EXPECT_GE(languages, 1) << "no translation in data/strings";
}

// The code names its texts by literal keys ("hud.no_resets"); each of them must be an English text.
TEST(GameStrings, EveryKeyTheCodeLooksUpIsInEnglish) {
    Strings english;
    english.load(testkit::dataDir(), "en");
    // The sources are found beside the data folder, so the test relies on src and data sharing a
    // parent.
    const fs::path src = fs::path(testkit::dataDir()).parent_path() / "src";
    std::set<std::string> areas;
    // An area is the part of a key before its first dot: "hud.no_resets" gives "hud".
    for (const auto& [k, v] : english.english()) areas.insert(k.substr(0, k.find('.')));
    // A literal of the keys' form whose first part is one of the texts' areas; file names
    // ("settings.json") are not keys.
    static const std::regex literal(R"re("([a-z]+)((\.[a-z0-9_]+)+)")re");
    // Needed because a name such as "settings.json" has the form of a key and would count as one
    // if "settings" were an area.
    static const std::regex fileName(R"(\.(json|db|sqlite|ttf|png|wav|tmp|lock)$)");
    int found = 0;
    for (const auto& f : fs::recursive_directory_iterator(src)) {
        if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
        std::ifstream in(f.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string code = text.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
            // The first group is the area and the second the rest with its dots, so "hud" and
            // ".no_resets" join into the key without its quotes.
            const std::string key = (*it)[1].str() + (*it)[2].str();
            if (!areas.count((*it)[1].str()) || std::regex_search(key, fileName)) continue;
            // Counts look-ups, not distinct keys; a key used in two places adds two.
            ++found;
            EXPECT_TRUE(english.hasKey(key)) << f.path().lexically_relative(src) << " looks up '" << key << "', which en.json lacks";
        }
    }
    EXPECT_GT(found, 40) << "the code's look-ups were not found; did their form change?";
}

}  // namespace
