#include "level/RideEffects.h"

#include <algorithm>
#include <cmath>

#include "level/Checkpoint.h"
#include "level/EnergyCanPicker.h"
#include "level/Timer.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/skid_effect.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "vehicle/CarController.h"

namespace game {

using engine::Color;
using engine::ParticleLook;
using engine::Particles;
using engine::ParticleStyle;
using engine::Vec3;

namespace {

// Open ground rolls harder than a road: what the builders give the terrain off the roads.
bool looseGround(const engine::WheelHit& h) {
    return h.collider && h.collider->rollingResistance > engine::GroundSurface::road().rollingResistance + 1e-4f;
}

const Color kConfetti[] = {{0.95f, 0.22f, 0.25f}, {1.0f, 0.78f, 0.15f}, {0.2f, 0.72f, 0.35f},
                           {0.2f, 0.5f, 0.95f},   {0.85f, 0.3f, 0.85f}, {1, 1, 1}};

// Emits the whole particles `due` has gathered (a rate times the frame's time), keeping the
// fraction for the next frame, so the rate holds at any frame rate.
void emitDue(Particles& p, float& due, const ParticleStyle& s, const Vec3& spread, const Vec3& jitter) {
    while (due >= 1) {
        due -= 1;
        p.burst(s, 1, spread, jitter);
    }
}

void confetti(Particles& p, const Vec3& at, int n, const Vec3& spread, float up, const Vec3& carried = Vec3(0)) {
    ParticleStyle s;
    s.look = ParticleLook::Flake;
    s.size = 0.22f;
    s.life = 3.2f;
    s.gravity = 2.6f;
    s.drag = 1.4f;
    s.spin = 1.3f;
    for (int i = 0; i < n; ++i) {
        s.color = kConfetti[static_cast<int>(p.random() * 6) % 6];
        s.position = at;
        s.velocity = carried + Vec3(0, up, 0);
        p.burst(s, 1, spread, Vec3(up * 0.6f, up * 0.35f, up * 0.6f));
    }
}

}  // namespace

void RideEffects::onStart() {
    if (engine::SceneObject* parent = object().parent()) m_car = parent->getComponent<CarController>();
    if (m_car) {
        // The wheels that touch the road are the ones with a skid effect.
        for (const auto& fx : m_car->m_WheelEffects)
            if (fx)
                if (auto* w = fx->object().getComponent<engine::WheelCollider>()) m_wheels.emplace_back(w);
    }
    m_dustDue.assign(m_wheels.size(), 0);
    m_smokeDue.assign(m_wheels.size(), 0);
    for (engine::Component* c : engine().components()) {
        if (c->removed()) continue;
        if (auto* t = dynamic_cast<Timer*>(c); t && !m_timer) m_timer = t;
        if (auto* can = dynamic_cast<EnergyCanPicker*>(c); can && !can->Sklep && can->Puszka) m_cans.push_back({can, true});
    }
    if (Timer* t = m_timer.get()) {
        const engine::ObjRef* cps[3] = {&t->checkpoint1, &t->checkpoint2, &t->checkpoint3};
        for (int i = 0; i < 3; ++i) m_cleared[i] = !*cps[i] || !(*cps[i])->activeSelf();
    }
}

void RideEffects::checkpoints(Particles& p) {
    Timer* t = m_timer.get();
    if (!t) return;
    // The level clears a checkpoint by hiding its object once the route is ridden that far.
    const engine::ObjRef* cps[3] = {&t->checkpoint1, &t->checkpoint2, &t->checkpoint3};
    for (int i = 0; i < 3; ++i) {
        const bool cleared = !*cps[i] || !(*cps[i])->activeSelf();
        if (cleared && !m_cleared[i]) {
            // A burst just ahead and above the rider, carried along a little with the ride.
            const engine::SceneObject& me = m_car ? m_car->object() : object();
            const Vec3 v = velocity();
            // A cloud the rider rides through: thrown up just ahead, carried along, then left behind.
            confetti(p, me.position() + me.forward() * 9.0f + Vec3(0, 1.2f, 0), 220, Vec3(2.5f, 0.6f, 2.0f), 3.5f, v * 0.9f);
        }
        m_cleared[i] = cleared;
    }
}

Vec3 RideEffects::velocity() const {
    if (m_car && m_car->m_Rigidbody) return m_car->m_Rigidbody->velocity();
    return Vec3(0);
}

float RideEffects::speed() const { return glm::length(velocity()); }

void RideEffects::onFrame() {
    Particles* p = Particles::of(engine());
    if (!p) return;
    const float dt = engine().time().unscaledDeltaTime;
    // A standing clock (pause, the win panel) stops the ride's effects; the win's confetti goes on.
    if (engine().time().timeScale > 0) {
        dust(*p, dt);
        pickups(*p, dt);
    }
    boost(*p, engine().time().timeScale > 0 ? dt : 0.0f);
    checkpoints(*p);
    win(*p, dt);
}

void RideEffects::dust(Particles& p, float dt) {
    if (!m_car) return;
    const Vec3 v = velocity();
    const float sp = glm::length(v);
    const bool braking = m_car->BrakeInput > 0.3f && sp > 4;
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        engine::WheelCollider* w = m_wheels[i].get();
        engine::WheelHit h;
        if (!w || !w->getGroundHit(h)) continue;
        const bool loose = looseGround(h);
        if (loose && sp > dustSpeed) {
            // More dust the faster, kicked up and left behind the wheel.
            m_dustDue[i] += dt * std::min(4.0f + sp * 1.1f, 30.0f) * (braking ? 2.0f : 1.0f);
            ParticleStyle s;
            s.position = h.point + Vec3(0, 0.12f, 0) - v * 0.03f;
            s.velocity = -v * 0.18f + Vec3(0, 0.9f, 0);
            s.color = Color(0.72f, 0.62f, 0.47f, 0.6f);
            s.size = 0.5f;
            s.grow = 1.6f;
            s.life = 1.5f;
            s.drag = 1.8f;
            s.gravity = -0.15f;
            emitDue(p, m_dustDue[i], s, Vec3(0.15f, 0.05f, 0.15f), Vec3(0.5f, 0.3f, 0.5f));
        } else if (braking && !loose) {
            // Rubber smoke where the tyres scrub the road.
            m_smokeDue[i] += dt * 14;
            ParticleStyle s;
            s.position = h.point + Vec3(0, 0.1f, 0);
            s.velocity = -v * 0.1f + Vec3(0, 0.6f, 0);
            s.color = Color(0.88f, 0.88f, 0.9f, 0.42f);
            s.size = 0.3f;
            s.grow = 1.1f;
            s.life = 1.3f;
            s.drag = 2.0f;
            s.gravity = -0.3f;
            emitDue(p, m_smokeDue[i], s, Vec3(0.1f, 0.03f, 0.1f), Vec3(0.3f, 0.2f, 0.3f));
        }
    }
}

