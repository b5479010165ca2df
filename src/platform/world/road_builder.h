#pragma once
// Builds the road ribbon along a closed route at load: a textured strip of `width` metres,
// optionally banked in the bends, with red-and-white kerbs as a second material. The mesh goes
// to a MeshRenderer on the same object (added if missing) and, when `collider` is set, to the
// physics as a triangle mesh.
#include <memory>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

class RoadBuilder : public Component {
public:
    static void describe(TypeBuilder<RoadBuilder>& b);

    ObjRef route;              // the route's object; its waypoints (or children) give the loop
    std::vector<Vec3> points;  // used when there is no route: world waypoints of a closed loop
    float width = 8;
    TextureRef texture{"road"};
    float metresPerTile = 8;  // texture repeat along the road
    float spacing = 2;        // metres between cross sections
    float banking = 0;        // degrees of roll per unit of curvature (1/m), capped at 12
    bool kerbs = true;
    float kerbWidth = 0.6f;
    float lift = 0.03f;  // above the terrain, so the ground never shows through
    bool collider = true;

    void onCreate() override;
    // Rebuilds from the current route; called at load, usable again after moving waypoints.
    void build();

    // The sampled centre line in world space (closed: the last point joins the first).
    const std::vector<Vec3>& centreLine() const { return m_centre; }
    const MeshData& meshData() const;
    // The route's waypoints in world space, as this builder reads them.
    std::vector<Vec3> waypoints() const;

private:
    std::vector<Vec3> m_centre;
    // Shared with the renderer and the collider, never changed once built.
    std::shared_ptr<const MeshData> m_mesh;
};

}  // namespace engine
