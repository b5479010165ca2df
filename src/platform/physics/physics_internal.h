#pragma once
// Private to the physics folder: the Bullet side of the world. Nothing outside
// src/platform/physics includes this.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform makeTransform(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

namespace physics_detail {

// Broadphase groups: static geometry never meets static geometry, so trigger pairs always involve
// a body, as the game expects.
enum Group : int {
    GroupStatic = 1,
    GroupStaticTrigger = 2,
    GroupBody = 4,
    GroupBodyTrigger = 8,
};

// A built collision shape and the data it points into. `offset` places the shape in the
// collider object's space (the collider's centre, a height field's centring).
struct ShapeCache {
    std::vector<float> key;  // what it was built from; a change rebuilds it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::shared_ptr<const MeshData> source;  // a mesh used as it is
    std::vector<float> heights;
    btTransform offset = btTransform::getIdentity();
};

// Builds (or keeps) the collider's shape for its current fields; null with a logged message when
// the data cannot make a shape.
ShapeCache* buildShape(Collider& c, bool onMovingBody);

struct BodyRec;

// One Bullet collision object and the colliders behind it (one, or the compound's children).
struct Unit {
    btCollisionObject* object = nullptr;
    BodyRec* body = nullptr;
    std::vector<Ref<Collider>> colliders;
    bool trigger = false;
    bool compound = false;
    std::vector<std::shared_ptr<ShapeCache>> keep;      // shapes stay alive while Bullet uses them
    btTransform lastPose = btTransform::getIdentity();  // static units: pose last given to Bullet
    std::unique_ptr<btCollisionObject> owned;           // static units: their Bullet object
    Collider* collider(int childIndex) const {
        if (colliders.empty()) return nullptr;
        const size_t i = compound && childIndex >= 0 ? static_cast<size_t>(childIndex) : 0;
        return i < colliders.size() ? colliders[i].get() : nullptr;
    }
};

// The ground a wheel's sphere met on its way down the suspension.
struct GroundHit {
    bool hit = false;
    float fraction = 1;  // along the sweep, 0 at its start (a radius above the mount)
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;  // the compound child or triangle, as Bullet reports it
};

// One wheel's ground query: a sphere of `radius` from `from` to `to`; hits whose normal leans
// more than about 78 degrees from `up` are walls, not ground. The body `self` is never ground.
struct GroundQuery {
    btVector3 from, to, up;
    float radius = 0;
    const BodyRec* self = nullptr;
};

// What lies near a wheel, kept from one sub-step to the next: the static triangles (height
// fields, meshes, and the faces of static boxes) in world space and the other static convex
// objects overlapping `lo`..`hi`. A query whose sweep stays inside the box reuses them; one
// leaving it, or a world whose static geometry changed since (`generation`), gathers them again.
struct GroundCache {
    struct Tri {
        btVector3 v[3];
        btVector3 lo, hi;  // grown by `grow`
        btVector3 n;       // unit normal of the winding v0, v1, v2
        float offset;      // n · v0
        btVector3 in[3];   // n × edge i: pointing into the triangle, for the inside test
        const btCollisionObject* object;
        int index;
        // A box's faces are those of its core, the box less its collision margin: the sphere
        // grown by the margin meets them where it meets the rounded box.
        float grow = 0;
        int box = -1;  // which of the kept boxes it is a face of
        // Fills the normal and edge data from the corners; false for a degenerate triangle.
        bool prepare();
    };
    // A static box whose faces are kept. A sweep starting already in touch with it is left to
    // Bullet's cast, which settles that case its own way.
    struct Box {
        btTransform toLocal;
        btVector3 half;  // of the core
        float grow;
        btVector3 lo, hi;
        const btCollisionObject* object;
    };
    bool valid = false;
    unsigned generation = 0;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    btVector3 lastFrom{0, 0, 0};  // the previous query's start: which way the wheel is going
    bool haveLast = false;
    std::vector<Tri> tris;
    std::vector<Box> boxes;
    std::vector<char> touching;  // by box, for the query at hand
    std::vector<const btCollisionObject*> convex;
};

struct WheelMount {
    Ref<WheelCollider> wheel;
    Vec3 mountLocal{0};         // mount point in the body object's space
    Quat rotLocal{1, 0, 0, 0};  // wheel object's rotation in the body object's space
    GroundCache ground;
};

// The earliest time in [0, 1] at which a sphere of radius `r` whose centre moves from `p` by `d`
// touches the triangle: the contact point on the triangle and the normal from it to the centre.
// Either face is ground. A sphere already touching counts at 0 while it moves closer, not while
// it moves off. A touch no earlier than `before` is not looked for.
bool sweepSphereTriangle(const btVector3& p, const btVector3& d, float r, const GroundCache::Tri& tri, float& t, btVector3& point,
                         btVector3& normal, float before = 2);

struct BodyRec {
    Ref<RigidBody> comp;
    ObjRef obj;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // for a body without solid colliders
    std::vector<btTransform> childLocal;         // solid children in the object's space
    struct Proxy {
        std::unique_ptr<btCollisionObject> object;
        btTransform local;  // in the body object's space
        Ref<Collider> collider;
    };
    std::vector<Proxy> triggers;
    std::vector<WheelMount> wheels;
    Vec3 com{0};
    Vec3 lastPos{0};
    Quat lastRot{1, 0, 0, 0};
    bool kinematic = false;
    float mass = 1;
    btTransform kinFrom, kinTo;  // kinematic bodies glide from one to the other over the sub-steps
    bool teleported = false;

