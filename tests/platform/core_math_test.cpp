// The Euler convention used for reading and writing rotations, and the smoothing helpers.
#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace engine;

TEST(Euler, RoundTripsInZeroTo360) {
    // Angles are brought into 0..360, and one rotation can be written with different triples. The
    // loop therefore compares the rotations by the angle between them and checks only the range of
    // the angles that come back.
    const std::vector<Vec3> cases = {{0, 0, 0}, {10, 20, 30}, {350, 0, 0}, {0, 359, 0}, {45, 200, 300}, {300, 90, 10}};
    for (const Vec3& e : cases) {
        const Vec3 back = toEuler(fromEuler(e));
        const Quat a = fromEuler(e), b = fromEuler(back);
        EXPECT_LT(angleBetween(a, b), 0.01f) << e.x << " " << e.y << " " << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
    }
}

TEST(Euler, AxesMeanPitchYawRoll) {
    // Positive pitch points the nose down, positive yaw turns right (toward +X).
    const Vec3 down = fromEuler({90, 0, 0}) * kForward;
    EXPECT_NEAR(down.y, -1, 1e-5);
    const Vec3 right = fromEuler({0, 90, 0}) * kForward;
    EXPECT_NEAR(right.x, 1, 1e-5);
    const Vec3 rolled = fromEuler({0, 0, 90}) * kWorldUp;
    // The absolute value checks that a roll tips up onto the X axis without fixing to which side.
    EXPECT_NEAR(std::abs(rolled.x), 1, 1e-5);
    EXPECT_NEAR(toEuler(fromEuler({0, 0, 0})).y, 0, 1e-4);
}

TEST(Angles, StepAndDelta) {
    // 10 - 350 is -340, and the shorter way round is +20. An exact half turn comes back as +180.
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355);
    // The step of 30 is larger than the 20 left, so it stops on the target instead of passing it.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 30), 10);
}

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
    float v = 0, x = 0;
    float last = x;
    for (int i = 0; i < 500; ++i) {
        // v carries the speed from one call to the next and must stay with its x. The 500 steps of
        // 0.02 s make 10 s, long against the smoothing time of 0.8.
        x = smoothDamp(x, 1.0f, v, 0.8f, 0.02f);
        EXPECT_GE(x, last);
        EXPECT_LE(x, 1.0f);
        last = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-3);
}

TEST(Noise, StaysInZeroToOne) {
    for (int i = 0; i < 1000; ++i) {
        const float n = perlinNoise(randomRange(0, 150), i * 0.37f);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 1);
    }
}
