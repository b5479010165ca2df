#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Below this ground speed the tyre holds on to an anchor point, so a parked vehicle neither
// creeps down a slope nor jitters.
constexpr float kStickSpeed = 0.25f;
constexpr float kStickFrequency = 40.0f;  // rad/s of the anchor spring
// Slip is measured against the ground speed, but never against less than this.
constexpr float kSlipSpeedFloor = 1.0f;

float curveSlope(const WheelFrictionCurve& c, float slip) {
    const float x = std::abs(slip);
    if (c.extremumSlip <= 0 || x >= c.extremumSlip) return 0;
    const float t = x / c.extremumSlip;
    return c.stiffness * c.extremumValue * 1.5f * (1 - t * t) / c.extremumSlip;
}

float signedGrip(const WheelFrictionCurve& c, float slip) { return slip < 0 ? -c.evaluate(slip) : c.evaluate(slip); }

float effectiveMass(const btRigidBody& rb, const btVector3& rel, const btVector3& dir) {
    const btVector3 rxd = rel.cross(dir);
    const float k = rb.getInvMass() + rxd.dot(rb.getInvInertiaTensorWorld() * rxd);
    return k > 1e-9f ? 1.0f / k : 0.0f;
}

// What one sub-step found under a wheel.
struct Cast {
    WheelCollider* w = nullptr;
    const WheelMount* mount = nullptr;
    bool hit = false;
    btVector3 mountPoint, up, point, normal;
    float radius = 0, travel = 0;
    float extension = 0;
    const btCollisionObject* ground = nullptr;
    int child = -1;
};

// The body the wheels push, in the pose of this sub-step.
struct Chassis {
    btRigidBody& rb;
    btTransform pose;
    Quat rot;
    btVector3 com;
    int grounded = 0;  // wheels on the ground this sub-step: they share the slide-stopping caps
    explicit Chassis(const BodyRec& b)
        : rb(*b.rb), pose(b.objectPose()), rot(fromBt(pose.getRotation())), com(b.rb->getWorldTransform().getOrigin()) {}
};

// A brake stops the wheel; it never turns it the other way.
float braked(float omega, float h, float holding, float denom) {
    const float cap = h * holding / denom;
    return std::abs(omega) <= cap ? 0.0f : omega - std::copysign(cap, omega);
}

float wheelInertia(const WheelCollider& w, float r) { return std::max(0.5f * std::max(w.mass, 0.1f) * r * r, 1e-3f); }

// A wheel in the air spins under its motor, brake and free-spin friction and hangs fully out.
void spinFree(WheelCollider& w, const Cast& c, float h) {
    const float damping = std::max(w.wheelDampingRate, 0.0f);
    const float denom = wheelInertia(w, c.radius) + h * damping;
    w.m_omega = braked(w.m_omega + h * (w.motorTorque - damping * w.m_omega) / denom, h, std::max(w.brakeTorque, 0.0f), denom);
    w.m_spin = std::fmod(w.m_spin + w.m_omega * h * kRad2Deg, 360.0f);
    w.m_grounded = false;
    w.m_hit = WheelHit{};
    w.m_groundCollider = HandleId{};
    w.m_extension = c.travel;
    w.m_compression = 0;
    w.m_stuck[0] = false;
}

// The spring and damper along the strut, pushing only; the bump stop past the full travel.
float suspensionForce(const WheelCollider& w, const Cast& c, const btVector3& vMount) {
    const float compression = c.travel - c.extension;
    const float compressionRate = -vMount.dot(c.up);
    float fs = w.spring * (compression - w.targetPosition * c.travel) + w.damper * compressionRate;
    if (compression > c.travel) fs += 10.0f * w.spring * (compression - c.travel);
    return std::max(fs, 0.0f);
}

