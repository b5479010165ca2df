#pragma once
// Our particle system: small camera-facing sprites simulated on the CPU (dust, smoke, sparks,
// confetti, glows, speed streaks). The game emits them through this API; the renderer draws the
// live ones in its blended pass, back to front. Headless runs may have none installed: emitting
// then does nothing, so the effects never touch the ride itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace engine {

class Engine;

enum class ParticleLook : std::uint8_t {
    Soft,    // a soft round puff (dust, smoke, glow)
    Flake,   // a flat, hard-edged flake (confetti)
    Streak,  // a soft sprite stretched along its motion (sparks, speed streaks)
};

struct ParticleStyle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color color = Color::white();  // straight alpha; `additive` sprites add their colour instead
    float size = 0.2f;             // metres across at birth
    float grow = 0;                // metres of size gained per second
    float life = 1;                // seconds
    float drag = 0;                // share of the speed lost per second (air resistance)
    float gravity = 0;             // m/s² downwards; negative rises (warm smoke)
    float stretch = 0;             // Streak: seconds of motion the sprite covers
    float spin = 0;                // Flake: how fast it tumbles, turns per second
    bool additive = false;         // light added to what is behind (sparks, glows)
    bool oneFrame = false;         // drawn in this frame only (glows that follow an object)
    ParticleLook look = ParticleLook::Soft;
};

struct Particle {
    ParticleStyle style;
    Vec3 position{0}, velocity{0};
    float age = 0;
    float phase = 0;  // Flake: where in its tumble it started
    bool seen = false;
    float size() const { return style.size + style.grow * age; }
    // Alpha over its life: quickly in, slowly out.
    float fade() const;
};

class Particles : public System {
public:
    static constexpr size_t kMax = 1500;  // past this the oldest give way

    static std::unique_ptr<Particles> install(Engine& e, std::uint32_t seed = 1);
    // The system installed on that engine, or null.
    static Particles* of(const Engine& e);
    Particles(Engine& e, std::uint32_t seed);
    ~Particles() override;

    void emit(const ParticleStyle& s);
    // n particles from `s`, each with the position spread over a box of half-size `spread`, the
    // velocity varied by up to `jitter` m/s in each axis, size and life by ±25 %.
    void burst(ParticleStyle s, int n, const Vec3& spread, const Vec3& jitter);
    // Uniform in [0, 1), from the system's own seeded generator (never the game's).
    float random();

    // Advances every particle by dt seconds and drops the dead; the engine calls it each frame
    // with the real frame time, so a won level's confetti keeps falling while the clock stands.
    void step(float dt);
    const std::vector<Particle>& live() const { return m_live; }
    void clear() { m_live.clear(); }

    void lateFrame() override;
    void sceneUnloading() override { clear(); }

private:
    Engine& m_engine;
    std::uint32_t m_state;
    std::vector<Particle> m_live;
};

}  // namespace engine
