/*
 * Runs the Bullet world behind the scene: bodies, static colliders, trigger events and ray casts.
 * Component changes set a dirty flag, and sync rebuilds the Bullet side from the component lists
 * before the next step or query. A fixed step copies poses and settings in with preStep, advances
 * in sub-steps that also gather trigger overlaps, and writes poses back with postStep.
 * dispatchTriggers then compares those overlaps with the previous set and sends enter and leave
 * events. Units link both sides: a Bullet object's user index is the slot of the unit that names
 * its colliders and keeps their shapes alive.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kAllGroups = GroupStatic | GroupStaticTrigger | GroupBody | GroupBodyTrigger;

// Leaves the scale out, since buildShape has already put it into the shape and its offset.
btTransform objectTransform(const SceneObject& o) { return makeTransform(o.position(), o.rotation()); }

// The squared distance limit means a millionth of a unit. The dot product is taken without its
// sign because q and -q are the same rotation.
bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f && std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// Bullet multiplies the velocity by (1 - damping)^dt, so this form makes `drag` a decay rate: drag
// 1 gives 0.632, which leaves about 37% of the speed after a second. Negative drag counts as 0.
float dampingFor(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

template <class T>
void addUnique(std::vector<Ref<T>>& list, T* c) {
    Ref<T> r(c);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

// Drops handles whose component is gone or not active. rebuild relies on this when it uses the
// remaining handles without a null check.
template <class T>
void prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r.get() || !r.get()->isActiveAndEnabled(); });
}

}  // namespace

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : world(w) {
    // A level touches a few hundred pairs at most; Bullet's default pools (4096 each) hold
    // megabytes that a ride never uses, and they grow from the heap when a scene needs more.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    // Bullet keeps plain pointers to the parts passed in, so each is made before the one that uses
    // it. The member order destroys them the other way round.
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dyn = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dyn->setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    // Static geometry keeps its bounds; we refresh those that game code moves.
    dyn->setForceUpdateAllAabbs(false);
}

// The Bullet world has to let go of its objects while they exist, and `bodies` and `units` are
// destroyed before `dyn`.
PhysicsWorld::Impl::~Impl() { teardown(); }

void PhysicsWorld::Impl::teardownBodies() {
    for (auto& b : bodies) {
        // The component keeps the velocities while there is no Bullet body, and buildBody gives
        // them back, so a rebuild does not stop a moving body.
        if (RigidBody* c = b->comp.get()) {
            c->m_velocity = fromBt(b->rb->getLinearVelocity());
            c->m_angularVelocity = fromBt(b->rb->getAngularVelocity());
            c->m_rec = nullptr;
        }
        // Objects leave the Bullet world before their units are dropped, because a unit may hold
        // the last reference to a shape.
        for (auto& p : b->triggers) {
            dyn->removeCollisionObject(p.object.get());
            if (Unit* u = unitOf(p.object.get())) dropUnit(*u);
        }
        dyn->removeRigidBody(b->rb.get());
        if (Unit* u = unitOf(b->rb.get())) dropUnit(*u);
    }
    bodies.clear();
}

void PhysicsWorld::Impl::teardown() {
    teardownBodies();
    for (auto& u : units)
        if (u && u->owned) dyn->removeCollisionObject(u->owned.get());
    units.clear();
    freeUnits.clear();
}

// Reuses an empty slot if there is one. Units are held by pointer, so a returned unit stays where
// it is when the list grows.
Unit* PhysicsWorld::Impl::newUnit(btCollisionObject* o) {
    int i;
    if (!freeUnits.empty()) {
        i = freeUnits.back();
        freeUnits.pop_back();
    } else {
        i = static_cast<int>(units.size());
        units.emplace_back();
    }
    units[static_cast<size_t>(i)] = std::make_unique<Unit>();
    o->setUserIndex(i);
    units[static_cast<size_t>(i)]->object = o;
    return units[static_cast<size_t>(i)].get();
}

// `u` is destroyed here, and for a static unit its Bullet object goes with it, so the object must
// have left the Bullet world before. The index is read first, as it is the way back to the slot.
void PhysicsWorld::Impl::dropUnit(Unit& u) {
    const int i = u.object->getUserIndex();
    u.object->setUserIndex(-1);
    freeUnits.push_back(i);
    units[static_cast<size_t>(i)].reset();
}

void PhysicsWorld::Impl::sync() {
    for (auto& b : bodies) {
        RigidBody* c = b->comp.get();
        // A body that is gone or has switched between kinematic and dynamic cannot be patched in
        // place. Stopping early loses no mass change, since the rebuild reads each mass again.
        if (!c || c->isKinematic != b->kinematic) {
            dirty = true;
            break;
        }
        if (!b->kinematic && c->mass != b->mass && c->mass > 0) {
            // For a fixed shape the inertia grows in step with the mass: from 100 to 150 it is
            // multiplied by 1.5, and no rebuild is needed. A mass of zero or less is ignored and
            // the last good one stays.
            btVector3 inertia = b->rb->getLocalInertia() / b->mass * c->mass;
            b->rb->setMassProps(c->mass, inertia);
            b->rb->updateInertiaTensor();
            b->mass = c->mass;
        }
    }
    if (dirty) rebuild();
}

namespace {

// A solid collider of a body, placed in the body object's space.
struct Solid {
    Ref<Collider> c;
    ShapeCache* shape;
    btTransform local;
};

// A static collider that needs a Bullet object of its own.
struct NewStatic {
    Ref<Collider> c;
    ShapeCache* shape;
};

// What the colliders come to: each body's solids, and the static colliders to add.
struct ColliderSort {
    std::vector<std::vector<Solid>> solids;
    std::vector<NewStatic> added;
};

// Searches the list because m_rec is null between teardownBodies and buildBody, which is when
// rebuild needs the answer. Null also covers a body that has not joined the world, and its
// colliders are then treated as static.
BodyRec* recOf(const PhysicsWorld::Impl& w, RigidBody* rb) {
    if (!rb) return nullptr;
    for (const auto& b : w.bodies)
        if (b->comp.get() == rb) return b.get();
    return nullptr;
}

// A trigger on a body follows it as a kinematic proxy of its own.
void addBodyTrigger(PhysicsWorld::Impl& w, BodyRec& rec, const Ref<Collider>& r, ShapeCache& shape, const btTransform& pose,
                    const btTransform& local) {
    BodyRec::Proxy p;
    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(shape.shape.get());
    // Contacts are still found but push nothing, which is what collectPairs needs from a trigger.
    p.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    p.object->setActivationState(DISABLE_DEACTIVATION);
    p.object->setWorldTransform(pose);
    p.local = local;
    p.collider = r;
    Unit* u = w.newUnit(p.object.get());
    u->body = &rec;
    u->trigger = true;
    u->colliders = {r};
    u->keep = {r.get()->m_shape};
    // The proxy joins the Bullet world later, in addBodyTriggers, once the body exists. The object
    // stays at its address when the proxy moves, so the unit's pointer holds.
    rec.triggers.push_back(std::move(p));
}

// Hands each collider to its body (as a solid child or a trigger proxy) or to the static
// world, where an unchanged one keeps its unit and the units no collider claims leave.
ColliderSort sortColliders(PhysicsWorld::Impl& w) {
    ColliderSort out;
    // Runs parallel to `w.bodies`: entry i holds the solids of body i, and rebuild pairs them by
    // that index.
    out.solids.resize(w.bodies.size());
    // The static units there are now, by collider; those not claimed below leave the world.
    std::vector<Unit*> before;
    std::unordered_map<const Collider*, Unit*> staticUnits;
    // The bodies' units are already gone at this point, and `owned` marks the static ones. A unit
    // whose collider was destroyed goes into `before` but not into the map, so nothing claims it.
    for (auto& u : w.units)
        if (u && u->owned) {
            before.push_back(u.get());
            if (const Collider* c = u->colliders.empty() ? nullptr : u->colliders[0].get()) staticUnits[c] = u.get();
        }
    std::vector<Unit*> kept;

    for (const Ref<Collider>& r : w.colliderComps) {
        Collider* c = r.get();
        BodyRec* rec = recOf(w, c->attachedRigidbody());
        ShapeCache* shape = buildShape(*c, rec != nullptr);
        // A collider without a shape claims no unit, so the Bullet object it had before leaves the
        // world below.
        if (!shape) continue;
        const btTransform pose = objectTransform(c->object()) * shape->offset;
        if (rec) {
            // Where the shape sits as seen from the body's object, so that it can follow the
            // body's pose.
            const btTransform local = objectTransform(*rec->obj.get()).inverse() * pose;
            if (!c->isTrigger) {
                const size_t i = static_cast<size_t>(
                    std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& b) { return b.get() == rec; }) - w.bodies.begin());
                out.solids[i].push_back({r, shape, local});
                continue;
            }
            addBodyTrigger(w, *rec, r, *shape, pose, local);
            continue;
        }
        const auto it = staticUnits.find(c);
        // buildShape returns the same cache while the key is unchanged, so comparing pointers is
        // enough for the shape. The trigger flag is compared separately, because the collision
        // group and flags are set when the object is added. A changed pose does not matter here;
        // preStep moves the object.
        if (it != staticUnits.end() && it->second->trigger == c->isTrigger && it->second->keep[0].get() == c->m_shape.get()) {
            kept.push_back(it->second);
            continue;
        }
        out.added.push_back({r, shape});
    }
    // Sorted for the binary search below.
    std::sort(kept.begin(), kept.end());
    for (Unit* u : before)
        if (!std::binary_search(kept.begin(), kept.end(), u)) {
            w.dyn->removeCollisionObject(u->owned.get());
            w.dropUnit(*u);
        }
    return out;
}

void addStatics(PhysicsWorld::Impl& w, const std::vector<NewStatic>& added) {
    for (const NewStatic& s : added) {
        Collider* c = s.c.get();
        const btTransform pose = objectTransform(c->object()) * s.shape->offset;
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(s.shape->shape.get());
        co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        co->setFriction(0.6f);
        co->setWorldTransform(pose);
        co->setActivationState(ISLAND_SLEEPING);
        Unit* u = w.newUnit(co.get());
        u->trigger = c->isTrigger;
        u->colliders = {s.c};
        u->keep = {c->m_shape};
        // Recorded so that preStep does not take the first step for a move.
        u->lastPose = pose;
        // Static objects and static triggers meet bodies and body triggers but not each other.
        // Bullet needs both sides' masks to agree on a pair.
        w.dyn->addCollisionObject(co.get(), c->isTrigger ? GroupStaticTrigger : GroupStatic, GroupBody | GroupBodyTrigger);
        u->owned = std::move(co);
    }
}

// The body's shape: its solids in one compound around the centre of mass, or a small
// placeholder sphere for a body with none. Sets `inertia` for the body's mass.
btCollisionShape* bodyShape(BodyRec& b, const std::vector<Solid>& solids, btVector3& inertia, std::vector<Ref<Collider>>& children,
                            std::vector<std::shared_ptr<ShapeCache>>& keep) {
    // A Bullet body turns around its own origin, which is the centre of mass here, so the solids
    // shift the other way: with the centre at (0, -0.3, 0), a solid at the object's origin sits at
    // y = 0.3.
    const btTransform shift(btQuaternion::getIdentity(), toBt(-b.com));
    if (solids.empty()) {
        b.placeholder = std::make_unique<btSphereShape>(0.05f);
        // Gives 100 about each axis for a mass of 600. An inertia of zero would keep torques from
        // turning the body.
        inertia = btVector3(1, 1, 1) * (b.mass / 6.0f);  // a metre cube's
        return b.placeholder.get();
    }
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
    for (const Solid& s : solids) {
        b.compound->addChildShape(shift * s.local, s.shape->shape.get());
        b.childLocal.push_back(s.local);
        // The order matches the compound's children, so Unit::collider can turn a child index from
        // Bullet into a collider.
        children.push_back(s.c);
        keep.push_back(s.c.get()->m_shape);
    }
    btCollisionShape* shape = b.compound.get();
    if (!b.kinematic) shape->calculateLocalInertia(b.mass, inertia);
    return shape;
}

// The body's own trigger proxies join the world and ignore the body and one another.
void addBodyTriggers(PhysicsWorld::Impl& w, BodyRec& b) {
    for (auto& p : b.triggers) {
        w.dyn->addCollisionObject(p.object.get(), GroupBodyTrigger, kAllGroups);
        p.object->setIgnoreCollisionCheck(b.rb.get(), true);
        b.rb->setIgnoreCollisionCheck(p.object.get(), true);
    }
    // Each pair is visited once: three triggers give 0-1, 0-2 and 1-2.
    for (size_t x = 0; x < b.triggers.size(); ++x)
        for (size_t y = x + 1; y < b.triggers.size(); ++y) b.triggers[x].object->setIgnoreCollisionCheck(b.triggers[y].object.get(), true);
}

// Makes the Bullet body of a rigid body from its component and solids and adds it to the world.
void buildBody(PhysicsWorld::Impl& w, BodyRec& b, const std::vector<Solid>& solids) {
    RigidBody& c = *b.comp.get();
    SceneObject& o = *b.obj.get();
    b.kinematic = c.isKinematic;
    // A dynamic body needs a positive mass, because Bullet treats 0 as static.
    b.mass = c.mass > 0 ? c.mass : 1.0f;
    b.com = c.m_centerOfMass;
    btVector3 inertia(0, 0, 0);
    std::vector<Ref<Collider>> children;
    std::vector<std::shared_ptr<ShapeCache>> keep;
    btCollisionShape* shape = bodyShape(b, solids, inertia, children, keep);
    // There is no motion state; preStep, subStep and postStep carry the poses between the scene
    // and Bullet.
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : b.mass, nullptr, shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    info.m_linearDamping = dampingFor(c.drag);
    info.m_angularDamping = dampingFor(c.angularDrag);
    info.m_startWorldTransform = objectTransform(o) * btTransform(btQuaternion::getIdentity(), toBt(b.com));
    b.rb = std::make_unique<btRigidBody>(info);
    // Without this flag addRigidBody would give the body the world's gravity, and `useGravity`
    // would have no say.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bodies never sleep: the player's vehicle must answer every force, and triggers stay exact.
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    Unit* u = w.newUnit(b.rb.get());
    u->body = &b;
    u->compound = true;
    u->colliders = std::move(children);
    u->keep = std::move(keep);
    // The placeholder sphere gets an empty mask, so a body without solids moves but touches
    // nothing.
    w.dyn->addRigidBody(b.rb.get(), GroupBody, solids.empty() ? 0 : kAllGroups);
    b.rb->setGravity(c.useGravity ? btVector3(0, PhysicsWorld::kGravity, 0) : btVector3(0, 0, 0));
    if (!b.kinematic) {
        b.rb->setLinearVelocity(toBt(c.m_velocity));
        b.rb->setAngularVelocity(toBt(c.m_angularVelocity));
    }
    addBodyTriggers(w, b);
    // The starting point for preStep's test of whether game code moved the object.
    b.lastPos = o.position();
    b.lastRot = o.rotation();
    // Records are held by pointer, so this address stays valid until teardownBodies clears it.
    c.m_rec = &b;
}

}  // namespace

// Bodies (with their solid children, trigger proxies and wheels) are built anew; static
// colliders whose shape and kind did not change keep their Bullet objects, so a coin picked up
// does not rebuild the level's ground.
void PhysicsWorld::Impl::rebuild() {
    // Has to come first: it saves the velocities and leaves the static units as the only ones in
    // the list, which sortColliders counts on. The overlap sets are left alone, so a rebuild by
    // itself sends no enter or leave.
    teardownBodies();
    dirty = false;
    ++staticGeneration;
    prune(bodyComps);
    prune(colliderComps);
    prune(wheelComps);

    // All records must exist before the colliders are sorted, because recOf looks in this list.
    for (const Ref<RigidBody>& r : bodyComps) {
        auto rec = std::make_unique<BodyRec>();
        rec->comp = r;
        rec->obj = ObjRef(&r.get()->object());
        bodies.push_back(std::move(rec));
    }
    const ColliderSort sorted = sortColliders(*this);
    addStatics(*this, sorted.added);
    for (size_t i = 0; i < bodies.size(); ++i) buildBody(*this, *bodies[i], sorted.solids[i]);
    // A wheel whose body has no record is left out. The zero mount is filled in by preStep before
    // the first sub-step uses it.
    for (const Ref<WheelCollider>& r : wheelComps)
        if (BodyRec* rec = recOf(*this, r.get()->attachedRigidbody())) rec->wheels.push_back({r, Vec3(0), Quat(1, 0, 0, 0), GroundCache{}});
}

void PhysicsWorld::Impl::preStep() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        RigidBody* c = b.comp.get();
        SceneObject* o = b.obj.get();
        if (!c || !o) continue;
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        const btTransform target = makeTransform(p, q) * btTransform(btQuaternion::getIdentity(), toBt(b.com));
        b.teleported = false;
        if (b.kinematic) {
            // A kinematic body starts from where Bullet has it and reaches the object's present
            // pose over the sub-steps instead of jumping there.
            b.kinFrom = b.rb->getWorldTransform();
            b.kinTo = target;
        } else if (glm::length(p - b.lastPos) > 1e-5f || std::abs(std::abs(glm::dot(q, b.lastRot)) - 1) > 1e-6f) {
            // Moved by game code (a reset, the attitude hold): the body continues from there.
            b.rb->setWorldTransform(target);
            // Bullet's interpolation pose moves along, so the jump is not taken for motion. The
            // velocity is not touched.
            b.rb->setInterpolationWorldTransform(target);
            b.teleported = true;
        }
        // Set on each step, so changes to gravity and drag settings work without a rebuild.
        b.rb->setGravity(c->useGravity ? btVector3(0, PhysicsWorld::kGravity, 0) : btVector3(0, 0, 0));
        b.rb->setDamping(dampingFor(c->drag), dampingFor(c->angularDrag));
        const Quat inv = glm::inverse(q);
        for (auto& w : b.wheels) {
            WheelCollider* wc = w.wheel.get();
            if (!wc) continue;
            const SceneObject& wo = wc->object();
            // The world offset is turned into the body's axes but not divided by its scale, so
            // lengths stay world lengths.
            w.mountLocal = inv * (wo.transformPoint(wc->center) - p);
            w.rotLocal = inv * wo.rotation();
        }
        const btTransform invObj = makeTransform(p, q).inverse();
        // A trigger on a child object may move against its body, so its place is worked out anew.
        // Solids keep the place they got at the last rebuild; shapeChanged brings them up to date.
        for (auto& t : b.triggers)
            if (Collider* tc = t.collider.get(); tc && tc->m_shape) t.local = invObj * objectTransform(tc->object()) * tc->m_shape->offset;
    }
    for (auto& u : units) {
        if (!u || u->body) continue;
        Collider* c = u->colliders.empty() ? nullptr : u->colliders[0].get();
        if (!c || !c->m_shape) continue;
        const btTransform t = objectTransform(c->object()) * c->m_shape->offset;
        if (samePose(t, u->lastPose)) continue;
        u->object->setWorldTransform(t);
        // Needed because automatic bounds updates are off for objects at rest: the broadphase
        // would go on looking for this one at its old place.
        dyn->updateSingleAabb(u->object);
        u->lastPose = t;
        if (!u->trigger) ++staticGeneration;  // the wheels' kept ground is stale
    }
}

void PhysicsWorld::Impl::subStep(float h, int index, int count) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        RigidBody* c = b.comp.get();
        if (!c) continue;
        if (b.kinematic) {
            // With 4 sub-steps this runs 0.25, 0.5, 0.75, 1, so the last one ends exactly on the
            // target.
            const float t = static_cast<float>(index + 1) / static_cast<float>(count);
            btTransform x;
            x.setOrigin(b.kinFrom.getOrigin().lerp(b.kinTo.getOrigin(), t));
            x.setRotation(b.kinFrom.getRotation().slerp(b.kinTo.getRotation(), t));
            b.rb->setWorldTransform(x);
        } else {
            // Bullet clears forces after each simulation step, so the stored force is applied
            // again in each sub-step and acts over the whole fixed step.
            if (c->m_force != Vec3(0)) b.rb->applyCentralForce(toBt(c->m_force));
            if (c->m_torque != Vec3(0)) b.rb->applyTorque(toBt(c->m_torque));
        }
        const btTransform pose = b.objectPose();
        // Triggers are placed from the pose before the simulation runs, so their contacts in this
        // sub-step belong to that pose.
        for (auto& t : b.triggers) t.object->setWorldTransform(pose * t.local);
        if (!b.kinematic && !b.wheels.empty()) stepWheels(b, h);
    }
    // A maximum of 0 sub-steps makes Bullet advance by exactly h, without its own time
    // accumulator.
    dyn->stepSimulation(h, 0, h);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        const RigidBody* c = b.comp.get();
        if (!c || b.kinematic || c->maxSpeed <= 0) continue;
        const btVector3 v = b.rb->getLinearVelocity();
        // Shortens the velocity and keeps its direction: at speed 50 with a limit of 40 the factor
        // is 0.8. A limit of 0 or less means none.
        if (v.length() > c->maxSpeed) b.rb->setLinearVelocity(v * (c->maxSpeed / v.length()));
    }
    // Collected in each sub-step, so a touch that begins and ends within one fixed step is still
    // reported.
    collectPairs();
}

void PhysicsWorld::Impl::postStep() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        RigidBody* c = b.comp.get();
        SceneObject* o = b.obj.get();
        if (!c || !o) continue;
        // A kinematic object's pose belongs to game code and is not written back.
        if (!b.kinematic) {
            const btTransform pose = b.objectPose();
            o->setPosition(fromBt(pose.getOrigin()));
            o->setRotation(fromBt(pose.getRotation()));
        }
        // What the object reads back after the parent maths, so the next step sees no false move.
        b.lastPos = o->position();
        b.lastRot = o->rotation();
        // Cleared after the last sub-step, so a force has to be set again for the next fixed step.
        c->m_force = Vec3(0);
        c->m_torque = Vec3(0);
    }
}

void PhysicsWorld::Impl::collectPairs() {
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        Unit* u0 = unitOf(m->getBody0());
        Unit* u1 = unitOf(m->getBody1());
        if (!u0 || !u1 || !(u0->trigger || u1->trigger)) continue;
        // Parts of one body do not trigger each other.
        if (u0->body && u0->body == u1->body) continue;
        // The broadphase only knows boxes: a pair counts once its shapes really touch.
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps contact points for shapes that are near but apart; those have a
            // positive distance.
            if (pt.getDistance() > 0) continue;
            Collider* c0 = u0->collider(pt.m_index0);
            Collider* c1 = u1->collider(pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || &c0->object() == &c1->object()) continue;
            // The trigger's side hears of the overlap first.
            if (!c0->isTrigger && c1->isTrigger) std::swap(c0, c1);
            PairKey k{c0->handle(), c1->handle()};
            // The key is ordered by index while the pair keeps the trigger first, so colliders 7
            // and 3 give the key (3, 7) whichever Bullet names first.
            if (k.b.index < k.a.index) std::swap(k.a, k.b);
            // Further contacts and later sub-steps find the key present and change nothing.
            current.try_emplace(k, Pair{Ref<Collider>(c0), Ref<Collider>(c1)});
        }
    }
}

void PhysicsWorld::Impl::dispatchTriggers() {
    // If the previous set was {A, B} and the current one is {B, C}, A has left and C has entered;
    // B gets no event.
    std::vector<Pair> left, entered;
    for (const auto& [k, p] : previous)
        if (!current.count(k)) left.push_back(p);
    for (const auto& [k, p] : current)
        if (!previous.count(k)) entered.push_back(p);
    // The sets are settled before the first handler runs. The two lists are copies, so a handler
    // that clears the sets does not disturb the loops below.
    previous.swap(current);
    current.clear();

    Engine& eng = world.engine();
    auto send = [&eng](SceneObject& target, SceneObject& other, Collider* otherCollider, bool enter) {
        if (!target.activeInHierarchy()) return;
        // A handler may add or remove components, so the loop walks a copy of the list.
        std::vector<Component*> comps;
        for (const auto& c : target.components()) comps.push_back(c.get());
        for (Component* c : comps) {
            // Tested just before each call, because an earlier handler may have removed or
            // disabled this component.
            if (c->removed() || !(c->hookMask() & HookTrigger) || !c->created() || !c->isActiveAndEnabled()) continue;
            const TriggerContact contact{&other, otherCollider};
            if (enter) eng.guarded(c, "trigger enter", [c, &contact] { c->onTriggerEnter(contact); });
            else eng.guarded(c, "trigger leave", [c, &contact] { c->onTriggerLeave(contact); });
        }
    };
    auto run = [&](const std::vector<Pair>& list, bool enter) {
        for (const Pair& p : list) {
            // A collider destroyed since the step has nothing left to report about.
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (!a || !b) continue;
            send(a->object(), b->object(), b, enter);
            // The first call may have destroyed either collider, so both handles are looked up
            // again.
            if ((a = p.a.get()) && (b = p.b.get())) send(b->object(), a->object(), a, enter);
        }
    };
    // Leaves first, so moving from one zone straight into the next ends inside the new one.
    run(left, false);
    run(entered, true);
}

PhysicsWorld::PhysicsWorld(Engine& e) : m_engine(e), m_impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // The world leaves the engine's systems before its internals are destroyed.
    m_engine.removeSystem(this);
    m_impl.reset();
}

// The caller owns the returned world, and the engine is given a plain pointer to it that the
// destructor takes back.
std::unique_ptr<PhysicsWorld> PhysicsWorld::install(Engine& e) {
    auto w = std::make_unique<PhysicsWorld>(e);
    e.addSystem(w.get());
    // Components that were enabled before the world existed join now.
    Impl& im = *w->m_impl;
    e.forEachObject([&im](SceneObject& o) {
        for (const auto& c : o.components()) {
            // Components not yet created or not active are passed over; a collider among them
            // joins through its onEnable.
            if (!c->created() || !c->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get())) addUnique(im.bodyComps, rb);
            else if (auto* col = dynamic_cast<Collider*>(c.get())) addUnique(im.colliderComps, col);
            else if (auto* wc = dynamic_cast<WheelCollider*>(c.get())) addUnique(im.wheelComps, wc);
        }
    });
    im.dirty = true;
    return w;
}

PhysicsWorld* PhysicsWorld::of(const Engine& e) { return e.system<PhysicsWorld>(); }

int PhysicsWorld::subStepsFor(double dt) {
    if (!(dt > 0)) return 0;
    // Rounds up so that no sub-step is longer than kSubStep beyond the small slack: 2.5 sub-steps'
    // worth of time gives 3. The slack keeps a ratio such as 4.0000001 from becoming 5. Zero,
    // negative and NaN times give 0.
    return std::max(1, static_cast<int>(std::ceil(dt / kSubStep - 1e-6)));
}

// Counts the overlaps as of the last dispatch, not those gathered since.
std::size_t PhysicsWorld::overlapCount() const { return m_impl->previous.size(); }

std::size_t PhysicsWorld::collisionObjectCount() {
    m_impl->sync();
    return static_cast<std::size_t>(m_impl->dyn->getNumCollisionObjects());
}

// Measures Bullet alone: a scratch world with the level's solid static geometry and one box of
// mass 600 above `at`, without wheels, triggers or events. The result is the time in seconds for
// all the steps.
double PhysicsWorld::timeBareSteps(const Vec3& at, int steps) {
    m_impl->sync();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bare(&dispatcher, &broadphase, &solver, &config);
    bare.setGravity(btVector3(0, kGravity, 0));
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (const auto& u : m_impl->units) {
        if (!u || u->body || u->trigger) continue;
        // An object carries the bookkeeping of the one world it is in, so the scratch world gets
        // new objects that share the existing shapes.
        statics.push_back(std::make_unique<btCollisionObject>());
        statics.back()->setCollisionShape(u->object->getCollisionShape());
        statics.back()->setWorldTransform(u->object->getWorldTransform());
        bare.addCollisionObject(statics.back().get());
    }
    btBoxShape chassis(btVector3(0.3f, 0.5f, 0.9f));
    btVector3 inertia;
    chassis.calculateLocalInertia(600, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(600, nullptr, &chassis, inertia));
    body.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at + Vec3(0, 0.6f, 0))));
    body.setActivationState(DISABLE_DEACTIVATION);
    bare.addRigidBody(&body);
    // The clock starts after the setup, so building the scratch world is not counted.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) bare.stepSimulation(kSubStep, 0, kSubStep);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The body and the static objects are destroyed before `bare`, so they are taken out of it
    // first.
    bare.removeRigidBody(&body);
    for (auto& o : statics) bare.removeCollisionObject(o.get());
    return seconds;
}

// Several changes between two steps cost one rebuild, at the next sync.
void PhysicsWorld::markDirty() { m_impl->dirty = true; }

void PhysicsWorld::fixedStep(double dt) {
    const int n = subStepsFor(dt);
    if (n == 0) return;
    // The order matters: sync makes the records that preStep fills, and postStep clears the forces
    // the sub-steps used. Events wait for afterFixedStep, so no trigger handler runs in the middle
    // of a step.
    m_impl->sync();
    m_impl->preStep();
    // Splits the time evenly: 2.5 sub-steps' worth becomes 3 steps of about 0.83 of kSubStep each.
    const float h = static_cast<float>(dt / n);
    for (int i = 0; i < n; ++i) m_impl->subStep(h, i, n);
    m_impl->postStep();
}

void PhysicsWorld::afterFixedStep() { m_impl->dispatchTriggers(); }

void PhysicsWorld::sceneUnloading() {
    // The dying scene's overlaps end without events.
    m_impl->current.clear();
    m_impl->previous.clear();
    m_impl->dirty = true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers) {
    hit = RaycastHit{};
    const float len = glm::length(dir);
    // A zero or non-finite direction, a non-finite origin or a distance that is not positive gives
    // no hit. `hit` has been cleared by then, so no old result remains.
    if (!(len > 1e-9f) || !(maxDistance > 0) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    // Takes in added, removed and reshaped components. Without a rebuild, objects moved since the
    // last step are still met where that step left them.
    m_impl->sync();
    const float dist = std::min(maxDistance, 1e5f);
    // `dir` need not have unit length: (0, 0, 2) with a distance of 10 ends 10 units away.
    const btVector3 from = toBt(origin), to = toBt(origin + dir / len * dist);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const Impl& i, bool t)
            : ClosestRayResultCallback(a, b), impl(i), skipTriggers(t) {}
        // Replaces Bullet's group filter. Objects without colliders, such as the placeholder of a
        // body with no solids, do not stop the ray.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Unit* u = impl.unitOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return u && !u->colliders.empty() && !(skipTriggers && u->trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a body this is the child of its compound. For a static mesh it is a triangle
            // number, which Unit::collider ignores because the unit is not a compound.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const Impl& impl;
        bool skipTriggers;
        int child = -1;
    } cb(from, to, *m_impl, ignoreTriggers);
    m_impl->dyn->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const Unit* u = m_impl->unitOf(cb.m_collisionObject);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    // The fraction runs along the shortened ray: 0.25 of 40 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = u ? u->collider(cb.child) : nullptr;
    return true;
}

bool raycast(Engine& e, const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers) {
    PhysicsWorld* w = PhysicsWorld::of(e);
    if (!w) {
        // Without a physics world the result is cleared too, as for a ray that meets nothing.
        hit = RaycastHit{};
        return false;
    }
    return w->raycast(origin, dir, maxDistance, hit, ignoreTriggers);
}

}  // namespace engine
