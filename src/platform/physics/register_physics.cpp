/*
 * Enters the physics component types in the global registry, pairing text names with pointers to
 * their data members. The collider types pass through one template that adds the fields they share
 * and hands back the builder for their own; the rigid body, wheel and skid effect are added
 * directly. State that the simulation works out, such as a wheel's spin, is left unregistered.
 */
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/skid_effect.h"
#include "platform/physics/wheel_collider.h"
#include "platform/register_platform.h"

namespace engine {

namespace {
template <class T>
TypeBuilder<T> collider(const char* name) {
    // The casts are needed because the address of an inherited member has the base class's pointer
    // type, while the fields here belong to T. The builder is moved out so that the caller can
    // chain the type's own fields after the shared ones.
    return std::move(Registry::global().add<T>(name).field("isTrigger", static_cast<bool T::*>(&T::isTrigger)).field("center", static_cast<Vec3 T::*>(&T::center))
                         .field("grip", static_cast<float T::*>(&T::grip))
                         .field("rollingResistance", static_cast<float T::*>(&T::rollingResistance))
                         .field("rollingDrag", static_cast<float T::*>(&T::rollingDrag)));
}
}  // namespace

void registerPhysics() {
    // The centerOfMass name binds to the raw member, so a write through that pointer skips
    // setCenterOfMass and does not shift a body already in the world.
    auto& r = Registry::global();
    r.add<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("centerOfMass", &RigidBody::m_centerOfMass)
        .field("maxSpeed", &RigidBody::maxSpeed);
    collider<BoxCollider>("BoxCollider").field("size", &BoxCollider::size);
    collider<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
    collider<CapsuleCollider>("CapsuleCollider")
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis);
    collider<MeshCollider>("MeshCollider").field("primitive", &MeshCollider::primitive).field("convex", &MeshCollider::convex);
    collider<TerrainCollider>("TerrainCollider")
        .field("width", &TerrainCollider::width)
        .field("depth", &TerrainCollider::depth)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights);
    // Each friction curve is spread over five floats, which forwardFriction() and
    // sidewaysFriction() gather for the tyre step. targetPosition is a share of the travel: with
    // suspensionDistance 0.3 and targetPosition 0.5 the spring itself gives no push at 0.15 m of
    // compression.
    r.add<WheelCollider>("WheelCollider")
        .field("radius", &WheelCollider::radius)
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
    // No fields: its smoke, sound and trail state builds up only while running.
    r.add<WheelSkidEffect>("WheelSkidEffect");
}

}  // namespace engine
