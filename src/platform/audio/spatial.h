#pragma once
// The placement maths of the mixer, kept apart from OpenAL so it can be tested on its own.
#include "platform/core/math.h"

namespace engine::spatial {

inline constexpr float kSpeedOfSound = 343.0f;  // m/s

// Loudness at a distance: full up to minDistance, then falling as minDistance / d, held at its
// value from maxDistance on.
float distanceGain(float distance, float minDistance, float maxDistance);

// Pitch factor of the doppler effect between a source and the listener, with both velocities
// scaled by the level (0: none). Kept within 0.5..2 so a teleport cannot howl.
float dopplerFactor(const Vec3& sourcePos, const Vec3& sourceVel, const Vec3& listenerPos, const Vec3& listenerVel, float level);

// A world point in the listener's frame, in OpenAL's axes (x right, y up, -z ahead).
Vec3 toListener(const Vec3& world, const Vec3& listenerPos, const Quat& listenerRot);

}  // namespace engine::spatial
