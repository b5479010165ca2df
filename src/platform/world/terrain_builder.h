#pragma once
// Builds a height-field terrain from Perlin noise at load, centred on its object: `size` metres
// square, hills up to `height` metres. Near a road the ground is pulled to the road's level, so
// the road sits on it. The mesh goes to a MeshRenderer on the same object (added if missing) and,
// when `collider` is set, to the physics.
#include <memory>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace engine {

class TerrainBuilder : public Component {
public:
    static void describe(TypeBuilder<TerrainBuilder>& b);

    float size = 400;
    float height = 12;
    int resolution = 128;  // cells per side
    int seed = 1;
    float noiseScale = 0.012f;  // noise cycles per metre
    ObjRef road;                // object with a RoadBuilder (or a route); empty: no flattening
    float flattenWidth = 7;     // metres either side of the centre line held at road level
    float blendWidth = 18;      // metres over which the hills return
    TextureRef texture{"grass"};
    float metresPerTile = 6;
    bool collider = true;
    // Ground layers: with `layers` the vertices carry the weights of rock (by slope), dirt (in
    // patches and on the road's worn verge), dry grass (by height) and a meadow shade, and the
    // terrain shader blends the three colours by them per pixel, roughened by the relief in the
    // alpha of `texture` (the painted "ground", whose channels are the layers' grain): still
    // one texture fetch a pixel.
    bool layers = false;
    Color grassColor{0.42f, 0.62f, 0.27f, 1};
    Color dirtColor{0.55f, 0.43f, 0.3f, 1};
    Color rockColor{0.52f, 0.5f, 0.47f, 1};
    // A horizon ring: the middle `hole` metres square are left out (the playable terrain lies
    // there) and the hills climb by up to `rise` metres toward the outer edge, so the world
    // runs on to the haze with no edge in view. Such a ring is only drawn: no collider.
    float hole = 0;
    float rise = 0;

    void onCreate() override;
    void build();

    // Terrain height at a world XZ position (world Y), from the built grid.
    float heightAt(float worldX, float worldZ) const;
    // The built mesh; null once the renderer has it on the GPU (it keeps no CPU copy of it).
    std::shared_ptr<const MeshData> meshData() const { return m_mesh.lock(); }
    // Row-major heights (resolution+1)^2, local Y, rows along Z.
    const std::vector<float>& heights() const { return m_heights; }

private:
    void paintLayers(MeshData& mesh, const std::vector<float>& roadDist) const;
    std::weak_ptr<const MeshData> m_mesh;  // held by the renderer component
    std::vector<float> m_heights;
};

}  // namespace engine
