#pragma once

namespace engine {
// Registers cameras, renderers, lights, sky and fog, animation, road and terrain builders, and the built-in texture names.
void registerRender();
}  // namespace engine
