// Background loads in a headless run step with the frames: the same frames in every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"

// Both scenes are tiny, so one frame takes the load from 0 to 0.9, where it stays for three more
// frames until allowSceneActivation is set; the next frame makes B the active scene. The second
// pass must see the same values at the same frames.
TEST(SceneManager, AFrameSteppedLoadIsReadyOneFrameAfterItStartsAndSwitchesWhenAllowed) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("rowerek_scene_manager_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a load opens it.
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
        // Makes A active again, so the next pass can tell a held load from a switch by the scene's
        // name.
        ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    }
    fs::remove_all(dir);
}

// A level's file is read a slice a frame and then parsed, so the loading screen counts up over
// several frames instead of jumping from nothing to done; the switch still waits for the menu.
class SceneManagerLargeLoad : public ::testing::TestWithParam<bool> {};

TEST_P(SceneManagerLargeLoad, ReportsRisingProgressOverFramesAndSwitchesOnlyWhenAllowed) {
    namespace fs = std::filesystem;
    const bool stepped = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("rowerek_scene_manager_large_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.json") << R"({"name": "A", "objects": []})";
    {
        // The inner block closes this stream, so the whole file is written before its size is
        // taken.
        std::ofstream big(dir / "big.json");
        big << R"({"name": "Big", "objects": [)";
        for (int i = 0; i < 4000; ++i)
            big << (i ? "," : "") << R"({"name": "Crate)" << i << R"(", "tag": "Untagged", "position": [)" << i << ", 0, 0]}";
        big << "]}";
    }
    // A file that fitted in one slice could show no steps on the way, so the size is checked
    // first.
    ASSERT_GT(fs::file_size(dir / "big.json"), 3 * engine::AsyncLoad::kSliceBytes);

    testkit::Harness h;
    auto& scenes = h.engine().scenes();
    scenes.setBuildList({(dir / "a.json").string(), (dir / "big.json").string()});
    ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    scenes.setFrameSteppedLoads(stepped);
    engine::AsyncLoad* op = scenes.loadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    std::vector<float> seen{op->progress()};
    // The frame limit makes a stuck load fail instead of hang; with the 1 ms sleep of the worker
    // case it allows at least 20 seconds.
    for (int i = 0; i < 20000 && seen.back() != 0.9f; ++i) {
        h.frame();
        const float p = op->progress();  // a worker may move it on between two looks
        // Only changes are kept, so the size checked below counts steps of progress and not
        // frames.
        if (p != seen.back()) seen.push_back(p);
        if (!stepped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(seen.back(), 0.9f);
    EXPECT_GE(seen.size(), 4u) << "0, at least two steps on the way, and 0.9";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    h.frame(3);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(scenes.activeSceneName(), "A") << "held until activation is allowed";
    op->allowSceneActivation = true;
    h.frame();
    EXPECT_EQ(scenes.activeSceneName(), "Big");
    // The crates run from 0 to 3999, so finding the last one shows the list was built to its end.
    EXPECT_NE(h.engine().find("Crate3999"), nullptr);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Loads, SceneManagerLargeLoad, ::testing::Values(true, false),
                         [](const auto& tc) { return tc.param ? "FrameStepped" : "OnAWorker"; });
