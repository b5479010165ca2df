#pragma once
// The physics world: a Bullet dynamics world plugged into the frame loop as a system. Each game
// fixed step runs an exact number of Bullet sub-steps (no accumulator of its own); rigid bodies,
// colliders and wheel colliders are components that register themselves with it.
//
// Triggers: enter and leave are found during the step (real shape contact, not just bounds),
// compared with the previous step and dispatched after it, the trigger's object first, then the
// other object. Static colliders never meet static triggers: a trigger moved by code every step
// (the fly-in rig) needs a kinematic RigidBody. Components of inactive objects hear nothing; an
// object deactivated inside a trigger makes the other side hear it leave.
#include <cstddef>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace engine {

class Engine;
class SceneObject;
class Collider;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    // The collider hit; valid until objects are swept at the end of the frame.
    Collider* collider = nullptr;
    SceneObject* object() const;
};

// The ground under a wheel as its suspension finds it (see PhysicsWorld::probeWheelGround).
struct WheelGroundProbe {
    bool hit = false;
    Vec3 point{0};
    Vec3 normal{0};
    float extension = 0;  // wheel centre below the mount; below 0 when the wheel is pushed above it
    Collider* collider = nullptr;
};

class PhysicsWorld final : public System {
public:
    static constexpr float kGravity = -9.81f;
    // Bullet's own step; the game's fixed step is cut into a whole number of these.
    static constexpr float kSubStep = 0.004f;

    // Creates the world and adds it to the engine's systems. Destroy it before the engine.
    static std::unique_ptr<PhysicsWorld> install(Engine& e);
    // The installed world, or null when the engine runs without physics.
    static PhysicsWorld* of(const Engine& e);

    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const { return m_engine; }

    // Closest hit along a ray; `dir` need not be normalised.
    bool raycast(const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers = true);

    // The ground a wheel of `radius` mounted at `mount` finds along its suspension (down from
    // `up`, `travel` long), as the wheels query it every sub-step; with `reference`, by sweeping
    // the sphere through the whole world instead, which must find the same contact. Successive
    // probes share one kept neighbourhood, as a wheel's successive sub-steps do.
    WheelGroundProbe probeWheelGround(const Vec3& mount, const Vec3& up, float radius, float travel, bool reference);

    // For the ride benchmark's baseline: a bare Bullet world holding this world's solid static
    // colliders (the very shapes) and one 600 kg box body dropped on the ground at `at`, stepped
    // `steps` times by kSubStep: no wheels, no triggers, no game. Returns the wall seconds of the
    // stepping alone.
    double timeBareSteps(const Vec3& at, int steps);

    // Sub-steps of one fixed step of length dt.
    static int subStepsFor(double dt);
    // Trigger overlaps alive after the last step (for tests and the debug overlay).
    std::size_t overlapCount() const;
    // Bullet collision objects in the world (bodies, static colliders, trigger proxies).
    std::size_t collisionObjectCount();

    // Called by the physics components when they join, leave or change shape.
    void markDirty();

    // System hooks.
    void fixedStep(double dt) override;
    void afterFixedStep() override;
    void sceneUnloading() override;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    Engine& m_engine;
    std::unique_ptr<Impl> m_impl;
};

// Ray query for game code; false (and no hit) when the engine has no physics world.
bool raycast(Engine& e, const Vec3& origin, const Vec3& dir, float maxDistance, RaycastHit& hit, bool ignoreTriggers = true);

}  // namespace engine
