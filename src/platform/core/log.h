#pragma once
// Logging for the engine and the few game lines that log (ads and sign-in).
#include <string_view>

namespace engine {

void logInfo(std::string_view line);
void logWarn(std::string_view line);
void logError(std::string_view line);
// Tests capture lines instead of printing them.
void setLogCapture(void (*sink)(int level, std::string_view line));
void setLogQuiet(bool quiet);

}  // namespace engine
