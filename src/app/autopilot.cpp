#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "controls/CarUserControl.h"
#include "level/WaypointProgressTracker.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/route/route.h"
#include "platform/ui/button.h"
#include "vehicle/CarController.h"

namespace app {

using engine::Vec3;

namespace {

constexpr const char* kPadReset = "joystick button 3";
constexpr float kGravity = 9.81f;

// The active button whose press list calls that handler ("Object/Component.Handler").
engine::Button* findButton(engine::Engine& e, const char* handler) {
    const std::string suffix = std::string(".") + handler;
    engine::Button* found = nullptr;
    e.forEachObject([&](engine::SceneObject& o) {
        if (found || !o.activeInHierarchy()) return;
        auto* b = o.getComponent<engine::Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) return;
        for (const auto& bind : b->onPress.bindings())
            if (bind.label.size() >= suffix.size() && bind.label.compare(bind.label.size() - suffix.size(), suffix.size(), suffix) == 0)
                found = b;
    });
    return found;
}

float wheelbase(const game::CarController& car) {
    auto* f = car.m_WheelColliders.size() > 2 ? car.m_WheelColliders[0].get() : nullptr;
    auto* r = car.m_WheelColliders.size() > 2 ? car.m_WheelColliders[2].get() : nullptr;
    if (!f || !r) return 1.5f;
    Vec3 pf, pr;
    engine::Quat q;
    f->getWorldPose(pf, q);
    r->getWorldPose(pr, q);
    return std::max(0.5f, glm::length(pf - pr));
}

float signedYaw(const Vec3& from, const Vec3& to) {
    const Vec3 a = engine::safeNormalize(Vec3(from.x, 0, from.z));
    const Vec3 b = engine::safeNormalize(Vec3(to.x, 0, to.z));
    const float cross = a.z * b.x - a.x * b.z;  // positive when `to` lies to the right
    return std::atan2(cross, glm::dot(a, b)) * engine::kRad2Deg;
}

}  // namespace

std::unique_ptr<Autopilot> Autopilot::install(engine::Engine& e) { return std::make_unique<Autopilot>(e); }

Autopilot::Autopilot(engine::Engine& e) : m_engine(e) { e.addSystem(this); }

Autopilot::~Autopilot() {
    m_engine.input().clearAxisOverride("Horizontal");
    m_engine.removeSystem(this);
}

void Autopilot::sceneLoaded() {
    m_vehicle = nullptr;
    m_throttle = m_brake = m_reset = nullptr;
    m_throttleDown = m_brakeDown = m_resetDown = false;
    m_route = nullptr;
    m_haveProgress = false;
    m_haveLastPos = false;
    m_readFor = nullptr;
}

engine::Route* Autopilot::findRoute(engine::SceneObject& vehicle) const {
    if (auto* t = vehicle.getComponent<game::WaypointProgressTracker>(); t && t->isActiveAndEnabled()) {
        // The city's tracker sleeps until a track starts: until then ride the way to track 1.
        if (t->Miasto)
            if (engine::SceneObject* a = m_engine.find("AutopilotApproach1"))
                if (engine::Route* r = a->getComponent<engine::Route>(); r && r->waypointCount() > 1) return r;
        if (engine::Route* r = t->circuit.get()) return r;
    }
    engine::Route* first = nullptr;
    m_engine.forEachObject([&](engine::SceneObject& o) {
        if (!first && o.activeInHierarchy())
            if (auto* r = o.getComponent<engine::Route>(); r && r->waypointCount() > 1) first = r;
    });
    return first;
}

void Autopilot::track(const engine::Route& r, const Vec3& pos, bool global) {
    const float len = r.length();
    if (len <= 0) return;
    float from = m_routeDistance - 15, to = m_routeDistance + 40;
    if (global) from = 0, to = len;
    float best = m_routeDistance, bestD2 = 1e30f;
    for (float d = from; d <= to; d += 1.0f) {
        const Vec3 p = r.getRoutePosition(d);
        const float d2 = glm::dot(p - pos, p - pos);
        if (d2 < bestD2) bestD2 = d2, best = d;
    }
    m_routeDistance = best;
    m_haveProgress = true;
}

Vec3 Autopilot::heading(const engine::Route& r, float from, float at) const {
    Headings& h = m_headings;
    if (h.route != &r || h.from != from) {
        h.route = &r;
        h.from = from;
        std::fill(std::begin(h.has), std::end(h.has), false);
    }
    const float slot = std::round((at - from) / 2.5f) + 4;
    if (!(slot >= 0 && slot < Headings::kSlots)) return r.getRoutePoint(at).direction;
    const int i = static_cast<int>(slot);
    // Only the very same distance is the same point.
    if (!h.has[i] || h.at[i] != at) {
        h.at[i] = at;
        h.dir[i] = r.getRoutePoint(at).direction;
        h.has[i] = true;
    }
    return h.dir[i];
}

