// The command line: values the game cannot use and outputs it cannot write end the run with a
// message and a non-zero exit, never a run that seems to have worked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/run_game.h"

namespace {

using Result = e2e::Run;

// Runs the program; `output` is what it printed on both streams, or only on standard output.
Result rowerek(const std::string& args, bool stdoutOnly = false) {
    return e2e::runCommand(std::string("ALSOFT_DRIVERS=null '") + ROWEREK_BIN + "' " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1"));
}

}  // namespace

TEST(CommandLine, UnusableValuesAreRefusedBeforeTheRun) {
    struct Case {
        std::string args, expect;
    };
    const std::vector<Case> cases = {
        {"--headless --fresh --level 1 --seconds nan", "--seconds: must be a number from 0 to"},
        {"--headless --fresh --level 1 --seconds inf", "--seconds: must be a number from 0 to"},
        {"--headless --fresh --level 1 --render-scale nan", "--render-scale: must be a number from 0 to 1"},
        {"--headless --level 1 --seconds 1 --data-dir ''", "--data-dir needs a value, got an empty one"},
        {"--headless --fresh --scene '' --seconds 1", "--scene needs a value, got an empty one"},
        {"--headless --fresh --level 1 --seconds 1 --screenshot /nonexistent/shot.png", "--screenshot /nonexistent/shot.png: no folder"},
        {"--headless --fresh --script /dev/zero --level 1", "/dev/zero: the script is larger than 4 MiB"},
        {"check /dev/zero", "/dev/zero: larger than 64 MiB"},
        {"--headless --fresh --level 1 --seconds 1 --lang xx", "--lang xx: no such language; the game has en, pl, ru"},
        {"--headless --fresh --level 1 --seconds 1 --lang ../strings/en", "--lang ../strings/en: no such language"},
        {"--headless --fresh --level 1 --seconds 1 --lang ''", "--lang needs a value, got an empty one"},
    };
    for (const auto& c : cases) {
        const Result r = rowerek(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\nwanted '" << c.expect << "' in:\n" << r.output;
    }
}

// A full disk at the end of a run: the report, the capture and the screenshot each fail it.
TEST(CommandLine, AnOutputThatCannotBeWrittenFailsTheRun) {
    const std::vector<std::string> cases = {
        "--report /dev/full",
        "--audio-capture /dev/full",
        "--screenshot /dev/full",
    };
    for (const auto& c : cases) {
        const Result r = rowerek("--headless --fresh --level 1 --seconds 0.1 " + c);
        EXPECT_EQ(r.exitCode, 1) << c << "\n" << r.output;
        EXPECT_NE(r.output.find("/dev/full"), std::string::npos) << c << "\n" << r.output;
    }
}

// Standard output carries the report alone: the log lines (sign-in, ads, warnings) go to
// standard error, so `--report -` from the menu parses as it is.
TEST(CommandLine, ReportOnStandardOutputIsOneJsonObject) {
    const Result r = rowerek("--headless --fresh --seconds 3 --report -", true);
    ASSERT_EQ(r.exitCode, 0);
    nlohmann::json j;
    ASSERT_NO_THROW(j = nlohmann::json::parse(r.output)) << r.output;
    EXPECT_TRUE(j.is_object());
    EXPECT_EQ(j["frames"], 180);
}

TEST(CommandLine, AWrongCommandLineExitsWith2) {
    struct Case {
        std::string args, expect;
    };
    const std::vector<Case> cases = {
        {"--no-such-option", "--no-such-option"},
        {"--headless --fresh --seconds nan", "--seconds"},
        {"--headless --fresh --level -1", "--level"},
        {"--headless --fresh --level 9", "no level 9"},
        {"--headless --fresh --scene no_such_scene", "no scene named 'no_such_scene'"},
        {"--headless --fresh --level 1 --script /nonexistent/script.json", "/nonexistent/script.json"},
        {"--headless --level 1 --save-dir ''", "--save-dir needs a value"},
        {"--headless --fresh --level 1 --report /nonexistent/report.json", "no folder"},
        {"--headless --fresh --data /nonexistent/data", "/nonexistent/data"},
    };
    for (const auto& c : cases) {
        const Result r = rowerek(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\nwanted '" << c.expect << "' in:\n" << r.output;
    }
    // A report for a closed standard output cannot be delivered (and must not land in a file the
    // game opened on its descriptor).
    EXPECT_EQ(rowerek("--headless --fresh --seconds 0.1 --report - >&-", true).exitCode, 2);
    const Result help = rowerek("--help", true);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* s : {"Exit codes", "--save-dir", "--data-dir", "--data", "--game-data"})
        EXPECT_NE(help.output.find(s), std::string::npos) << s;
}

// The save's folder and the game's data folder, by their names and by their old ones.
TEST(CommandLine, SaveAndDataFoldersByTheirNamesAndTheOldOnes) {
    for (const char* flag : {"--save-dir", "--data-dir"}) {
        const std::string save = e2e::seededSave(std::string("save_named") + flag, {{"Coins", 1234}});
        for (const char* data : {"--data", "--game-data"}) {
            const Result r = rowerek(
                std::string("--headless --seconds 0.1 --report - ") + flag + " '" + save + "' " + data + " '" + ROWEREK_DATA_DIR + "'",
                true);
            ASSERT_EQ(r.exitCode, 0) << flag << " " << data;
            const auto j = nlohmann::json::parse(r.output, nullptr, false);
            EXPECT_EQ(j["coins"], 1234) << flag << " " << data << "\n" << r.output;
        }
    }
}

// A level or scene the game does not have is refused before the save is opened: the menu's
// per-visit rules (bought free time and resets, the ad counter) are not applied to it.
TEST(CommandLine, ARefusedLevelOrSceneLeavesTheSaveAsItWas) {
    for (const char* args : {"--level 9", "--scene no_such_scene"}) {
        const std::string save =
            e2e::seededSave("save_refused", {{"FreeTime", 30}, {"ExtraReset", 2}, {"Licznikdoreklamy", 3}, {"Coins", 500}});
        // By the save folder's old name, as scripts written before still call it.
        const Result r = rowerek(std::string("--headless --seconds 1 --data-dir '") + save + "' " + args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_EQ(e2e::savedInt(save, "FreeTime"), 30) << args;
        EXPECT_EQ(e2e::savedInt(save, "ExtraReset"), 2) << args;
        EXPECT_EQ(e2e::savedInt(save, "Licznikdoreklamy"), 3) << args;
        EXPECT_EQ(e2e::savedInt(save, "Coins"), 500) << args;
    }
}

TEST(CommandLine, CheckFailsWhenThereIsNothingToCheck) {
    const std::string empty = std::filesystem::path(e2e::tempFile("unused", "")).parent_path() / "empty_data";
    std::filesystem::create_directories(empty + "/scenes");
    for (const std::string& args :
         {"--data '" + empty + "' check", "check --data '" + empty + "'", std::string("check --data /nonexistent/data")}) {
        const Result r = rowerek(args);
        EXPECT_NE(r.exitCode, 0) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("nothing to check"), std::string::npos) << args << "\n" << r.output;
    }
    const Result real = rowerek(std::string("check --data '") + ROWEREK_DATA_DIR + "'");
    EXPECT_EQ(real.exitCode, 0) << real.output;
}

// A headless run takes the same frames for the same script, also through the menu's background
// load of a level, so its report repeats exactly.
TEST(CommandLine, AScriptedRunFromTheMenuIntoALevelRepeatsExactly) {
    const std::string script =
        e2e::tempFile("menu_to_level.json", R"([{"t": 1.0, "press": "StartButon"}, {"t": 1.05, "release": "StartButon"},
        {"t": 3.0, "key": "w", "down": true}])");
    nlohmann::json first;
    for (int i = 0; i < 2; ++i) {
        const e2e::Run r = e2e::runGame({"--seconds", "20", "--script", script});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json j = r.report;
        ASSERT_TRUE(j.is_object()) << r.output;
        // Both figures of the wall clock.
        ASSERT_TRUE(j.contains("wall_seconds"));
        ASSERT_TRUE(j.contains("fps"));
        j.erase("wall_seconds");
        j.erase("fps");
        ASSERT_NE(j["scene"], "Menu") << "the level was not reached";
        if (i == 0) first = j;
        else EXPECT_EQ(j, first) << "first:\n" << first.dump(1) << "\nsecond:\n" << j.dump(1);
    }
}

// The report's frame rate counts the frames after the first over the time they took.
TEST(CommandLine, TheReportGivesTheFrameRateOfTheLoop) {
    const e2e::Run r = e2e::runGame({"--level", "1", "--seconds", "2", "--no-frame-cap"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.contains("fps")) << r.report.dump(1);
    const double fps = r.report["fps"].get<double>(), frames = r.report["frames"].get<double>();
    const double wall = r.report["wall_seconds"].get<double>();
    EXPECT_GT(fps, 0);
    // Start-up and shutdown are left out, so the rate is above frames over the whole run's time.
    EXPECT_GT(fps, (frames - 1) / wall);
}
