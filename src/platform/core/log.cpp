#include "platform/core/log.h"

#include <spdlog/spdlog.h>

namespace engine {
namespace {
void (*g_sink)(int, std::string_view) = nullptr;
bool g_quiet = false;
void emit(int level, std::string_view line) {
    if (g_sink) g_sink(level, line);
    if (g_quiet && level < 2) return;
    switch (level) {
        case 0: spdlog::info("{}", line); break;
        case 1: spdlog::warn("{}", line); break;
        default: spdlog::error("{}", line); break;
    }
}
}  // namespace

void logInfo(std::string_view line) { emit(0, line); }
void logWarn(std::string_view line) { emit(1, line); }
void logError(std::string_view line) { emit(2, line); }
void setLogCapture(void (*sink)(int, std::string_view)) { g_sink = sink; }
void setLogQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace engine
