#pragma once
// Where the program finds the game's data (scenes, prefabs, config, fonts).
#include <filesystem>
#include <string>

namespace app {

struct DataSearch {
    std::filesystem::path executable;   // the running program, absolute
    std::string env;                    // ROWEREK_DATA, empty when unset
    std::filesystem::path buildAppDir;  // the build tree's folder of the program
    std::filesystem::path buildData;    // the source tree's data/, for the program of that build tree
};

// The first folder holding config/scenes.json of: <program>/../share/rowerek/data (an installed
// game), ROWEREK_DATA, and the source tree's data/ when the program runs from its build tree.
// Empty when none does.
std::string findGameData(const DataSearch& s);

// Whether <dataDir>/strings has a file for the language code.
bool languageAvailable(const std::string& dataDir, const std::string& code);
// The languages of <dataDir>/strings, sorted, comma separated ("en, pl, ru").
std::string languagesOf(const std::string& dataDir);

// The running program's own file (/proc/self/exe), empty when the system does not tell.
std::filesystem::path ownExecutable();

}  // namespace app
