#pragma once
// What the loader fuzz targets share: one headless engine with every component type registered,
// and a scratch folder of their own.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/register_game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace fuzz {

inline engine::Engine& engineOnce() {
    static std::unique_ptr<engine::Engine> e = [] {
        game::registerAll();
        engine::setLogQuiet(true);
        engine::EngineConfig cfg;
        cfg.dataDir = ROWEREK_DATA_DIR;
        auto eng = std::make_unique<engine::Engine>(cfg);
        eng->scenes().loadBuildList(ROWEREK_DATA_DIR, "scenes");
        return eng;
    }();
    return *e;
}

// A folder under the temporary directory, one per process, removed at exit.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const fs::path p = fs::temp_directory_path() / ("rowerek-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p);
        static const std::string keep = p.string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return p.string();
    }();
    return dir;
}

}  // namespace fuzz
