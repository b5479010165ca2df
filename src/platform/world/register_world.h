#pragma once

namespace engine {
// Registers the world builders: the road along a route and the terrain around it.
void registerWorld();
}  // namespace engine