void RideEffects::pickups(Particles& p, float dt) {
    const float t = static_cast<float>(engine().time().unscaledTime);
    for (Can& c : m_cans) {
        EnergyCanPicker* can = c.picker.get();
        engine::SceneObject* shape = can && can->Puszka ? can->Puszka.get() : nullptr;
        const bool shown = shape && shape->activeInHierarchy();
        if (shown) {
            // A warm halo that breathes, drawn afresh every frame where the can is.
            ParticleStyle g;
            g.oneFrame = true;
            g.additive = true;
            g.position = shape->position();
            g.size = 1.7f + 0.25f * std::sin(t * 4.0f);
            g.color = Color(1.0f, 0.78f, 0.3f, 0.45f);
            p.emit(g);
            if (p.random() < dt * 6) {
                ParticleStyle s;
                s.additive = true;
                s.look = ParticleLook::Streak;
                s.stretch = 0.08f;
                s.position = shape->position();
                s.velocity = Vec3(0, 1.2f, 0);
                s.size = 0.08f;
                s.life = 0.8f;
                s.color = Color(1.0f, 0.95f, 0.6f, 0.9f);
                p.burst(s, 1, Vec3(0.35f, 0.3f, 0.35f), Vec3(0.2f, 0.4f, 0.2f));
            }
        } else if (c.shown && shape) {
            // Picked up: a puff of glitter where it was.
            ParticleStyle s;
            s.additive = true;
            s.look = ParticleLook::Streak;
            s.stretch = 0.05f;
            s.position = shape->position();
            s.velocity = Vec3(0, 2.5f, 0);
            s.size = 0.1f;
            s.life = 0.9f;
            s.gravity = 3;
            s.drag = 1.5f;
            s.color = Color(1.0f, 0.9f, 0.45f, 1);
            p.burst(s, 40, Vec3(0.2f), Vec3(3.5f, 2.5f, 3.5f));
        }
        c.shown = shown;
    }
}

