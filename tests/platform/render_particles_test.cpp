// The particle system: what it simulates is the same for the same seed, every particle ages and
// dies at the end of its life, and a one-frame glow lasts exactly one frame.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/render/particles.h"

using namespace engine;

namespace {

std::vector<Vec3> run(std::uint32_t seed) {
    testkit::Harness h;
    Particles p(h.engine(), seed);
    ParticleStyle s;
    s.position = Vec3(0, 1, 0);
    s.velocity = Vec3(0, 2, 0);
    s.gravity = 9.81f;
    s.drag = 0.5f;
    s.life = 1;
    p.burst(s, 20, Vec3(0.5f), Vec3(1));
    for (int i = 0; i < 30; ++i) p.step(1 / 60.0f);
    std::vector<Vec3> out;
    for (const Particle& q : p.live()) out.push_back(q.position);
    return out;
}

}  // namespace

TEST(Particles, SameSeedSameParticlesOtherSeedOthers) {
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 20u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Particles, AgeMoveAndDieAtTheEndOfTheirLife) {
    testkit::Harness h;
    Particles p(h.engine(), 1);
    ParticleStyle s;
    s.velocity = Vec3(1, 0, 0);
    s.size = 0.5f;
    s.grow = 1;
    const struct {
        float life;
        int steps;  // of 0.1 s
        bool alive;
    } cases[] = {{0.35f, 3, true}, {0.35f, 4, false}, {1.0f, 9, true}, {1.0f, 11, false}};
    for (const auto& c : cases) {
        p.clear();
        s.life = c.life;
        p.emit(s);
        for (int i = 0; i < c.steps; ++i) p.step(0.1f);
        ASSERT_EQ(p.live().size(), c.alive ? 1u : 0u) << c.life << " s after " << c.steps << " steps";
        if (!c.alive) continue;
        const Particle& q = p.live()[0];
        EXPECT_NEAR(q.age, c.steps * 0.1f, 1e-5f);
        EXPECT_NEAR(q.position.x, c.steps * 0.1f, 1e-4f);  // no drag, no gravity: straight on
        EXPECT_NEAR(q.size(), 0.5f + q.age, 1e-5f);
        EXPECT_GT(q.fade(), 0.0f);
        EXPECT_LE(q.fade(), 1.0f);
    }
    // Past the cap the oldest give way.
    p.clear();
    s.life = 10;
    for (size_t i = 0; i < Particles::kMax + 5; ++i) p.emit(s);
    EXPECT_EQ(p.live().size(), Particles::kMax);
}

TEST(Particles, AOneFrameGlowIsDrawnOnceThenGone) {
    testkit::Harness h;
    Particles p(h.engine(), 1);
    ParticleStyle g;
    g.oneFrame = true;
    p.emit(g);
    p.step(1 / 60.0f);  // this frame's: kept for the draw
    EXPECT_EQ(p.live().size(), 1u);
    p.step(1 / 60.0f);  // the next frame emitted none
    EXPECT_TRUE(p.live().empty());
}
