/*
 * Picks the folder the game reads its data from and tells which language files such a folder
 * holds. Candidate folders go through one shared marker-file test, and the first to pass wins.
 * Lookups take an error_code, so a folder that cannot be opened counts as absent.
 */
#include "app/data_path.h"

#include <algorithm>
#include <vector>

#include "platform/core/strings.h"

namespace app {

namespace fs = std::filesystem;

namespace {

bool holdsData(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "config" / "scenes.json", ec);
}

}  // namespace

std::string findGameData(const DataSearch& s) {
    std::error_code ec;
    if (!s.executable.empty()) {
        // The first parent_path drops the program's name, the second its folder: /usr/bin/rowerek
        // gives /usr/share/rowerek/data.
        const fs::path installed = s.executable.parent_path().parent_path() / "share" / "rowerek" / "data";
        if (holdsData(installed)) return fs::weakly_canonical(installed, ec).string();
    }
    if (holdsData(s.env)) return s.env;
    // The source tree's data belongs to the program built from it: a copy of the program taken
    // elsewhere does not silently read a checkout that happens to lie around.
    if (!s.executable.empty() && !s.buildAppDir.empty() && fs::equivalent(s.executable.parent_path(), s.buildAppDir, ec) &&
        holdsData(s.buildData))
        return s.buildData.string();
    return {};
}

fs::path ownExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

bool languageAvailable(const std::string& dataDir, const std::string& code) {
    std::error_code ec;
    return engine::Strings::validLanguage(code) && std::filesystem::is_regular_file(engine::Strings::fileOf(dataDir, code), ec);
}

std::string languagesOf(const std::string& dataDir) {
    std::vector<std::string> codes;
    std::error_code ec;
    // A missing strings folder yields no entries, so the result is "none".
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(dataDir) / "strings", ec))
        if (f.path().extension() == ".json" && engine::Strings::validLanguage(f.path().stem().string()))
            codes.push_back(f.path().stem().string());
    // Directory iteration has no specified order.
    std::sort(codes.begin(), codes.end());
    std::string out;
    for (const auto& c : codes) out += (out.empty() ? "" : ", ") + c;
    return out.empty() ? "none" : out;
}

}  // namespace app
