/*
 * Bridges a component and its Bullet body, reached through m_rec, which is null while no body
 * exists. Getters read the live body when there is one and the stored members otherwise, so values
 * set early are kept. Bullet places a body at its centre of mass, so poses are converted by the
 * centre offset on the way in. Forces are only summed here, without touching Bullet.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using physics_detail::BodyRec;

namespace {
btTransform comShift(const Vec3& com) { return btTransform(btQuaternion::getIdentity(), toBt(com)); }
}  // namespace

Vec3 RigidBody::velocity() const { return m_rec ? fromBt(m_rec->rb->getLinearVelocity()) : m_velocity; }

void RigidBody::setVelocity(const Vec3& v) {
    m_velocity = v;
    if (m_rec && !m_rec->kinematic) m_rec->rb->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const { return m_rec ? fromBt(m_rec->rb->getAngularVelocity()) : m_angularVelocity; }

void RigidBody::setAngularVelocity(const Vec3& w) {
    m_angularVelocity = w;
    if (m_rec && !m_rec->kinematic) m_rec->rb->setAngularVelocity(toBt(w));
}

Vec3 RigidBody::worldCenterOfMass() const {
    return m_rec ? fromBt(m_rec->rb->getWorldTransform().getOrigin()) : object().transformPoint(m_centerOfMass);
}

void RigidBody::setCenterOfMass(const Vec3& local) {
    m_centerOfMass = local;
    if (!m_rec || m_rec->com == local) return;
    BodyRec& b = *m_rec;
    const btTransform objPose = b.objectPose();
    // The offset is turned into world axes. Unrotated, a centre going from (0,0,0) to (0,-0.5,0)
    // under spin (0,0,2) adds (1,0,0) to the linear velocity below.
    const btVector3 moved = objPose.getBasis() * toBt(local - b.com);
    b.com = local;
    if (b.compound) {
        const btTransform shift = comShift(-local);
        // Starts from the stored childLocal poses, so repeated changes do not add up: with centre
        // (0,-0.5,0), a child at (0,1,0) lands at (0,1.5,0). Passing false leaves the bounds to
        // one recalculation after the loop.
        for (int i = 0; i < b.compound->getNumChildShapes() && i < static_cast<int>(b.childLocal.size()); ++i)
            b.compound->updateChildTransform(i, shift * b.childLocal[static_cast<size_t>(i)], false);
        b.compound->recalculateLocalAabb();
    }
    // The object stays put and only the body origin moves: object at y 2, centre -0.5, body at
    // 1.5.
    const btTransform t = objPose * comShift(local);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    // The new centre moves with the body's spin.
    if (!b.kinematic) b.rb->setLinearVelocity(b.rb->getLinearVelocity() + b.rb->getAngularVelocity().cross(moved));
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().dyn->updateSingleAabb(b.rb.get());
}

void RigidBody::addForce(const Vec3& f) { m_force += f; }

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p) {
    m_force += f;
    // The lever arm runs from the centre of mass, so a force through it adds no torque; (0,0,10)
    // applied 2 along x adds (0,-20,0).
    m_torque += glm::cross(p - worldCenterOfMass(), f);
}

void RigidBody::teleport(const Vec3& position, const Quat& rotation) {
    object().setPosition(position);
    object().setRotation(rotation);
    if (!m_rec) return;
    BodyRec& b = *m_rec;
    const btTransform t = makeTransform(object().position(), object().rotation()) * comShift(b.com);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.lastPos = object().position();
    b.lastRot = object().rotation();
    b.teleported = true;
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->impl().dyn->updateSingleAabb(b.rb.get());
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        auto& list = w->impl().bodyComps;
        if (std::find(list.begin(), list.end(), Ref<RigidBody>(this)) == list.end()) list.push_back(Ref<RigidBody>(this));
        w->markDirty();
    }
}

void RigidBody::onDisable() {
    if (m_rec) {
        // Must be read before m_rec is cleared, so the getters keep returning the last motion.
        m_velocity = fromBt(m_rec->rb->getLinearVelocity());
        m_angularVelocity = fromBt(m_rec->rb->getAngularVelocity());
        m_rec = nullptr;
    }
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        std::erase(w->impl().bodyComps, Ref<RigidBody>(this));
        w->markDirty();
    }
}

void RigidBody::describe(TypeBuilder<RigidBody>& b) {
    b.field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("centerOfMass", &RigidBody::m_centerOfMass)
        .field("maxSpeed", &RigidBody::maxSpeed);
}

}  // namespace engine
