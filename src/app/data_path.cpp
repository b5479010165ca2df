#include "app/data_path.h"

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

}  // namespace app
