#pragma once
#include <string>
#include <vector>

namespace app {
// Validates scene files (all scenes and prefabs under data/ when `files` is empty); prints each
// problem and returns 0 when everything is sound, 1 otherwise.
int checkScenes(const std::string& dataDir, const std::vector<std::string>& files);
}  // namespace app
