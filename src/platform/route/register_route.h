#pragma once

namespace engine {
// Registers the waypoint routes.
void registerRoute();
}  // namespace engine
