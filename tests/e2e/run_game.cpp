/*
 * Builds a shell command line for the game, runs it through a pipe and gathers exit code, printed
 * text and parsed report into one Run. Scripts, seeded saves and reports share a scratch folder
 * chosen once per process, so reusing a name replaces the earlier file or save.
 */
#include "e2e/run_game.h"

#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"

namespace e2e {

namespace {
// Single quotes keep the shell from expanding anything; an inner quote closes the string, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        std::random_device rd;
        auto d = std::filesystem::temp_directory_path() / ("rowerek_e2e_" + std::to_string(rd()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}
}  // namespace

std::string tempFile(const std::string& name, const std::string& text) {
    const auto p = scratch() / name;
    std::ofstream(p) << text;
    return p.string();
}

std::string seededSave(const std::string& name, const std::vector<std::pair<std::string, int>>& keys) {
    const std::string dir = (scratch() / name).string();
    std::filesystem::remove_all(dir);
    engine::SettingsStore store;
    engine::SaveFile::Options opt;
    opt.dir = dir;
    auto save = engine::SaveFile::open(opt, store);
    for (const auto& [k, v] : keys) store.setInt(k, v);
    save->flush(true);
    return dir;
}

int savedInt(const std::string& dir, const std::string& key) {
    engine::SettingsStore store;
    engine::SaveFile::Options opt;
    opt.dir = dir;
    auto save = engine::SaveFile::open(opt, store);
    return store.getInt(key, -1);
}

Run runCommand(const std::string& cmd) {
    Run r;
    FILE* p = popen(cmd.c_str(), "r");
    // A failed popen leaves exitCode at -1 with empty output.
    if (!p) return r;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, got);
    // Output is drained to its end first, since closing early could break the child's writes.
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Run runGame(const std::vector<std::string>& args) {
    static int n = 0;
    const auto report = scratch() / ("report" + std::to_string(++n) + ".json");
    std::filesystem::remove(report);
    std::string cmd = "ALSOFT_DRIVERS=null " + quote(ROWEREK_BIN) + " --headless --report " + quote(report.string());
    bool save = false;
    // Whole arguments are compared, so the option and its folder must be separate entries.
    for (const auto& a : args) save = save || a == "--save-dir" || a == "--data-dir" || a == "--fresh";
    if (!save) cmd += " --fresh";
    for (const auto& a : args) cmd += " " + quote(a);
    // popen captures standard output only, hence the redirect.
    Run r = runCommand(cmd + " 2>&1");
    std::ifstream in(report);
    if (in) {
        try {
            // Malformed JSON throws before the assignment, so report stays null.
            r.report = nlohmann::json::parse(in);
        } catch (const std::exception&) {}
    }
    return r;
}

}  // namespace e2e
