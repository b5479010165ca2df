/*
 * Simulates a capped list of short-lived sprites. emit and burst append to the list; lateFrame
 * steps it with unscaled time, which ages, moves and removes entries. Removal keeps the order, so
 * the front entry is the oldest, which emit relies on at the cap.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {

float Particle::fade() const {
    const float t = style.life > 0 ? std::clamp(age / style.life, 0.0f, 1.0f) : 0.0f;
    // The rise ends a sixth into the life; halfway through, the result is 1 * 0.75.
    return std::min(1.0f, t * 6.0f) * (1.0f - t * t);
}

// The returned owner must be kept: its destructor unregisters the system.
std::unique_ptr<Particles> Particles::install(Engine& e, std::uint32_t seed) {
    auto p = std::make_unique<Particles>(e, seed);
    e.addSystem(p.get());
    return p;
}

Particles* Particles::of(const Engine& e) { return e.system<Particles>(); }

// A zero state would stay zero through every xorshift step, so seed 0 becomes 1.
Particles::Particles(Engine& e, std::uint32_t seed) : m_engine(e), m_state(seed ? seed : 1) { m_live.reserve(256); }

Particles::~Particles() { m_engine.removeSystem(this); }

float Particles::random() {
    // xorshift32: cheap, and the same sequence for the same seed on every machine.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>(m_state >> 8) * (1.0f / 16777216.0f);
}

void Particles::emit(const ParticleStyle& s) {
    if (s.life <= 0 && !s.oneFrame) return;
    if (m_live.size() >= kMax) m_live.erase(m_live.begin());  // the oldest is first
    Particle p;
    p.style = s;
    p.position = s.position;
    p.velocity = s.velocity;
    p.phase = s.look == ParticleLook::Flake ? random() : 0.0f;
    m_live.push_back(p);
}

void Particles::burst(ParticleStyle s, int n, const Vec3& spread, const Vec3& jitter) {
    // Each copy varies from this, so the offsets don't pile up along the loop.
    const ParticleStyle base = s;
    auto r = [this] { return random() * 2 - 1; };
    for (int i = 0; i < n; ++i) {
        s.position = base.position + Vec3(r() * spread.x, r() * spread.y, r() * spread.z);
        s.velocity = base.velocity + Vec3(r() * jitter.x, r() * jitter.y, r() * jitter.z);
        s.size = base.size * (1 + 0.25f * r());
        s.life = base.life * (1 + 0.25f * r());
        emit(s);
    }
}

void Particles::step(float dt) {
    dt = std::clamp(dt, 0.0f, 0.1f);
    // A glow of the last frame has been drawn; this frame's are new.
    std::erase_if(m_live, [](const Particle& p) { return p.style.oneFrame && p.seen; });
    for (Particle& p : m_live) {
        p.seen = true;
        if (p.style.oneFrame) continue;
        p.age += dt;
        p.velocity.y -= p.style.gravity * dt;
        // Stops at zero, so heavy drag can halt a particle but not reverse it.
        p.velocity *= std::max(0.0f, 1.0f - p.style.drag * dt);
        p.position += p.velocity * dt;
    }
    std::erase_if(m_live, [](const Particle& p) { return !p.style.oneFrame && p.age >= p.style.life; });
}

void Particles::lateFrame() { step(m_engine.time().unscaledDeltaTime); }

}  // namespace engine
