/*
 * Helpers that give built geometry its collider and read a route's points. Both collider functions
 * end in the same MeshCollider; the terrain one ignores its remaining arguments.
 */
#include "platform/render/builder_colliders.h"

#include "platform/core/object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/colliders.h"
#include "platform/render/primitives.h"
#include "platform/route/route.h"

namespace engine {

void giveMeshCollider(SceneObject& o, std::shared_ptr<const MeshData> mesh) {
    // Reuses a collider the object already has, so a repeated call replaces the mesh instead of
    // adding a second collider.
    auto* c = o.getComponent<MeshCollider>();
    if (!c) c = o.addComponent<MeshCollider>();
    c->setMesh(std::move(mesh));
}
void giveTerrainCollider(SceneObject& o, std::shared_ptr<const MeshData> mesh, const std::vector<float>&, int, float) {
    giveMeshCollider(o, std::move(mesh));
}

// An object without a Route yields an empty list.
std::vector<Vec3> routeWaypoints(SceneObject& o) {
    std::vector<Vec3> out;
    if (Route* r = o.getComponent<Route>())
        for (const Waypoint& w : r->waypoints()) out.push_back(w.position);
    return out;
}

void computeMeshNormals(MeshData& m) { computeNormals(m); }

}  // namespace engine
