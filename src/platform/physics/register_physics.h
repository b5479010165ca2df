#pragma once

namespace engine {
// Registers the bodies, colliders and wheels.
void registerPhysics();
}  // namespace engine