void RideEffects::boost(Particles& p, float dt) {
    const bool on = m_car && m_car->boost;
    engine::Camera* cam = engine::Camera::main(engine());
    if (cam != m_fovCamera.get()) {
        // Another view took over: the old one goes back to its own field of view.
        if (engine::Camera* old = m_fovCamera.get()) old->fieldOfView = m_baseFov;
        m_fovCamera = cam;
        m_baseFov = cam ? cam->fieldOfView : 0;
        m_boostMix = 0;
    }
    if (!cam) return;
    if (!on && m_boostMix <= 0) return;
    // The view widens in a quarter second and settles back in half of one.
    m_boostMix = std::clamp(m_boostMix + (on ? dt * 4 : -dt * 2), 0.0f, 1.0f);
    const float k = m_boostMix * m_boostMix * (3 - 2 * m_boostMix);
    cam->fieldOfView = m_baseFov + boostFov * k;
    if (!on || dt <= 0) return;
    const engine::SceneObject& co = cam->object();
    const Vec3 fwd = co.forward(), right = co.right(), up = co.up();
    m_streakDue += dt * 150;
    ParticleStyle s;
    s.additive = true;
    s.look = ParticleLook::Streak;
    s.size = 0.08f;
    s.life = 0.25f;
    s.stretch = 0.12f;
    s.color = Color(1, 1, 1, 0.6f);
    while (m_streakDue >= 1) {
        m_streakDue -= 1;
        // Around the edges of the view, rushing past the camera.
        const float a = p.random() * 6.2831853f;
        const float r = 1.6f + p.random() * 2.4f;
        s.position = co.position() + fwd * (5 + p.random() * 10) + right * (std::cos(a) * r * 1.6f) + up * (std::sin(a) * r);
        s.velocity = velocity() - fwd * 35.0f;
        p.emit(s);
    }
}

void RideEffects::win(Particles& p, float dt) {
    Timer* t = m_timer.get();
    const bool won = t && t->youWin && t->youWin->activeInHierarchy() && t->gameOver && !t->gameOver->activeInHierarchy();
    if (won && !m_won) m_winLeft = 2.5f;
    m_won = won;
    if (m_winLeft <= 0) return;
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) return;
    // A shower in front of the camera for a couple of seconds.
    const engine::SceneObject& co = cam->object();
    const int n = static_cast<int>(std::ceil(dt * 110));
    confetti(p, co.position() + co.forward() * 7.0f + co.up() * 4.5f, n, Vec3(5, 0.5f, 3), 1.5f);
    m_winLeft -= dt;
}

void RideEffects::onTriggerEnter(const engine::TriggerContact& c) {
    Particles* p = Particles::of(engine());
    if (!p || !c.other) return;
    if (c.tag() == "Przeszkody") {
        const Vec3 v = velocity();
        const float sp = glm::length(v);
        if (sp < knockSpeed) return;
        // Sparks fly off the front where it struck, more and faster the harder the knock.
        const Vec3 dir = v / sp;
        ParticleStyle s;
        s.additive = true;
        s.look = ParticleLook::Streak;
        s.stretch = 0.035f;
        s.position = object().position() + dir * 0.7f + Vec3(0, 0.3f, 0);
        s.velocity = -dir * 1.5f + Vec3(0, 3.0f, 0);
        s.size = 0.06f;
        s.life = 0.55f;
        s.gravity = 9.81f;
        s.drag = 0.6f;
        s.color = Color(1.0f, 0.72f, 0.28f, 1);
        const float j = 2.5f + sp * 0.4f;
        p->burst(s, std::clamp(static_cast<int>(10 + sp * 2), 10, 48), Vec3(0.25f), Vec3(j, j * 0.7f, j));
        return;
    }
    if (c.other->getComponent<Checkpoint>()) {
        for (const engine::ObjRef& done : m_celebrated)
            if (done.get() == c.other) return;
        m_celebrated.emplace_back(c.other);
        confetti(*p, c.other->position() + Vec3(0, 2.5f, 0), 140, Vec3(1.5f, 0.6f, 1.5f), 5.0f);
    }
}

void RideEffects::describe(engine::TypeBuilder<RideEffects>& b) {
    b.field("knockSpeed", &RideEffects::knockSpeed).field("dustSpeed", &RideEffects::dustSpeed).field("boostFov", &RideEffects::boostFov);
}

}  // namespace game
