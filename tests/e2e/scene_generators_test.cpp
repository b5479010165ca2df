// Levels 1-4 and the city are written by their generators and committed: the committed files
// must be what the generators write today, or an edit went into the JSON instead of the script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/run_game.h"

namespace {
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(SceneGenerators, WriteExactlyTheCommittedScenes) {
    namespace fs = std::filesystem;
    const fs::path data = ROWEREK_DATA_DIR;
    const fs::path tools = data.parent_path() / "tools";
    const fs::path out = fs::path(e2e::tempFile("unused", "")).parent_path() / "generated_scenes";
    fs::remove_all(out);
    fs::create_directories(out);
    for (const char* gen : {"levels/make_levels.py", "city/make_city.py"}) {
        const std::string cmd = "python3 '" + (tools / gen).string() + "' '" + out.string() + "' >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char* file : {"level1.json", "level2.json", "level3.json", "level4.json", "level5.json"}) {
        ASSERT_TRUE(fs::exists(out / file)) << file << " was not written to " << out;
        EXPECT_TRUE(read(out / file) == read(data / "scenes" / file)) << file << " differs from its generator's output; run the generator";
    }
}

// The models are written by tools/art the same way: byte for byte, so a hand-edited .glb or a
// generator that stopped repeating itself shows here.
TEST(ModelGenerators, WriteExactlyTheCommittedModels) {
    namespace fs = std::filesystem;
    const fs::path data = ROWEREK_DATA_DIR;
    const fs::path out = fs::path(e2e::tempFile("unused", "")).parent_path() / "generated_models";
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd =
        "python3 '" + (data.parent_path() / "tools" / "art" / "make_models.py").string() + "' '" + out.string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& f : fs::directory_iterator(data / "models")) {
        if (f.path().extension() != ".glb") continue;
        ++files;
        ASSERT_TRUE(fs::exists(out / f.path().filename())) << f.path().filename() << " is not written by tools/art/make_models.py";
        EXPECT_TRUE(read(out / f.path().filename()) == read(f.path()))
            << f.path().filename() << " differs from its generator's output; run tools/art/make_models.py";
    }
    EXPECT_EQ(files, 6);  // bicycle, gokart, goat, rider, the scenery props and the city street props
}