// The tyre's rolling direction along the ground (following the steered wheel) and its right.
void contactFrame(const WheelCollider& w, const Cast& c, const Quat& bodyRot, btVector3& fwd, btVector3& side) {
    const btVector3& nrm = c.normal;
    const Quat wheelRot = bodyRot * c.mount->rotLocal * angleAxis(w.steerAngle, kWorldUp);
    fwd = toBt(wheelRot * kForward);
    fwd -= nrm * fwd.dot(nrm);
    if (fwd.length2() < 1e-8f) fwd = c.up.cross(nrm).cross(nrm);
    fwd.normalize();
    side = nrm.cross(fwd).normalized();
}

// Low-speed grip: a spring from the hub to the ground point it holds on to. Along the wheel a held
// tyre pulls no harder than `most` (what its brake and rolling resistance can stand beyond the
// tyre's own pull): a free wheel on a hill rolls away, a braked one stays.
btVector3 lowSpeedHold(WheelCollider& w, const btVector3& hub, const btVector3& nrm, const btVector3& fwd, float fs, bool locked,
                       float most) {
    btVector3 anchor = toBt(w.m_anchor);
    if (!locked) anchor += fwd * (hub - anchor).dot(fwd);  // a free wheel rolls on
    w.m_anchor = fromBt(anchor);
    btVector3 disp = hub - anchor;
    disp -= nrm * disp.dot(nrm);
    const float load = fs / -PhysicsWorld::kGravity;
    btVector3 hold = -disp * (load * kStickFrequency * kStickFrequency);
    const float along = hold.dot(fwd);
    if (std::abs(along) > most) hold -= fwd * (along - std::copysign(most, along));
    return hold;
}

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
    const float x = std::abs(slip);
    float v;
    if (extremumSlip > 0 && x < extremumSlip) {
        const float t = x / extremumSlip;
        v = extremumValue * (1.5f * t - 0.5f * t * t * t);  // rises with zero slope at the extremum
    } else if (x < asymptoteSlip && asymptoteSlip > extremumSlip) {
        v = extremumValue + (asymptoteValue - extremumValue) * (x - extremumSlip) / (asymptoteSlip - extremumSlip);
    } else {
        v = asymptoteValue;
    }
    return std::max(v, 0.0f) * std::max(stiffness, 0.0f);
}

WheelFrictionCurve WheelCollider::forwardFriction() const {
    return {forwardExtremumSlip, forwardExtremumValue, forwardAsymptoteSlip, forwardAsymptoteValue, forwardStiffness};
}
WheelFrictionCurve WheelCollider::sidewaysFriction() const {
    return {sidewaysExtremumSlip, sidewaysExtremumValue, sidewaysAsymptoteSlip, sidewaysAsymptoteValue, sidewaysStiffness};
}
void WheelCollider::setForwardFriction(const WheelFrictionCurve& c) {
    forwardExtremumSlip = c.extremumSlip;
    forwardExtremumValue = c.extremumValue;
    forwardAsymptoteSlip = c.asymptoteSlip;
    forwardAsymptoteValue = c.asymptoteValue;
    forwardStiffness = c.stiffness;
}
void WheelCollider::setSidewaysFriction(const WheelFrictionCurve& c) {
    sidewaysExtremumSlip = c.extremumSlip;
    sidewaysExtremumValue = c.extremumValue;
    sidewaysAsymptoteSlip = c.asymptoteSlip;
    sidewaysAsymptoteValue = c.asymptoteValue;
    sidewaysStiffness = c.stiffness;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const SceneObject& o = object();
    const float ext = m_extension < 0 ? suspensionDistance : m_extension;
    position = o.transformPoint(center) - o.up() * ext;
    rotation = o.rotation() * angleAxis(steerAngle, kWorldUp) * angleAxis(m_spin, kRight);
}

RigidBody* WheelCollider::attachedRigidbody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        for (RigidBody* rb : o->getComponents<RigidBody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool WheelCollider::getGroundHit(WheelHit& h) const {
    if (!m_grounded) {
        h = WheelHit{};
        return false;
    }
    h = m_hit;
    h.collider = dynamic_cast<Collider*>(static_cast<Component*>(object().engine().handles().get(m_groundCollider)));
    return true;
}

WheelHit WheelCollider::hit() const {
    WheelHit h;
    getGroundHit(h);
    return h;
}

void WheelCollider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        auto& list = w->impl().wheelComps;
        if (std::find(list.begin(), list.end(), Ref<WheelCollider>(this)) == list.end()) list.push_back(Ref<WheelCollider>(this));
        w->markDirty();
    }
}