float Autopilot::bendAhead(const engine::Route& r, float from, float length) const {
    // The largest heading change between the route here and any point of the preview.
    const Vec3 d0 = heading(r, from, from);
    float most = 0;
    for (float s = 5; s <= length; s += 5) most = std::max(most, std::fabs(signedYaw(d0, heading(r, from, from + s))));
    return most;
}

float Autopilot::bendSpeedAhead(const engine::Route& r, float from, float grip, float decel) const {
    // The bend's radius from the heading change across a short window of the route; the speed it
    // allows (v^2 = grip * radius) is then raised by what the brakes can shed before it.
    constexpr float kWindow = 10, kStep = 2.5f, kPreview = 160;
    float best = 1e9f;
    for (float s = 0; s <= kPreview; s += kStep) {
        const float turn =
            std::fabs(signedYaw(heading(r, from, from + s - kWindow / 2), heading(r, from, from + s + kWindow / 2))) * engine::kDeg2Rad;
        if (turn < 1e-3f) continue;
        const float radius = kWindow / turn;
        best = std::min(best, std::sqrt(grip * radius + 2 * decel * s));
    }
    return best;
}

void Autopilot::readVehicle(const game::CarController& car) {
    // Cornering: the weaker axle's sideways tyre grip sets the lateral force, and the drive model's
    // steering help, which swings the velocity round with the heading, does its share of the turn.
    float front = 1e9f, rear = 1e9f, brakeForce = 0, forward = 1e9f;
    for (int i = 0; i < 4 && i < static_cast<int>(car.m_WheelColliders.size()); ++i) {
        const engine::WheelCollider* w = car.m_WheelColliders[static_cast<size_t>(i)].get();
        if (!w) continue;
        const engine::WheelFrictionCurve side = w->sidewaysFriction(), ahead = w->forwardFriction();
        (i < 2 ? front : rear) = std::min(i < 2 ? front : rear, side.extremumValue * side.stiffness);
        forward = std::min(forward, ahead.extremumValue * ahead.stiffness);
        brakeForce += car.m_BrakeTorque / std::max(w->radius, 0.05f);
    }
    const float mu = std::min(front, rear) < 1e8f ? std::min(front, rear) : 1.0f;
    const float help = std::clamp(car.m_SteerHelper, 0.0f, 0.8f);
    m_grip = tuning.gripShare * mu * kGravity / (1 - help);
    const float mass = car.m_Rigidbody ? std::max(car.m_Rigidbody->mass, 1.0f) : 100.0f;
    const float tyres = (forward < 1e8f ? forward : 1.0f) * kGravity;
    m_decel = tuning.brakeShare * std::min(brakeForce / mass, tyres);
    m_readFor = &car;
}

void Autopilot::hold(engine::ObjRef& button, const char* handler, bool down, bool engaged) {
    auto* b = button ? button->getComponent<engine::Button>() : nullptr;
    if (!b || !b->isActiveAndEnabled()) {
        b = findButton(m_engine, handler);
        button = b ? &b->object() : nullptr;
    }
    if (!b) return;
    // A press that did not take (the panel binds to the vehicle a second after the start) is
    // let go and made again, as a player would tap a pedal that did not answer.
    if (b->isPressed() && (!down || !engaged)) b->release();
    else if (down && !b->isPressed()) b->press();
}

void Autopilot::beginFrame() {
    const float dt = m_engine.time().deltaTime;
    m_headings.route = nullptr;  // a route may have moved its waypoints since
    engine::SceneObject* v = findVehicle();
    if (!v) return;
    auto* car = v->getComponent<game::CarController>();
    engine::Route* route = findRoute(*v);
    if (!car || !route) return;
    if (route != m_route) {  // a new route (the city's track taking over): find our place on it afresh
        m_route = route;
        m_haveProgress = false;
    }
    const Vec3 pos = v->position();
    measureDistance(pos);
    track(*route, pos, !m_haveProgress);
    const float speedMs = car->m_Rigidbody ? glm::length(car->m_Rigidbody->velocity()) : 0.0f;
    const float shown = car->m_CurrentSpedo;
    m_maxSpeed = std::max<double>(m_maxSpeed, shown);

    const float err = steer(*v, *route, *car, speedMs);
    const float want = wantedSpeed(*route, *car, speedMs, err);
    const bool brake = shown > want + tuning.brakeMargin;
    const bool throttle = !brake && shown < want;
    auto* user = v->getComponent<game::CarUserControl>();
    hold(m_brake, "Hamulec", brake, !user || user->Hamulecwcisniety);
    hold(m_throttle, "Gaz", throttle, car->Gazwcisniety);

    // On its side or upside down for long: not an upright ride.
    if (v->up().y < 0.5f) {
        m_sideTime += dt;
        if (m_sideTime > tuning.sideSeconds) m_upright = false;
    } else {
        m_sideTime = 0;
    }
    resetWhenStuck(shown, want, dt);
    report();
}

