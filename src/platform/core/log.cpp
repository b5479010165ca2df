#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {
void (*g_sink)(int, std::string_view) = nullptr;
bool g_quiet = false;
// Every line goes to standard error: standard output belongs to what a run was asked to print
// (`--report -`, the check's summary), which scripts read.
spdlog::logger& logger() {
    static const std::shared_ptr<spdlog::logger> l = [] {
        auto made = spdlog::get("rowerek");
        return made ? made : spdlog::stderr_color_mt("rowerek");
    }();
    return *l;
}
void emit(int level, std::string_view line) {
    if (g_sink) g_sink(level, line);
    if (g_quiet && level < 2) return;
    switch (level) {
        case 0: logger().info("{}", line); break;
        case 1: logger().warn("{}", line); break;
        default: logger().error("{}", line); break;
    }
}
}  // namespace

void logInfo(std::string_view line) { emit(0, line); }
void logWarn(std::string_view line) { emit(1, line); }
void logError(std::string_view line) { emit(2, line); }
void setLogCapture(void (*sink)(int, std::string_view)) { g_sink = sink; }
void setLogQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace engine
