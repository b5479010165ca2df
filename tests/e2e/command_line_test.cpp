// The command line: values the game cannot use and outputs it cannot write end the run with a
// message and a non-zero exit, never a run that seems to have worked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

Result rowerek(const std::string& args) {
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + ROWEREK_BIN + "' " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, got);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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
