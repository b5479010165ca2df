#pragma once
#include <memory>
// Builds the city at load from a handful of numbers: a grid of streets and blocks with buildings,
// pavements, parks with trees, a square with ramps, alleys cutting through some blocks and street
// lamps. The look goes into one mesh with a sub-mesh per material on the builder's own object, so
// the whole city costs a handful of draw calls; the solid parts get child objects with static box
// colliders, and every lamp a child with a point light (switched by StreetLamps).
//
// Layout: street centre lines run at multiples of (blockSize + streetWidth) from the builder's
// origin, blocksX + 1 of them along Z and blocksZ + 1 along X; block (i, j) lies between lines
// i and i + 1 in X and j and j + 1 in Z.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/mesh_data.h"

namespace game {

class CityBuilder : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CityBuilder>& b);

    int blocksX = 4;
    int blocksZ = 4;
    float blockSize = 40;
    float streetWidth = 12;
    float pavementWidth = 2.5f;
    float pavementHeight = 0.06f;  // low enough for a bicycle to roll onto
    int seed = 1;
    std::vector<float> parks;     // block coordinates, pairs (i, j)
    engine::Vec2 square{-1, -1};  // the block that is the town square; none when outside the grid
    std::vector<float> alleys;    // blocks with a passage through the middle: triples (i, j, 0 along X / 1 along Z)
    float alleyWidth = 7;
    float minHeight = 8;
    float maxHeight = 30;
    std::vector<float> buildingColours;  // flat r, g, b triples picked at random per building
    float lightSpacing = 40;             // metres between lamps along a street
    float groundMargin = 0;              // extra flat ground collider around the grid

    void onCreate() override;
    void build();

    float pitch() const { return blockSize + streetWidth; }
    // Local position of a street crossing (line i along Z meets line j along X).
    engine::Vec3 crossing(int i, int j) const;
    bool isPark(int i, int j) const;
    bool isSquare(int i, int j) const;
    // The built mesh; null once the renderer has it on the GPU (it keeps no CPU copy of it).
    std::shared_ptr<const engine::MeshData> meshData() const { return m_mesh.lock(); }
    int buildingCount() const { return m_buildings; }
    int lampCount() const { return m_lamps; }

private:
    enum Sub { Asphalt, Pavement, Painted, Grass, Leaves, SubCount };
    void addBox(Sub sub, const engine::Vec3& centre, const engine::Vec3& size, const engine::Color& c, float tile = 4,
                const engine::Vec3& eulerDeg = engine::Vec3(0));
    void addCollider(const char* name, const engine::Vec3& centre, const engine::Vec3& size,
                     const engine::Vec3& eulerDeg = engine::Vec3(0));
    void buildStreets();
    void buildBlock(int i, int j, unsigned& rng);
    void buildBuilding(float x0, float z0, float x1, float z1, unsigned& rng);
    void buildPark(float x0, float z0, float x1, float z1, unsigned& rng);
    void buildSquare(float x0, float z0, float x1, float z1);
    void buildLamps();
    void addLamp(const engine::Vec3& p);

    engine::MeshData m_parts[SubCount];
    std::weak_ptr<const engine::MeshData> m_mesh;  // held by the renderer component
    int m_buildings = 0;
    int m_lamps = 0;
};

}  // namespace game
