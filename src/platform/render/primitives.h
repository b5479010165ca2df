#pragma once
// Procedural meshes built on the CPU. Physics and tests use them without any GL context.
// Every primitive is centred on its local origin; normals point outward and triangles wind
// clockwise seen from outside, as MeshData expects.
#include <string_view>

#include "platform/core/mesh_data.h"

namespace engine {

MeshData makeBox(const Vec3& size);
MeshData makePlane(float width, float depth, int subdivisions = 1);    // in XZ, facing up
MeshData makeCylinder(float radius, float height, int segments = 16);  // axis along Y
MeshData makeCone(float radius, float height, int segments = 16);      // base at -height/2, tip up
MeshData makeSphere(float radius, int segments = 16, int rings = 12);
MeshData makeCapsule(float radius, float height, int segments = 16);  // height includes the caps

// A primitive by its scene name ("box", "cylinder", "sphere", "cone", "plane", "capsule"), sized
// like a unit primitive scaled by `size` (x width, y height, z depth). Empty for unknown names.
MeshData makePrimitive(std::string_view name, const Vec3& size, int segments = 16);
bool isPrimitiveName(std::string_view name);

// Appends `src` transformed by `m` into `dst` as one more sub-mesh range when `newRange`.
void appendMesh(MeshData& dst, const MeshData& src, const Mat4& m, bool newRange = false);
// Recomputes smooth per-vertex normals from the triangles.
void computeNormals(MeshData& m);

}  // namespace engine