// The live vehicle: the one ridden last frame while it still is, else the one tagged Player.
engine::SceneObject* Autopilot::findVehicle() {
    engine::SceneObject* v = m_vehicle.get();
    if (!v || !v->activeInHierarchy() || !v->compareTag("Player")) {
        v = m_engine.findWithTag("Player");
        m_vehicle = v;
        m_haveProgress = false;
        m_haveLastPos = false;
    }
    return v;
}

// Odometer: a jump of several metres in one frame is a reset, not riding.
void Autopilot::measureDistance(const Vec3& pos) {
    if (m_haveLastPos) {
        const float step = glm::length(pos - m_lastPos);
        if (step < 5.0f) m_distance += step;
        else m_haveProgress = false;
    }
    m_lastPos = pos;
    m_haveLastPos = true;
}

// Steering toward a point ahead, farther ahead the faster we go; how far (degrees) the vehicle
// points off it.
float Autopilot::steer(const engine::SceneObject& v, const engine::Route& route, const game::CarController& car, float speedMs) {
    const Vec3 pos = v.position();
    const float shown = car.m_CurrentSpedo;
    const float ahead = tuning.lookAheadBase + tuning.lookAheadPerMs * speedMs;
    const Vec3 target = route.getRoutePosition(m_routeDistance + ahead);
    const float err = signedYaw(v.forward(), target - pos);
    // Pure pursuit: the wheel angle whose arc runs through the target, turned into the axis value
    // that asks the drive model for that angle at this speed.
    const Vec3 toTarget = target - pos;
    const float dist = std::max(1.0f, glm::length(Vec3(toTarget.x, 0, toTarget.z)));
    const float wheelAngle = std::atan2(2.0f * wheelbase(car) * std::sin(err * engine::kDeg2Rad), dist) * engine::kRad2Deg;
    float perAxis = game::CarController::maxSteerAngleFor(shown) * car.przyspieszkierownicy;
    if (shown < 30 && car.oslabieniekierownicy > 0) perAxis *= car.oslabieniekierownicy;
    const float axis = perAxis > 0 ? wheelAngle / perAxis : 0.0f;
    m_engine.input().overrideAxis("Horizontal", std::clamp(axis, -1.0f, 1.0f));
    return err;
}

// Speed: full throttle up to the cap unless a bend ahead wants less. A bend is taken as fast as
// this vehicle's grip allows, and never slower than the plain rule of thumb for its sharpness.
float Autopilot::wantedSpeed(const engine::Route& route, const game::CarController& car, float speedMs, float err) {
    if (m_readFor != &car) readVehicle(car);
    const float toShown = car.kilometry > 0 ? car.kilometry : game::CarController::kMph;
    float want = std::max(car.MaxSpeed(), 1.0f) + tuning.brakeMargin;
    const float bend = bendAhead(route, m_routeDistance, 25 + 2.2f * speedMs);
    if (bend > 20) {
        const float byGrip = toShown * bendSpeedAhead(route, m_routeDistance, m_grip, m_decel);
        want = std::min(want, std::max({tuning.minBendSpeed, tuning.bendSpeedPer90 * 90.0f / bend, byGrip}));
    }
    if (std::fabs(err) > 45) want = std::min(want, tuning.minBendSpeed);
    return want;
}

// Stuck: barely moving for a while though asking to go. Press reset, let go next frame.
void Autopilot::resetWhenStuck(float shown, float want, float dt) {
    m_resetCooldown = std::max(0.0f, m_resetCooldown - dt);
    if (m_resetDown) {
        hold(m_reset, "Resetuj", false, true);
        m_resetDown = false;
    }
    if (shown < 3 && want > 0) m_slowTime += dt;
    else m_slowTime = 0;
    if (m_slowTime > tuning.stuckSeconds && m_resetCooldown <= 0) {
        hold(m_reset, "Resetuj", true, true);
        if (m_reset) m_resetDown = true;
        else {
            // No reset button (no resets bought): the game pad's reset button costs nothing.
            m_engine.input().setKey(kPadReset, true);
        }
        ++m_resets;
        m_slowTime = 0;
        m_resetCooldown = 8;
    } else if (m_engine.input().key(kPadReset)) {
        m_engine.input().setKey(kPadReset, false);
    }
}

void Autopilot::report() {
    auto& r = m_engine.report();
    // The odometer, top speed and resets of the report are the ride watch's, for every rider.
    r.set("upright", m_upright);
    r.set("route_m", static_cast<double>(m_routeDistance));
}

}  // namespace app
