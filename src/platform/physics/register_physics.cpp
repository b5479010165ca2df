/*
 * Adds the physics component types to the global registry under fixed string names; the five shape
 * colliders also pass Collider as a second type, while the body, wheel and skid effect are added
 * on their own.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/skid_effect.h"
#include "platform/physics/wheel_collider.h"

namespace engine {

void registerPhysics() {
    auto& r = Registry::global();
    r.add<RigidBody>("RigidBody");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<TerrainCollider, Collider>("TerrainCollider");
    r.add<WheelCollider>("WheelCollider");
    r.add<WheelSkidEffect>("WheelSkidEffect");
}

}  // namespace engine
