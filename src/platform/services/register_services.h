#pragma once

namespace engine {
// Registers the ads and game-services clients.
void registerServices();
}  // namespace engine
