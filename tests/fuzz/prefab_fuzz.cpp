// Any bytes as a prefab, instanced the way `rowerek check` checks a prefab on its own (beside
// the shipped prefabs, which it may instance in turn): refused or built, never a crash.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    engine::Engine& eng = fuzz::engineOnce();
    static const std::string dir = [] {
        const std::string d = fuzz::scratchDir() + "/prefabs";
        fs::create_directories(d);
        for (const auto& f : fs::directory_iterator(ROWEREK_DATA_DIR "/prefabs"))
            fs::copy_file(f.path(), d + "/" + f.path().filename().string(), fs::copy_options::overwrite_existing);
        return d;
    }();
    {
        std::ofstream out(dir + "/fuzzed.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::ParseOptions opt{dir};
    opt.allowExternalReferences = true;
    std::vector<engine::SceneIssue> issues;
    auto d = engine::parseSceneText(R"({"name": "prefab check", "objects": [{"prefab": "fuzzed"}]})", dir + "/fuzzed.json", opt, issues);
    if (d) {
        engine::instantiateScene(eng, *d, -1);
        eng.frame(1.0f / 60.0f);
    }
    return 0;
}
