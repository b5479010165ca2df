#pragma once

namespace engine {
// Registers the engine layer's own component types (colliders, lights, cameras, UI, audio ...).
void registerPlatform();
// One registration function per platform part, each in its own folder.
void registerPhysics();
void registerRoute();
void registerRender();
void registerWorld();
void registerAudio();
void registerUi();
void registerServices();
}  // namespace engine
