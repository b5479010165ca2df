#pragma once
// Runs the real rowerek program, headless, and reads the JSON report it writes at exit.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct Run {
    int exitCode = -1;
    nlohmann::json report;  // null when the program wrote none
    std::string output;     // what it printed (stdout and stderr)
};

// `args` are the program's options, e.g. {"--level", "1", "--autopilot"}. --headless, a fresh
// save and --report are added unless the arguments already choose a save.
Run runGame(const std::vector<std::string>& args);

// A temporary file holding `text` (scripts), removed at exit of the test program.
std::string tempFile(const std::string& name, const std::string& text);

// Runs a shell command line as given: its exit code and what it printed on standard output.
Run runCommand(const std::string& cmd);

// A fresh save folder `name` in the scratch folder holding these whole-number keys.
std::string seededSave(const std::string& name, const std::vector<std::pair<std::string, int>>& keys);
// The whole-number keys of the save in `dir`, as the game would read them.
int savedInt(const std::string& dir, const std::string& key);

}  // namespace e2e
