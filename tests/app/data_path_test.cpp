#include "app/data_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A folder tree of its own per test: an installed prefix, a build tree and a loose data folder.
class DataPath : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("rowerek-datapath-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
        fs::create_directories(root / "build" / "src" / "app");
        fs::create_directories(root / "elsewhere" / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path data(const fs::path& dir) {
        fs::create_directories(dir / "config");
        std::ofstream(dir / "config" / "scenes.json") << "{\"scenes\": []}";
        return dir;
    }
    fs::path root;
};

TEST_F(DataPath, InstalledDataBesideTheProgramComesFirst) {
    data(root / "prefix" / "share" / "rowerek" / "data");
    const fs::path env = data(root / "env");
    const fs::path src = data(root / "src" / "data");
    const std::string found = app::findGameData({root / "prefix" / "bin" / "rowerek", env.string(), root / "build" / "src" / "app", src});
    EXPECT_EQ(fs::path(found), fs::weakly_canonical(root / "prefix" / "share" / "rowerek" / "data"));
}

TEST_F(DataPath, EnvironmentWhenNothingIsInstalled) {
    const fs::path env = data(root / "env");
    const fs::path src = data(root / "src" / "data");
    EXPECT_EQ(app::findGameData({root / "build" / "src" / "app" / "rowerek", env.string(), root / "build" / "src" / "app", src}),
              env.string());
}

TEST_F(DataPath, SourceDataOnlyForTheProgramOfItsBuildTree) {
    const fs::path src = data(root / "src" / "data");
    const fs::path buildDir = root / "build" / "src" / "app";
    EXPECT_EQ(app::findGameData({buildDir / "rowerek", "", buildDir, src}), src.string());
    // A copy of the program taken out of the build tree (or an installed one without its data)
    // finds nothing rather than a checkout that happens to lie around.
    EXPECT_EQ(app::findGameData({root / "elsewhere" / "bin" / "rowerek", "", buildDir, src}), "");
    // A folder without the scene list is no data folder.
    fs::create_directories(root / "prefix" / "share" / "rowerek" / "data");
    EXPECT_EQ(app::findGameData({root / "prefix" / "bin" / "rowerek", (root / "nowhere").string(), buildDir, root / "missing"}), "");
}

TEST(OwnExecutable, IsTheRunningTestProgram) {
    const fs::path exe = app::ownExecutable();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(exe.is_absolute());
    EXPECT_EQ(exe.filename(), "test_app");
}

}  // namespace