void WheelCollider::onDisable() {
    m_grounded = false;
    m_hit = WheelHit{};
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        std::erase(w->impl().wheelComps, Ref<WheelCollider>(this));
        w->markDirty();
    }
}

// The sweep starts a radius above the mount, so a wheel already touching still finds the ground.
static void castWheel(PhysicsWorld::Impl& world, const BodyRec& b, const Chassis& ch, WheelMount& m, Cast& c) {
    WheelCollider& w = *c.w;
    c.mount = &m;
    c.radius = std::max(w.radius, 0.01f);
    c.travel = std::max(w.suspensionDistance, 0.0f);
    c.mountPoint = ch.pose * toBt(m.mountLocal);
    c.up = toBt(ch.rot * m.rotLocal * kWorldUp);
    GroundQuery q;
    q.from = c.mountPoint + c.up * c.radius;
    q.to = c.mountPoint - c.up * c.travel;
    q.up = c.up;
    q.radius = c.radius;
    q.self = &b;
    const GroundHit g = world.queryGround(m.ground, q);
    c.hit = g.hit;
    c.extension = g.hit ? g.fraction * (c.travel + c.radius) - c.radius : c.travel;
    if (!g.hit) return;
    c.point = g.point;
    c.normal = g.normal;
    c.ground = g.object;
    c.child = g.child;
}

namespace {

// What a wheel on the ground works with in one sub-step.
struct WheelContact {
    const btRigidBody* other = nullptr;  // the body it stands on, if any
    btVector3 hub, fwd, side;
    float ext = 0, compression = 0;
    float fs = 0;             // the suspension's push
    btVector3 vRel, vPlanar;  // the contact point's velocity over the ground, and its part along the ground
    float vx = 0, vy = 0, den = 1;
    const Collider* gc = nullptr;
    WheelFrictionCurve fc, sc;  // scaled by the ground's grip
    float holding = 0;          // brake and rolling resistance, as a torque
    // The wheel's spin after the sub-step and the slips it gives.
    float omega = 0;
    bool locked = false;
    float forwardSlip = 0, sidewaysSlip = 0;
};

}  // namespace

