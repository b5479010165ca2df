// Background loads in a headless run step with the frames: the same frames in every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"

TEST(SceneManager, AFrameSteppedLoadIsReadyOneFrameAfterItStartsAndSwitchesWhenAllowed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rowerek_scene_manager_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.json") << R"({"name": "A", "objects": []})";
    std::ofstream(dir / "b.json") << R"({"name": "B", "objects": [{"name": "OnlyInB"}]})";

    testkit::Harness h;
    auto& scenes = h.engine().scenes();
    scenes.setBuildList({(dir / "a.json").string(), (dir / "b.json").string()});
    ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    scenes.setFrameSteppedLoads(true);
    for (int run = 0; run < 2; ++run) {  // and again: the same frames the second time
        engine::AsyncLoad* op = scenes.loadSceneAsync(1);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->progress(), 0.0f);
        h.frame();
        EXPECT_EQ(op->progress(), 0.9f) << "run " << run;
        h.frame(3);
        EXPECT_EQ(scenes.activeSceneName(), "A") << "held until activation is allowed";
        EXPECT_FALSE(op->isDone());
        op->allowSceneActivation = true;
        h.frame();
        EXPECT_EQ(scenes.activeSceneName(), "B");
        EXPECT_NE(h.engine().find("OnlyInB"), nullptr);
        ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    }
    fs::remove_all(dir);
}
