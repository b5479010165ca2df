#include "platform/render/builder_colliders.h"

#include "platform/core/object.h"
#include "platform/render/primitives.h"
#include "platform/route/route.h"

namespace engine {

// TODO(physics): hand meshes to MeshCollider::setMesh and TerrainCollider once the physics part
// ships them; until then builders make visible ground only.
void giveMeshCollider(SceneObject&, const MeshData&) {}
void giveTerrainCollider(SceneObject& o, const MeshData& mesh, const std::vector<float>&, int, float) { giveMeshCollider(o, mesh); }

std::vector<Vec3> routeWaypoints(SceneObject& o) {
    std::vector<Vec3> out;
    if (Route* r = o.getComponent<Route>())
        for (const Waypoint& w : r->waypoints()) out.push_back(w.position);
    return out;
}

void computeMeshNormals(MeshData& m) { computeNormals(m); }

}  // namespace engine