// The suspension's push, the tyre's frame and velocities, and what the ground under it offers.
static WheelContact readContact(const PhysicsWorld::Impl& world, const Chassis& ch, const Cast& c) {
    const WheelCollider& w = *c.w;
    const btRigidBody& rb = ch.rb;
    const btVector3& com = ch.com;
    const float r = c.radius;
    const float brake = std::max(w.brakeTorque, 0.0f);
    WheelContact k;
    k.ext = std::clamp(c.extension, 0.0f, c.travel);
    k.hub = c.mountPoint - c.up * k.ext;
    k.compression = c.travel - c.extension;  // above the travel when bottomed out

    k.other = btRigidBody::upcast(c.ground);
    auto groundVelocity = [&](const btVector3& p) {
        return k.other ? k.other->getVelocityInLocalPoint(p - k.other->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    };
    k.fs = suspensionForce(w, c, rb.getVelocityInLocalPoint(c.mountPoint - com) - groundVelocity(c.mountPoint));
    contactFrame(w, c, ch.rot, k.fwd, k.side);

    k.vRel = rb.getVelocityInLocalPoint(c.point - com) - groundVelocity(c.point);
    k.vx = k.vRel.dot(k.fwd);
    k.vy = k.vRel.dot(k.side);
    k.den = std::max(std::abs(k.vx), kSlipSpeedFloor);
    const Unit* gu = world.unitOf(c.ground);
    k.gc = gu ? gu->collider(c.child) : nullptr;
    const GroundSurface ground = k.gc ? k.gc->surface() : GroundSurface::road();
    k.fc = w.forwardFriction();
    k.sc = w.sidewaysFriction();
    k.fc.stiffness *= std::max(ground.grip, 0.0f);
    k.sc.stiffness *= std::max(ground.grip, 0.0f);
    // Rolling resistance works on the wheel like a light brake: it slows the spin and holds a
    // wheel at rest, but never turns it backwards.
    const float rolling =
        k.fs * r * std::max(ground.rollingResistance + std::max(w.softGroundScale, 0.0f) * ground.rollingDrag * std::abs(k.vx), 0.0f);
    k.holding = brake + rolling;
    k.vPlanar = k.vRel - c.normal * k.vRel.dot(c.normal);
    return k;
}

// Spin, implicit in the tyre's pull so a light wheel on a stiff tyre stays stable.
static void spinWheel(const WheelCollider& w, const Cast& c, WheelContact& k, float h) {
    const float r = c.radius;
    const float inertia = wheelInertia(w, r);
    const float damping = std::max(w.wheelDampingRate, 0.0f);
    const float slip0 = (w.m_omega * r - k.vx) / k.den;
    const float dfdw = k.fs * curveSlope(k.fc, slip0) * r / k.den;  // d(force)/d(omega)
    const float denom = inertia + h * (r * dfdw + damping);
    const float fx0 = signedGrip(k.fc, slip0) * k.fs;
    float omega = braked(w.m_omega + h * (w.motorTorque - r * fx0 - damping * w.m_omega) / denom, h, k.holding, denom);
    // Barely moving and not driven harder than it is held: the wheel stands (static friction).
    if (k.vPlanar.length() <= kStickSpeed && std::abs(omega * r) <= kStickSpeed && std::abs(w.motorTorque) <= k.holding) omega = 0;
    k.omega = omega;
    k.locked = omega == 0.0f && k.holding > 0;
    k.forwardSlip = (omega * r - k.vx) / k.den;
    k.sidewaysSlip = k.vy / k.den;
}

// The tyre's pull along the ground, from the friction curves, never more than stops the slide
// in one sub-step, plus the low-speed hold.
static btVector3 tyrePull(WheelCollider& w, const Chassis& ch, const Cast& c, const WheelContact& k, float h) {
    const btRigidBody& rb = ch.rb;
    const btVector3& com = ch.com;
    const float r = c.radius;
    float fx = signedGrip(k.fc, k.forwardSlip) * k.fs;
    float fy = -signedGrip(k.sc, k.sidewaysSlip) * k.fs;
    // Never push harder than it takes to stop the slide in one sub-step, shared between the wheels.
    const float share = static_cast<float>(std::max(ch.grounded, 1));
    const float capX = effectiveMass(rb, c.point - com, k.fwd) * std::abs(k.omega * r - k.vx) / (h * share);
    const float capY = effectiveMass(rb, c.point - com, k.side) * std::abs(k.vy) / (h * share);
    fx = std::clamp(fx, -capX, capX);
    // A wheel that stands still pulls along the ground no harder than what holds it still
    // (brake, rolling resistance) and what turns it (the motor) can stand.
    const float standing = (k.holding + std::abs(w.motorTorque)) / r;
    if (k.locked) fx = std::clamp(fx, -standing, standing);
    fy = std::clamp(fy, -capY, capY);
    btVector3 planar = k.fwd * fx + k.side * fy;

    // Low-speed grip: a spring to the anchor, sideways always, along the wheel only when braked still.
    if (k.vPlanar.length() > kStickSpeed) w.m_stuck[0] = false;
    else if (!w.m_stuck[0]) {
        w.m_stuck[0] = true;
        w.m_anchor = fromBt(k.hub);
    }
    const float limit = k.fs * std::max(k.fc.extremumValue * k.fc.stiffness, k.sc.extremumValue * k.sc.stiffness);
    if (w.m_stuck[0]) planar += lowSpeedHold(w, k.hub, c.normal, k.fwd, k.fs, k.locked, std::max(standing - std::abs(fx), 0.0f));
    if (planar.length() > limit) {
        planar *= limit / planar.length();
        w.m_stuck[0] = false;  // it slides: take a new hold once it is slow again
    }
    return planar;
}

// What the wheel reports until the next sub-step.
static void reportContact(WheelCollider& w, const Cast& c, const WheelContact& k, float h) {
    w.m_omega = k.omega;
    w.m_spin = std::fmod(w.m_spin + k.omega * h * kRad2Deg, 360.0f);
    w.m_grounded = true;
    w.m_extension = k.ext;
    w.m_compression = std::min(k.compression, c.travel);
    WheelHit& hit = w.m_hit;
    hit.point = fromBt(c.point);
    hit.normal = fromBt(c.normal);
    hit.forwardDir = fromBt(k.fwd);
    hit.sidewaysDir = fromBt(k.side);
    hit.force = k.fs;
    hit.forwardSlip = k.forwardSlip;
    hit.sidewaysSlip = k.sidewaysSlip;
    w.m_groundCollider = k.gc ? k.gc->handle() : HandleId{};
}

// A wheel on the ground: suspension, spin and tyre forces, pushed into the body (and into a
// moving body it stands on).
static void driveOnGround(const PhysicsWorld::Impl& world, Chassis& ch, const Cast& c, float h) {
    WheelCollider& w = *c.w;
    WheelContact k = readContact(world, ch, c);
    spinWheel(w, c, k, h);
    const btVector3 planar = tyrePull(w, ch, c, k, h);
    // A standing wheel takes the spring's push straight off the ground: along the strut of a
    // body pitched on its springs a parked vehicle would be pushed down the road.
    const btVector3 nrm = c.normal, u = c.up;
    const btVector3 push = k.locked && w.m_stuck[0] ? nrm * (k.fs * std::max(u.dot(nrm), 0.0f)) : u * k.fs;
    const btVector3 force = planar + push;
    ch.rb.applyForce(force, k.hub - ch.com);
    if (k.other && !k.other->isStaticObject())
        const_cast<btRigidBody*>(k.other)->applyForce(-force, c.point - k.other->getCenterOfMassPosition());
    reportContact(w, c, k, h);
}

void PhysicsWorld::Impl::stepWheels(BodyRec& b, float h) {
    Chassis ch(b);
    Cast casts[16];
    const int n = std::min(static_cast<int>(b.wheels.size()), 16);
    for (int i = 0; i < n; ++i) {
        Cast& c = casts[i];
        c.w = b.wheels[static_cast<size_t>(i)].wheel.get();
        if (!c.w) continue;
        castWheel(*this, b, ch, b.wheels[static_cast<size_t>(i)], c);
        if (c.hit) ++ch.grounded;
    }
    for (int i = 0; i < n; ++i) {
        Cast& c = casts[i];
        if (!c.w) continue;
        if (b.teleported) c.w->m_stuck[0] = false;
        if (c.hit) driveOnGround(*this, ch, c, h);
        else spinFree(*c.w, c, h);
    }
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& b) {
    b.field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("softGroundScale", &WheelCollider::softGroundScale)
        .field("center", &WheelCollider::center)
        .field("forwardExtremumSlip", &WheelCollider::forwardExtremumSlip)
        .field("forwardExtremumValue", &WheelCollider::forwardExtremumValue)
        .field("forwardAsymptoteSlip", &WheelCollider::forwardAsymptoteSlip)
        .field("forwardAsymptoteValue", &WheelCollider::forwardAsymptoteValue)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .field("sidewaysExtremumSlip", &WheelCollider::sidewaysExtremumSlip)
        .field("sidewaysExtremumValue", &WheelCollider::sidewaysExtremumValue)
        .field("sidewaysAsymptoteSlip", &WheelCollider::sidewaysAsymptoteSlip)
        .field("sidewaysAsymptoteValue", &WheelCollider::sidewaysAsymptoteValue)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace engine
