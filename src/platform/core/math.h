#pragma once
// Vector maths shared by the engine and the game. The world is X right, Y up, Z forward
// (the renderer mirrors Z for OpenGL); angles are degrees unless a name says otherwise.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
};

inline constexpr Vec3 kWorldUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 1.0f / 57.29578f;

inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return (1 - t) * a + t * b; }
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
Color lerp(const Color& a, const Color& b, float t);

// Rotation from Euler degrees: roll about Z first, then pitch about X, then yaw about Y.
Quat fromEuler(const Vec3& degrees);
// The inverse of fromEuler; each angle in [0, 360).
Vec3 toEuler(const Quat& q);
float wrap360(float degrees);
// Signed shortest angle from a to b, in (-180, 180].
float deltaAngle(float a, float b);
// Moves an angle toward a target by at most maxDelta degrees along the shorter way.
float moveTowardsAngle(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// Rotation whose forward axis is `forward` and whose up axis leans toward `up`.
Quat lookRotation(const Vec3& forward, const Vec3& up = kWorldUp);
Quat angleAxis(float degrees, const Vec3& axis);
// Angle in degrees (0..180) between two directions, and between two rotations.
float angleBetween(const Vec3& a, const Vec3& b);
float angleBetween(const Quat& a, const Quat& b);
Quat slerp(const Quat& a, const Quat& b, float t);
Vec3 safeNormalize(const Vec3& v);

// Critically damped smoothing of a float toward a target; `velocity` is the caller's rate state.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// Smooth 2D gradient noise in 0..1.
float perlinNoise(float x, float y);
// Uniform random float in [lo, hi) from the engine's generator (seeded once per run).
float randomRange(float lo, float hi);

}  // namespace engine
