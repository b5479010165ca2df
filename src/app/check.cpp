#include "app/check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/register_game.h"
#include "platform/core/scene_file.h"
#include "platform/core/strings.h"
#include "platform/render/model_library.h"
#include "platform/services/services_config.h"
#include "platform/ui/text_metrics.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Files checked and files with problems; every problem is said on stderr.
struct Tally {
    int files = 0, bad = 0;
    void report(const std::vector<engine::SceneIssue>& issues) {
        for (const auto& i : issues) std::cerr << i.text() << "\n";
        if (!issues.empty()) ++bad;
    }
    void file(const std::vector<engine::SceneIssue>& issues) {
        report(issues);
        ++files;
    }
};

// Every scene and prefab of the data folder, in name order.
void listDataFiles(const std::string& dataDir, std::vector<std::string>& scenes, std::vector<std::string>& prefabs) {
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dataDir + "/scenes", ec))
        if (f.path().extension() == ".json") scenes.push_back(f.path().string());
    for (const auto& f : fs::directory_iterator(dataDir + "/prefabs", ec))
        if (f.path().extension() == ".json") prefabs.push_back(f.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    std::sort(prefabs.begin(), prefabs.end());
}

// A text with a letter the UI's fonts lack would show '?' in its place.
void checkGlyphs(const std::string& file, const engine::Strings::Table& t, std::vector<engine::SceneIssue>& issues) {
    for (const auto& [k, v] : t)
        for (bool bold : {false, true})
            if (const auto missing = engine::missingTextGlyphs(v, bold); !missing.empty()) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing.front()));
                issues.push_back(
                    {file, "", k, std::string("the UI font has no ") + code + (bold ? " (bold)" : "") + ": it would draw as '?'"});
                break;
            }
}

// English names every text a scene may use; it is loaded into `english` for the other checks.
void checkEnglish(const std::string& dataDir, engine::Strings& english, Tally& tally) {
    std::vector<engine::SceneIssue> issues;
    std::string err;
    engine::Strings::Table table;
    const std::string file = engine::Strings::fileOf(dataDir, engine::Strings::kBaseLanguage);
    if (!engine::Strings::readFile(file, table, &err)) issues.push_back({err, "", "", "every text of the game is read from it"});
    else {
        english.load(dataDir, engine::Strings::kBaseLanguage);
        checkGlyphs(file, table, issues);
    }
    tally.file(issues);
}

// Each other language is a full translation of English (a shipped one lacking a text would greet
// its players in English).
void checkTranslations(const std::string& dataDir, const engine::Strings& english, Tally& tally) {
    std::error_code ec;
    std::vector<fs::path> languages;
    for (const auto& f : fs::directory_iterator(dataDir + "/strings", ec))
        if (f.path().extension() == ".json" && f.path().stem() != engine::Strings::kBaseLanguage) languages.push_back(f.path());
    std::sort(languages.begin(), languages.end());
    for (const auto& path : languages) {
        std::vector<engine::SceneIssue> issues;
        std::string err;
        engine::Strings::Table t;
        if (!engine::Strings::validLanguage(path.stem().string()))
            issues.push_back({path.string(), "", "", "not a language code: lower-case letters such as pl or pt-br"});
        else if (!engine::Strings::readFile(path.string(), t, &err)) issues.push_back({err, "", "", "the game would read English instead"});
        else if (!english.english().empty()) {
            for (const auto& [k, v] : english.english())
                if (!t.count(k)) issues.push_back({path.string(), "", k, "not translated"});
            for (const auto& [k, v] : t)
                if (!english.hasKey(k)) issues.push_back({path.string(), "", k, "no such text in en.json"});
            checkGlyphs(path.string(), t, issues);
        }
        tally.file(issues);
    }
}

// The game services' screens show the titles of the deployment settings by key too.
void checkServiceTitles(const std::string& dataDir, const engine::Strings& english, Tally& tally) {
    std::vector<engine::SceneIssue> issues;
    const engine::ServicesConfig services = engine::loadServicesConfig(dataDir);
    std::vector<std::pair<std::string, std::string>> titles = {{"leaderboardTitle", services.games.leaderboardTitle}};
    for (const auto& a : services.games.achievements) titles.emplace_back("achievement " + a.id, a.title);
    for (const auto& [what, title] : titles)
        if (const std::string p = english.problemWith(title, true); !p.empty())
            issues.push_back({dataDir + "/config/services.json", "", what, p});
    tally.report(issues);
}

void checkSceneFiles(const std::vector<std::string>& scenes, const engine::ParseOptions& opt, Tally& tally) {
    for (const auto& s : scenes) {
        std::vector<engine::SceneIssue> issues;
        engine::parseSceneFile(s, opt, issues);
        tally.file(issues);
    }
}

// Each prefab on its own, as a scene holding one instance of it; the objects it names outside
// itself are checked in the scenes that use it.
void checkPrefabs(const std::string& dataDir, const std::vector<std::string>& prefabs, const engine::ParseOptions& opt, Tally& tally) {
    engine::ParseOptions prefabOpt = opt;
    prefabOpt.allowExternalReferences = true;
    for (const auto& p : prefabs) {
        std::vector<engine::SceneIssue> issues;
        const std::string text = R"({"name": "prefab check", "objects": [{"prefab": ")" + p + R"("}]})";
        engine::parseSceneText(text, dataDir + "/prefabs/" + p + ".json", prefabOpt, issues);
        tally.file(issues);
    }
}

}  // namespace

int checkScenes(const std::string& dataDir, const std::vector<std::string>& files) {
    game::registerAll();
    std::vector<std::string> scenes = files;
    std::vector<std::string> prefabs;
    if (scenes.empty()) listDataFiles(dataDir, scenes, prefabs);
    // Nothing found is a wrong folder, not a clean one: the check must not pass on it.
    if (scenes.empty() && prefabs.empty()) {
        std::cerr << "nothing to check: no scene or prefab files in " << dataDir << "/scenes or " << dataDir << "/prefabs\n";
        return 1;
    }
    Tally tally;
    engine::Strings english;
    engine::useTextMetricsData(dataDir);
    checkEnglish(dataDir, english, tally);
    checkTranslations(dataDir, english, tally);
    checkServiceTitles(dataDir, english, tally);
    engine::ParseOptions opt{dataDir + "/prefabs"};
    opt.strings = &english;
    opt.textsNeedKeys = true;
    opt.checkValues = true;
    engine::ModelLibrary::global().setFolder(dataDir + "/models");
    checkSceneFiles(scenes, opt, tally);
    checkPrefabs(dataDir, prefabs, opt, tally);
    std::cout << tally.files << " files checked, " << tally.bad << " with problems\n";
    return tally.bad == 0 ? 0 : 1;
}

}  // namespace app
