#include "platform/world/builder_colliders.h"

#include "platform/core/object.h"
#include "platform/physics/colliders.h"
#include "platform/render/primitives.h"
#include "platform/route/route.h"

namespace engine {

void giveMeshCollider(SceneObject& o, std::shared_ptr<const MeshData> mesh) {
    auto* c = o.getComponent<MeshCollider>();
    if (!c) c = o.addComponent<MeshCollider>();
    c->setMesh(std::move(mesh));
}
void giveTerrainCollider(SceneObject& o, const std::vector<float>& heights, int cells, float cell) {
    // A height field: the physics keeps only the heights, where a triangle mesh of the same
    // ground would keep a search tree of megabytes. It is centred on the object like the mesh.
    auto* c = o.getComponent<TerrainCollider>();
    if (!c) c = o.addComponent<TerrainCollider>();
    const float size = cell * static_cast<float>(cells);
    c->center = Vec3(-0.5f * size, 0, -0.5f * size);
    c->setHeights(cells, cells, cell, heights);
    c->setSurface(GroundSurface::grass());  // the open ground off the roads
}

std::vector<Vec3> routeWaypoints(SceneObject& o) {
    std::vector<Vec3> out;
    if (Route* r = o.getComponent<Route>())
        for (const Waypoint& w : r->waypoints()) out.push_back(w.position);
    return out;
}

void computeMeshNormals(MeshData& m) { computeNormals(m); }

}  // namespace engine
