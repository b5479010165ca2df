// Any bytes as a --script file: refused with a message or replayed in full, never a crash.
#include <cstdint>
#include <string>

#include "platform/core/input.h"
#include "platform/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::InputScript script;
    std::string error;
    if (!script.loadText(std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
    engine::Input input;
    script.apply(script.endTime(), input, [](const std::string&, bool) { return true; });
    return 0;
}
