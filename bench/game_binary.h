#pragma once
// The game's program for benchmarks that run it whole: ROWEREK_BIN, else the one of this build
// tree (../src/app/rowerek beside the benchmark program); empty when there is none.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline std::string gameBinary() {
    if (const char* b = std::getenv("ROWEREK_BIN")) return b;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto p = self.parent_path().parent_path() / "src" / "app" / "rowerek";
    return std::filesystem::exists(p) ? p.string() : std::string{};
}

}  // namespace bench
