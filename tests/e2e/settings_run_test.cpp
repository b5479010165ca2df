// The player's settings in the real program: written beside the save by the popup's buttons,
// kept when the progress is erased, and F12 keeping a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/run_game.h"

namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("rowerek-e2e-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(SettingsRun, PopupWritesTheSettingsFileF12KeepsAPictureAndAWipeKeepsTheSettings) {
    const fs::path save = freshDir("save"), pictures = freshDir("pictures");
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    const std::string script = e2e::tempFile("settings.json", R"([
        {"t": 0.3, "press": "SettingsButton"}, {"t": 0.35, "release": "SettingsButton"},
        {"t": 0.5, "press": "MusicVolumeMinus"}, {"t": 0.55, "release": "MusicVolumeMinus"},
        {"t": 0.6, "press": "MusicVolumeMinus"}, {"t": 0.65, "release": "MusicVolumeMinus"},
        {"t": 0.7, "press": "QualityPlus"}, {"t": 0.75, "release": "QualityPlus"},
        {"t": 0.9, "key": "f12", "down": true}, {"t": 0.95, "key": "f12", "down": false}])");
    // A screenshot run draws (in an invisible window), so F12 has a frame to keep.
    const e2e::Run run = e2e::runGame(
        {"--data-dir", save.string(), "--seconds", "1.2", "--script", script, "--screenshot", (pictures / "last.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json s = readJson(save / "settings.json");
    ASSERT_TRUE(s.is_object()) << run.output;
    EXPECT_NEAR(s["music_volume"].get<double>(), 0.8, 1e-6);
    EXPECT_EQ(s["quality"], "LOW");

    int pngs = 0;
    for (const auto& e : fs::directory_iterator(pictures / "rowerek")) {
        std::ifstream in(e.path(), std::ios::binary);
        char sig[8] = {};
        in.read(sig, 8);
        EXPECT_EQ(std::string(sig + 1, 3), "PNG") << e.path();
        ++pngs;
    }
    EXPECT_EQ(pngs, 1);

    const e2e::Run wipe = e2e::runGame({"--data-dir", save.string(), "--scene", "dev_wipe", "--seconds", "0.3"});
    ASSERT_EQ(wipe.exitCode, 0) << wipe.output;
    EXPECT_EQ(readJson(save / "settings.json"), s);
    ::unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(save);
    fs::remove_all(pictures);
}

// The words are read in the language asked for on the command line, else in the one the
// settings keep, else in English; a language the game cannot read is said and played in English.
TEST(SettingsRun, TheLanguageComesFromTheCommandLineElseTheSettingsElseEnglish) {
    struct Case {
        std::string settings;  // settings.json's "language", empty: no file
        std::vector<std::string> args;
        std::string language, logged;
    };
    const std::vector<Case> cases = {
        {"", {}, "en", ""},
        {"pl", {}, "pl", ""},
        {"pl", {"--lang", "ru"}, "ru", ""},
        {"ru", {"--lang", "en"}, "en", ""},
        {"de", {}, "en", "strings/de.json: cannot read the file; the texts are in English"},
    };
    for (const Case& c : cases) {
        const fs::path save = freshDir("lang");
        if (!c.settings.empty()) std::ofstream(save / "settings.json") << R"({"language": ")" << c.settings << R"("})";
        std::vector<std::string> args = {"--data-dir", save.string(), "--seconds", "0.2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const e2e::Run run = e2e::runGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.report.value("language", ""), c.language) << c.settings << "\n" << run.output;
        if (!c.logged.empty()) {
            EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
        }
        fs::remove_all(save);
    }
}

// A window opens at the size the player left it, unless a size is asked for (screenshots of other
// screens): then that size wins, and the remembered one is left as it was.
TEST(SettingsRun, AnAskedWindowSizeWinsOverTheRememberedOne) {
    const fs::path save = freshDir("size");
    std::ofstream(save / "settings.json") << R"({"window_width": 1600, "window_height": 900})";
    const fs::path shot = save / "shot.png";
    const e2e::Run run = e2e::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 ROWEREK_WINDOW_SIZE=900x700 '" +
                                         std::string(ROWEREK_BIN) + "' --data-dir '" + save.string() + "' --seconds 0.3 --screenshot '" +
                                         shot.string() + "' 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The PNG's header: the width and the height, big-endian, at bytes 16 and 20.
    std::ifstream in(shot, std::ios::binary);
    unsigned char h[24] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(h), sizeof h)) << "no screenshot";
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    EXPECT_EQ(be(16), 900);
    EXPECT_EQ(be(20), 700);
    EXPECT_EQ(readJson(save / "settings.json").value("window_width", 0), 1600);
    fs::remove_all(save);
}
