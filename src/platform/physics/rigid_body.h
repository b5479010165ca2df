#pragma once
// A rigid body: the object moves under forces and collisions; its colliders (on the object and on
// its children) form one compound shape. The body writes its pose back to the object after every
// step; moving the object from code (a reset, the attitude hold) moves the body.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

namespace physics_detail {
struct BodyRec;
}

class RigidBody : public Component {
public:
    static void describe(TypeBuilder<RigidBody>& b);

    float mass = 1;
    float drag = 0;  // linear damping, per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by code only; still raises trigger events
    Vec3 m_centerOfMass{0};    // scene field "centerOfMass": local to the object
    // Speed limit in m/s held through every sub-step (a speed cap set between steps would be
    // overshot by what the step itself adds); 0 for none.
    float maxSpeed = 0;

    // World velocity in m/s; angular velocity in rad/s about world axes.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    Vec3 centerOfMass() const { return m_centerOfMass; }
    void setCenterOfMass(const Vec3& local);
    Vec3 worldCenterOfMass() const;

    // Continuous forces in newtons integrated over the next fixed step.
    void addForce(const Vec3& force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint);

    // Moves body and object at once, keeping the velocities.
    void teleport(const Vec3& position, const Quat& rotation);

    void onEnable() override;
    void onDisable() override;

    // World internals.
    physics_detail::BodyRec* m_rec = nullptr;
    Vec3 m_velocity{0}, m_angularVelocity{0};  // kept while the body is out of the world
    Vec3 m_force{0}, m_torque{0};              // accumulated for the next step
};

}  // namespace engine
