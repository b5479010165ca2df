#pragma once
// What the procedural builders need from other parts: route waypoints and physics colliders.
// Kept in one place so the builders stay independent of whether those parts are built yet.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

class SceneObject;

// Waypoints of a route component on that object, in world space; empty when it has none.
std::vector<Vec3> routeWaypoints(SceneObject& o);
// Gives the object a static triangle-mesh collider sharing that mesh (local space).
void giveMeshCollider(SceneObject& o, std::shared_ptr<const MeshData> mesh);
// Gives the object a height-field collider for its terrain, centred on the object; heights
// row-major (cells+1)^2 along X then Z, local Y; `cell` the side of a cell in metres. Its cells
// split along the same diagonal as the terrain's drawn cells.
void giveTerrainCollider(SceneObject& o, const std::vector<float>& heights, int cells, float cell);
// Smooth normals from the triangles.
void computeMeshNormals(MeshData& m);

}  // namespace engine
