#pragma once

namespace engine {
// Registers cameras, renderers, lights, sky and fog, animation, and the built-in texture names.
void registerRender();
}  // namespace engine
