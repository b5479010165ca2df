#pragma once

namespace engine {
// Registers the engine layer's own component types (colliders, lights, cameras, UI, audio ...):
// each platform part's registration function, in its own folder.
void registerPlatform();
}  // namespace engine
