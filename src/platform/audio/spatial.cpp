/*
 * Pure functions of their arguments that turn positions and velocities into a gain, a pitch factor
 * and listener-relative coordinates.
 */
#include "platform/audio/spatial.h"

namespace engine::spatial {

float distanceGain(float distance, float minDistance, float maxDistance) {
    // Written as a negation so that NaN also gives full gain.
    if (!(distance > 0)) return 1;
    const float lo = minDistance > 0.01f ? minDistance : 0.01f;
    const float hi = maxDistance > lo ? maxDistance : lo;
    const float d = std::min(distance, hi);
    // With minimum 2 and maximum 20, distance 10 gives 0.2 and 50 gives 0.1.
    return d <= lo ? 1.0f : lo / d;
}

float dopplerFactor(const Vec3& sourcePos, const Vec3& sourceVel, const Vec3& listenerPos, const Vec3& listenerVel, float level) {
    if (!(level > 0)) return 1;
    const Vec3 d = sourcePos - listenerPos;
    const float len = glm::length(d);
    if (!(len > 1e-4f)) return 1;
    const Vec3 u = d / len;
    // Half the speed of sound keeps the divisor at 171.5 or more.
    const float limit = kSpeedOfSound * 0.5f;
    const float away = std::clamp(glm::dot(sourceVel, u) * level, -limit, limit);
    const float toward = std::clamp(glm::dot(listenerVel, u) * level, -limit, limit);
    const float f = (kSpeedOfSound + toward) / (kSpeedOfSound + away);
    if (!std::isfinite(f)) return 1;
    return std::clamp(f, 0.5f, 2.0f);
}

Vec3 toListener(const Vec3& world, const Vec3& listenerPos, const Quat& listenerRot) {
    const Vec3 local = glm::inverse(listenerRot) * (world - listenerPos);
    // Flipping z turns +z ahead into OpenAL's -z.
    return {local.x, local.y, -local.z};
}

}  // namespace engine::spatial
