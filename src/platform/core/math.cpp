/*
 * Implements the rotation, angle, smoothing and noise helpers. Most results depend on the
 * arguments alone; smoothDamp also updates the caller's velocity, and randomRange advances one
 * generator shared by all its callers. That generator and the noise table start from fixed seeds,
 * so the same order of calls repeats the same values.
 */
#include "platform/core/math.h"

#include <random>

namespace engine {

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) { return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1}); }

float wrap360(float a) {
    float r = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -30 becomes 330. A tiny negative such as -0.000001 rounds to exactly
    // 360 after the addition, which the next test turns into 0.
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Pitch comes from asin, so it lies within 90 degrees of level before wrapping: Euler (120, 0, 0)
// comes back as about (60, 180, 180), the same rotation.
Vec3 toEuler(const Quat& qIn) {
    // Decomposes R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];  // row 1, col 2
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float pitch = std::asin(sx);
    float yaw, roll;
    if (std::abs(sx) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        // Looking straight up or down, yaw and roll turn about one axis and only their combination
        // is known: pitch 90, yaw 30, roll 10 returns yaw 20, roll 0.
        roll = 0;
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

// From 350 to 10 the remainder is -340, which becomes 20. An exact half turn comes out as +180
// either way.
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The step is not wrapped: from 358 toward 10 by 5 gives 363.
    return current + (d > 0 ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Vec3 safeNormalize(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vec3(0);
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = safeNormalize(forwardIn);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(upIn, f);
    // When up is parallel to forward the cross product vanishes, so another axis stands in: world
    // Y, or X if forward is itself nearly vertical.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world space
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    const float T = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / T;
    const float x = omega * dt;
    // Approximates exp(-x) by a rational function, so large time steps still decay.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float c = current - target;
    const float tmp = (velocity + omega * c) * dt;
    velocity = (velocity - omega * tmp) * k;
    float result = target + (c + tmp) * k;
    // True when the step passes the target from either side: rising from 0 to 10, a result of 10.2
    // becomes 10 and the velocity is dropped.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

namespace {
std::mt19937& rng() {
    static std::mt19937 g(12345u);
    return g;
}
float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float grad(int h, float x, float y) {
    switch (h & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}
const int* perm() {
    static int p[512];
    static bool init = [] {
        std::mt19937 g(1337u);
        int base[256];
        for (int i = 0; i < 256; ++i) base[i] = i;
        std::shuffle(base, base + 256, g);
        // The table is stored twice so that the largest lookup, 255 + 255 + 1 = 511, needs no
        // wrapping.
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
        return true;
    }();
    (void)init;
    return p;
}
}  // namespace

// The pattern repeats every 256 units on each axis. At whole-number coordinates the offsets are
// zero and the result is 0.5, so sample at fractional steps to see variation.
float perlinNoise(float x, float y) {
    const int* p = perm();
    const int xi = static_cast<int>(std::floor(x)) & 255, yi = static_cast<int>(std::floor(y)) & 255;
    const float xf = x - std::floor(x), yf = y - std::floor(y);
    const float u = fade(xf), v = fade(yf);
    const int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
    const float x1 = lerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
    const float x2 = lerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
    // The 2D gradient range is about -1..1; map to 0..1.
    return clamp01((lerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

// lo must not exceed hi, as the standard distribution requires.
float randomRange(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng()); }

}  // namespace engine
