#pragma once
// Our own wheel collider: a sphere swept down the suspension from the mount point, a spring and
// damper, a spinning wheel driven by motor and brake torque, and tyre forces from friction curves
// of forward and sideways slip. The forces are applied at every physics sub-step. The sweep meets
// only the ground near the wheel: triangles of height fields, meshes and the faces of static boxes
// (kept from one sub-step to the next while the wheel stays among them) tested exactly, other
// convex shapes, boxes it starts in touch with, and other bodies through Bullet's cast; either
// face of a triangle is ground, and walls leaning more than about 78 degrees from the wheel's up
// are not.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

class Collider;
class RigidBody;

// Grip as a function of slip: rising to the extremum, falling to the asymptote, flat beyond.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;
    // Grip coefficient for a slip (sign ignored), stiffness included.
    float evaluate(float slip) const;
};

struct WheelHit {
    Vec3 point{0};        // contact on the ground
    Vec3 normal{0};       // ground normal; the zero vector without contact
    Vec3 forwardDir{0};   // rolling direction along the ground
    Vec3 sidewaysDir{0};  // to the wheel's right along the ground
    float force = 0;      // suspension force, N
    // Forward slip is positive while the tyre surface runs faster than the ground under it
    // (wheelspin) and negative while it runs slower (braking, a locked wheel).
    float forwardSlip = 0;
    // Sideways slip is positive while the contact slides to the wheel's right.
    float sidewaysSlip = 0;
    Collider* collider = nullptr;  // the ground's collider, valid until the end of the frame
};

class WheelCollider : public Component {
public:
    static void describe(TypeBuilder<WheelCollider>& b);

    float radius = 0.5f;
    float mass = 20;  // of the wheel, for its spin inertia
    float suspensionDistance = 0.3f;
    float spring = 35000;            // N/m
    float damper = 4500;             // N·s/m
    float targetPosition = 0.5f;     // rest point of the spring: 0 fully extended, 1 fully compressed
    float wheelDampingRate = 0.25f;  // N·m·s of free-spin friction
    // How far this tyre sinks into soft ground: scales the ground's speed-growing part of the
    // rolling resistance. A hoof on grass minds it little, a small kart wheel much.
    float softGroundScale = 1;
    Vec3 center{0};  // mount point in the object's space

    // Friction curves, flat so the scene data can set each value.
    float forwardExtremumSlip = 0.4f, forwardExtremumValue = 1, forwardAsymptoteSlip = 0.8f, forwardAsymptoteValue = 0.5f,
          forwardStiffness = 1;
    float sidewaysExtremumSlip = 0.2f, sidewaysExtremumValue = 1, sidewaysAsymptoteSlip = 0.5f, sidewaysAsymptoteValue = 0.75f,
          sidewaysStiffness = 1;

    // Written by the drive model; each stays in force until written again.
    float motorTorque = 0;  // N·m, positive drives forward
    float brakeTorque = 0;  // N·m, >= 0
    float steerAngle = 0;   // degrees about the wheel's up axis, positive to the right

    WheelFrictionCurve forwardFriction() const;
    WheelFrictionCurve sidewaysFriction() const;
    void setForwardFriction(const WheelFrictionCurve& c);
    void setSidewaysFriction(const WheelFrictionCurve& c);

    // Wheel centre and rotation, with suspension travel, steering and spin.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* attachedRigidbody() const;
    // The contact of the last sub-step; false (and `hit` zeroed) without contact.
    bool getGroundHit(WheelHit& hit) const;
    WheelHit hit() const;
    bool isGrounded() const { return m_grounded; }
    float spinVelocity() const { return m_omega; }  // rad/s, positive rolling forward
    // Suspension compression in metres (0 fully extended).
    float compression() const { return m_compression; }

    void onEnable() override;
    void onDisable() override;

    // Simulation state, advanced by the physics world every sub-step.
    bool m_grounded = false;
    WheelHit m_hit;
    HandleId m_groundCollider;
    float m_omega = 0;
    float m_spin = 0;  // accumulated spin angle, degrees
    float m_compression = 0;
    float m_extension = -1;            // wheel centre below the mount point; below 0 until first simulated
    bool m_stuck[2] = {false, false};  // low-speed grip holding forward / sideways
    Vec3 m_anchor{0};                  // ground point the low-speed grip holds on to
};

}  // namespace engine