    // The body object's pose from the Bullet body (which sits at the centre of mass).
    btTransform objectPose() const { return rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), toBt(-com)); }
};

struct PairKey {
    HandleId a, b;  // ordered by index, so each overlap has one key
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairHash {
    size_t operator()(const PairKey& k) const {
        return (size_t(k.a.index) * 0x9E3779B1u) ^ (size_t(k.b.index) << 16) ^ k.a.generation ^ (size_t(k.b.generation) << 8);
    }
};
struct Pair {
    Ref<Collider> a, b;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& w);
    ~Impl();

    PhysicsWorld& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dyn;

    // Components that joined the world (active and enabled), checked handles only.
    std::vector<Ref<RigidBody>> bodyComps;
    std::vector<Ref<Collider>> colliderComps;
    std::vector<Ref<WheelCollider>> wheelComps;

    std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies;
    // Indexed by the Bullet objects' user index; a static collider that left leaves its slot
    // empty for the next one.
    std::vector<std::unique_ptr<physics_detail::Unit>> units;
    std::vector<int> freeUnits;
    bool dirty = true;
    // Counts the changes of static geometry (rebuilds, static colliders moved by code), so the
    // wheels know when the ground they keep is stale.
    unsigned staticGeneration = 1;
    physics_detail::GroundCache probeCache;  // for probeWheelGround

    std::unordered_map<physics_detail::PairKey, physics_detail::Pair, physics_detail::PairHash> current, previous;

    void sync();
    void teardown();
    void teardownBodies();
    void rebuild();
    physics_detail::Unit* newUnit(btCollisionObject* o);
    void dropUnit(physics_detail::Unit& u);
    void preStep();
    void subStep(float h, int index, int count);
    void postStep();
    void collectPairs();
    void stepWheels(physics_detail::BodyRec& b, float h);
    // The wheels' ground: the triangles and objects near the wheel, tested exactly.
    physics_detail::GroundHit queryGround(physics_detail::GroundCache& cache, const physics_detail::GroundQuery& q);
    // The same ground found by sweeping the sphere through the whole collision world, as the
    // wheels once did; kept for the comparison test.
    physics_detail::GroundHit sweepGroundReference(const physics_detail::GroundQuery& q);
    void gatherGround(physics_detail::GroundCache& cache, const btVector3& lo, const btVector3& hi, const physics_detail::BodyRec* self);
    void dispatchTriggers();
    physics_detail::Unit* unitOf(const btCollisionObject* o) const {
        const int i = o ? o->getUserIndex() : -1;
        return i >= 0 && i < static_cast<int>(units.size()) ? units[i].get() : nullptr;
    }
};

}  // namespace engine
