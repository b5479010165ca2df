#include "app/check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/register_game.h"
#include "platform/core/scene_file.h"
#include "platform/render/model_library.h"

namespace app {

int checkScenes(const std::string& dataDir, const std::vector<std::string>& files) {
    game::registerAll();
    namespace fs = std::filesystem;
    std::vector<std::string> scenes = files;
    std::vector<std::string> prefabs;
    if (scenes.empty()) {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dataDir + "/scenes", ec))
            if (f.path().extension() == ".json") scenes.push_back(f.path().string());
        for (const auto& f : fs::directory_iterator(dataDir + "/prefabs", ec))
            if (f.path().extension() == ".json") prefabs.push_back(f.path().stem().string());
        std::sort(scenes.begin(), scenes.end());
        std::sort(prefabs.begin(), prefabs.end());
    }
    // Nothing found is a wrong folder, not a clean one: the check must not pass on it.
    if (scenes.empty() && prefabs.empty()) {
        std::cerr << "nothing to check: no scene or prefab files in " << dataDir << "/scenes or " << dataDir << "/prefabs\n";
        return 1;
    }
    engine::ParseOptions opt{dataDir + "/prefabs"};
    opt.checkValues = true;
    engine::ModelLibrary::global().setFolder(dataDir + "/models");
    int bad = 0, count = 0;
    auto report = [&](const std::vector<engine::SceneIssue>& issues) {
        for (const auto& i : issues) std::cerr << i.text() << "\n";
        if (!issues.empty()) ++bad;
    };
    for (const auto& s : scenes) {
        std::vector<engine::SceneIssue> issues;
        engine::parseSceneFile(s, opt, issues);
        report(issues);
        ++count;
    }
    // Each prefab on its own, as a scene holding one instance of it; the objects it names
    // outside itself are checked in the scenes that use it.
    engine::ParseOptions prefabOpt = opt;
    prefabOpt.allowExternalReferences = true;
    for (const auto& p : prefabs) {
        std::vector<engine::SceneIssue> issues;
        const std::string text = R"({"name": "prefab check", "objects": [{"prefab": ")" + p + R"("}]})";
        engine::parseSceneText(text, dataDir + "/prefabs/" + p + ".json", prefabOpt, issues);
        report(issues);
        ++count;
    }
    std::cout << count << " files checked, " << bad << " with problems\n";
    return bad == 0 ? 0 : 1;
}

}  // namespace app
