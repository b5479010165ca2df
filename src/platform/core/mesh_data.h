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

    // Optional: a big sub-mesh (a terrain) in square pieces, each with its triangles in `indices`
    // and a coarser cover of the same ground in `coarseIndices` whose border runs through the
    // same vertices, so coarse and full pieces meet without gaps. The renderer draws such a
    // sub-mesh piece by piece and takes the coarse cover beyond `coarseBeyond` metres.
    struct Patch {
        std::uint32_t submesh = 0;
        Range fine, coarse;  // into indices and coarseIndices; an empty coarse range: no cover
        Vec3 lo{0}, hi{0};   // bounds of the piece, in the mesh's own space
    };
    std::vector<Patch> patches;
    std::vector<std::uint32_t> coarseIndices;
    float coarseBeyond = 0;

    bool empty() const { return indices.empty(); }
};

}  // namespace engine
