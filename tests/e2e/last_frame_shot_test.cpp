// --screenshot keeps the last frame as it was drawn. The frame that switches from the menu to a
// level ends with the level built but not started: drawn again, it showed every vehicle of the
// level stacked at the start and the clock at its placeholder, a picture no player ever sees.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/run_game.h"

namespace fs = std::filesystem;

namespace {

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(LastFrameShot, EveryFrameAroundTheSwitchToALevelIsShotAsF12KeptIt) {
    const fs::path dir = fs::temp_directory_path() / ("rowerek-e2e-lastshot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
    // PLAY at 0.2 s; the level's file is read and switched to some frames later. Each run ends on
    // frame `k` and holds F12 from that frame on, so F12 keeps exactly the frame drawn last.
    std::vector<std::string> scenes;
    for (int k = 14; k <= 18; ++k) {
        const fs::path pics = dir / "rowerek";
        fs::remove_all(pics);
        const double f12 = (k - 1.5) / 60.0, end = (k - 0.5) / 60.0;
        const std::string script =
            e2e::tempFile("lastshot.json", R"([{"t": 0.2, "press": "StartButon"}, {"t": 0.25, "release": "StartButon"},
            {"t": )" + std::to_string(f12) + R"(, "key": "f12", "down": true}])");
        const fs::path shot = dir / "last.png";
        const e2e::Run run = e2e::runGame({"--script", script, "--seconds", std::to_string(end), "--screenshot", shot.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.report["frames"], k) << run.output;
        scenes.push_back(run.report["scene"].get<std::string>());
        ASSERT_TRUE(fs::is_directory(pics)) << "frame " << k << ": F12 kept nothing\n" << run.output;
        std::vector<fs::path> kept(fs::directory_iterator(pics), fs::directory_iterator{});
        ASSERT_EQ(kept.size(), 1u) << "frame " << k;
        EXPECT_TRUE(bytes(shot) == bytes(kept[0])) << "frame " << k << " (" << scenes.back() << "): the screenshot is not the frame drawn";
    }
    // The frames tried span the switch.
    EXPECT_EQ(scenes.front(), "Menu");
    EXPECT_EQ(scenes.back(), "Kasmo rowerPoziom1");
    ::unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(dir);
}
