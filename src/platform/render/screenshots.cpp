/*
 * Picks a folder for the player's screenshots and writes the last drawn frame there as a
 * time-stamped PNG. saveScreenshot asks screenshotFolder for the place, looks for a free name,
 * then reads the pixels back and hands them to writePng.
 */
#include "platform/render/screenshots.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace engine {

namespace fs = std::filesystem;

std::string screenshotFolder(const std::string& fallbackDir) {
    std::error_code ec;
    fs::path base;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p && fs::is_directory(p, ec)) base = p;
    else if (const char* h = std::getenv("HOME"); h && *h && fs::is_directory(fs::path(h) / "Pictures", ec))
        base = fs::path(h) / "Pictures";
    if (!base.empty()) {
        const fs::path dir = base / "rowerek";
        // The error code is not looked at: the check below decides, whether the folder is new or
        // was there before, and a failure falls through to fallbackDir.
        fs::create_directories(dir, ec);
        if (fs::is_directory(dir, ec)) return dir.string();
    }
    return fallbackDir;
}

std::string saveScreenshot(const Renderer& r, const std::string& fallbackDir) {
    const fs::path dir = screenshotFolder(fallbackDir);
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::error_code ec;
    fs::path path = dir / (std::string("rowerek-") + stamp + ".png");
    // A second shot in the same second gets -2, the next -3; the bound keeps the search finite.
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
        path = dir / (std::string("rowerek-") + stamp + "-" + std::to_string(n) + ".png");
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    if (!r.readPixels(w, h, px) || !writePng(path.string(), w, h, px)) {
        logWarn("cannot write the screenshot " + path.string());
        return {};
    }
    logInfo("screenshot: " + path.string());
    return path.string();
}

}  // namespace engine
