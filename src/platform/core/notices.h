#pragma once
// Short notices of the platform to the player (the save cannot be written, a read-only copy),
// drawn by the UI over every scene until cleared. Game thread only.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Sets or replaces the notice of one source; empty text clears it.
void setNotice(std::string_view source, std::string text);
// The notices in the order their sources first showed one.
std::vector<std::string> notices();

}  // namespace engine
