#pragma once
// Triangle meshes on the CPU: what procedural builders make and both the renderer and the
// physics (mesh colliders) take.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;            // optional, per vertex
    std::vector<std::uint32_t> indices;  // triangles, clockwise seen from the front
    // Sub-meshes: index ranges that take materials 0, 1, ... of the renderer.
    struct Range {
        std::uint32_t first = 0, count = 0;
    };
    std::vector<Range> submeshes;
    bool empty() const { return indices.empty(); }
};

}  // namespace engine
