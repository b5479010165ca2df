#include "platform/render/builder_colliders.h"

#include "platform/core/object.h"
#include "platform/render/primitives.h"

namespace engine {

// TODO(physics): hand meshes to MeshCollider::setMesh and TerrainCollider once the physics part
// ships them; until then builders make visible ground only.
void giveMeshCollider(SceneObject&, const MeshData&) {}
void giveTerrainCollider(SceneObject& o, const MeshData& mesh, const std::vector<float>&, int, float) { giveMeshCollider(o, mesh); }

// TODO(route): read the route component's waypoints once the route part ships it; builders fall
// back to the route object's children.
std::vector<Vec3> routeWaypoints(SceneObject&) { return {}; }

void computeMeshNormals(MeshData& m) { computeNormals(m); }

}  // namespace engine
