#pragma once
// Colliders: box, sphere, capsule, triangle mesh and height field. A collider on an object with a
// rigid body (or on a child of one) belongs to that body; the others are static. A trigger
// collider takes no part in collisions and reports enter and leave to both objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

class RigidBody;

// What the ground is made of, as the wheels feel it: grip scales the tyres' friction curves, and
// the rolling resistance (a share of the wheel's load, growing by `rollingDrag` per m/s of rolling
// speed) holds a free wheel back. Roads and boxes are hard ground; the terrain is grass.
struct GroundSurface {
    float grip = 1;
    float rollingResistance = 0.02f;
    float rollingDrag = 0;  // per m/s
    static GroundSurface road() { return {}; }
    static GroundSurface grass() { return {0.85f, 0.04f, 0.01f}; }
};

namespace physics_detail {
struct ShapeCache;
}

class Collider : public Component {
public:
    static void describe(TypeBuilder<Collider>& b);

    bool isTrigger = false;
    Vec3 center{0};  // offset of the shape in the object's space
    // The ground this collider makes for wheels, flat so the scene data can set each value.
    float grip = 1, rollingResistance = 0.02f, rollingDrag = 0;
    GroundSurface surface() const { return {grip, rollingResistance, rollingDrag}; }
    void setSurface(const GroundSurface& s) { grip = s.grip, rollingResistance = s.rollingResistance, rollingDrag = s.rollingDrag; }

    // The body this collider belongs to (nearest active body on the object or its parents).
    RigidBody* attachedRigidbody() const;
    // Code that changes a shape's fields after the scene started calls this.
    void shapeChanged();

    void onEnable() override;
    void onDisable() override;

    // World internals: the built Bullet shape, rebuilt when its description changes; shared so
    // the world can keep it until its next rebuild after the collider is gone.
    std::shared_ptr<physics_detail::ShapeCache> m_shape;
};

class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& b);

    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>& b);

    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>& b);

    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    int axis = 1;      // 0 = X, 1 = Y, 2 = Z
};

class MeshCollider : public Collider {
public:
    static void describe(TypeBuilder<MeshCollider>& b);

    // A built-in shape when no mesh is given by code: "cube", "plane" (10 × 10 m, facing up), "quad".
    std::string primitive;
    // On a moving body a triangle mesh is replaced by its convex hull.
    bool convex = false;

    // Takes a copy of the mesh's vertices and triangles.
    void setMesh(const MeshData& mesh);
    // Shares a mesh that no one changes any more (a builder's, also drawn): nothing is copied.
    void setMesh(std::shared_ptr<const MeshData> mesh);
    const MeshData& mesh() const;
    bool hasMesh() const { return m_source && !m_source->indices.empty(); }
    const std::shared_ptr<const MeshData>& sharedMesh() const { return m_source; }

private:
    std::shared_ptr<const MeshData> m_source;
};

// A height field: (width + 1) × (depth + 1) samples, row by row along Z, each row along X; the
// object's origin (moved by `center`) is the corner of sample (0, 0) at height 0. Each cell is two
// triangles split from sample (x, z) to (x + 1, z + 1).
class TerrainCollider : public Collider {
public:
    static void describe(TypeBuilder<TerrainCollider>& b);

    int width = 0;  // cells along X
    int depth = 0;  // cells along Z
    float cellSize = 1;
    std::vector<float> heights;

    void setHeights(int cellsX, int cellsZ, float cell, std::vector<float> samples);
    // Height of the surface under a point in the object's space (bilinear), 0 outside.
    float heightAt(float x, float z) const;
};

}  // namespace engine
