/*
 * Turns collider components into Bullet shapes and keeps each built shape on its collider until
 * its description changes. Enabled colliders sit in the world's list, and changes made through the
 * functions here mark the world dirty, so the next rebuild calls buildShape. That function reduces
 * the fields and the scale to a key, returns the kept shape when the key matches, and otherwise
 * checks the data and builds anew. Mesh contents and height samples are not in the key, so their
 * setters drop the kept shape themselves. Scale is baked into shape and offset, because the poses
 * given to Bullet carry position and rotation alone.
 */
#include "platform/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_internal.h"

namespace engine {

namespace {

// Multiplies the local scales up the parent chain, component by component, and drops the signs:
// (1, -2, 1) under a parent scaled by 3 gives (3, 6, 3). Rotations between the levels are not
// taken into account.
Vec3 lossyScale(const SceneObject& o) {
    Vec3 s = o.localScale();
    for (SceneObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}

void complain(const Collider& c, const std::string& what) { logError(c.typeName() + " on '" + c.object().name() + "': " + what); }

// An unknown name leaves the mesh empty, which meshColliderShape reports as a wrong name. Faces
// share no corners, so the cube has 24 vertices and 36 indices.
MeshData primitiveMesh(const std::string& name) {
    MeshData m;
    auto quad = [&m](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // Read before the corners go in, so it is the index of the first of them: the second quad
        // gets base 4 and the triangles 4, 5, 6 and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {a, b, c, d});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (name == "cube") {
        const float h = 0.5f;
        quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
        quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
        quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
        quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
        quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
        quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    } else if (name == "plane") {
        // The corner order decides the facing: the first triangle's edges (0, 0, 10) and (10, 0,
        // 10) have the cross product (0, 100, 0), which points up.
        quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    } else if (name == "quad") {
        quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    }
    return m;
}

}  // namespace

// The search starts at the collider's own object and passes over disabled bodies, so a collider
// below a disabled body can belong to one further up. Null makes it static geometry.
RigidBody* Collider::attachedRigidbody() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        for (RigidBody* rb : o->getComponents<RigidBody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::shapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) w->markDirty();
}

void Collider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        auto& list = w->impl().colliderComps;
        // PhysicsWorld::install lists enabled colliders too. A second entry would give the same
        // collider two Bullet objects.
        if (std::find(list.begin(), list.end(), Ref<Collider>(this)) == list.end()) list.push_back(Ref<Collider>(this));
        w->markDirty();
    }
}

void Collider::onDisable() {
    if (PhysicsWorld* w = PhysicsWorld::of(engine())) {
        // m_shape stays on the collider, so one that is enabled again unchanged gets its built
        // shape back.
        std::erase(w->impl().colliderComps, Ref<Collider>(this));
        w->markDirty();
    }
}

void MeshCollider::setMesh(const MeshData& mesh) {
    auto copy = std::make_shared<MeshData>();
    copy->positions = mesh.positions;
    copy->indices = mesh.indices;
    setMesh(std::shared_ptr<const MeshData>(std::move(copy)));
}

void MeshCollider::setMesh(std::shared_ptr<const MeshData> mesh) {
    m_source = std::move(mesh);
    m_shape.reset();  // the key cannot see inside the mesh
    shapeChanged();
}

const MeshData& MeshCollider::mesh() const {
    static const MeshData none;
    return m_source ? *m_source : none;
}

void TerrainCollider::setHeights(int cellsX, int cellsZ, float cell, std::vector<float> samples) {
    width = cellsX;
    depth = cellsZ;
    cellSize = cell;
    heights = std::move(samples);
    // The key holds the number of samples, not their values. Two sets of 25 heights would look the
    // same, and the old ground would stay.
    m_shape.reset();
    shapeChanged();
}

// Coordinates are measured from sample (0, 0), before any object scale. Settings that do not fit
// the number of samples give 0, like a point outside.
float TerrainCollider::heightAt(float x, float z) const {
    if (width <= 0 || depth <= 0 || cellSize <= 0) return 0;
    if (heights.size() != static_cast<size_t>(width + 1) * static_cast<size_t>(depth + 1)) return 0;
    const float fx = x / cellSize, fz = z / cellSize;
    // Written as a negated test so that NaN, which fails each comparison, also counts as outside.
    if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(width) && fz <= static_cast<float>(depth))) return 0;
    // A point on the far edge belongs to the last cell: with width 4, fx = 4 gives ix = 3 and tx =
    // 1. Without the limit, ix + 1 would run into the next row.
    const int ix = std::min(static_cast<int>(fx), width - 1), iz = std::min(static_cast<int>(fz), depth - 1);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    auto h = [&](int a, int b) { return heights[static_cast<size_t>(b) * static_cast<size_t>(width + 1) + static_cast<size_t>(a)]; };
    // Blends along X on both sides of the cell, then along Z. The collision surface is two flat
    // triangles instead, so the two can differ inside a cell: with three corners at 0 and corner
    // (x + 1, z + 1) at 1, the middle is 0.25 here and 0.5 on the triangles.
    const float h0 = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    const float h1 = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return h0 + (h1 - h0) * tz;
}

namespace physics_detail {

namespace {

bool finite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// `shared`, when given, is `src` itself and stays alive with the shape, so an unscaled static
// mesh is handed to the physics as it is, without a copy.
std::unique_ptr<btCollisionShape> meshShape(MeshCollider& m, const MeshData& src, const std::shared_ptr<const MeshData>& shared,
                                            const Vec3& scale, bool onMovingBody, ShapeCache& out) {
    const size_t nv = src.positions.size();
    // Bullet gets raw pointers and counts, so the index count, the index range and the coordinates
    // are all checked before anything is built.
    if (src.indices.size() < 3 || src.indices.size() % 3 != 0) {
        complain(m, "the mesh has " + std::to_string(src.indices.size()) + " indices, expected a positive multiple of 3");
        return nullptr;
    }
    for (std::uint32_t i : src.indices)
        if (i >= nv) {
            complain(m, "the mesh has index " + std::to_string(i) + " but only " + std::to_string(nv) + " vertices");
            return nullptr;
        }
    for (const Vec3& p : src.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            complain(m, "the mesh has a vertex that is not a finite number");
            return nullptr;
        }
    // Bullet's triangle mesh shape is meant for static objects, so a mesh on a moving body becomes
    // a hull whatever `convex` says.
    const bool solid = onMovingBody || m.convex;
    static_assert(sizeof(Vec3) == 3 * sizeof(btScalar) && sizeof(std::uint32_t) == sizeof(int), "meshes are handed over as they are");
    // Pointing straight into the mesh needs shared ownership of that very mesh and a scale of
    // exactly 1. Otherwise scaled vertices are stored in the cache.
    const bool asItIs = !solid && shared && shared.get() == &src && scale == Vec3(1);
    out.vertices.clear();
    out.indices.clear();
    out.source.reset();
    if (!asItIs) {
        out.vertices.reserve(nv * 3);
        for (const Vec3& p : src.positions) out.vertices.insert(out.vertices.end(), {p.x * scale.x, p.y * scale.y, p.z * scale.z});
    }
    if (solid) {
        // The hull shape copies the points, so it does not depend on `out.vertices` afterwards.
        auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(), static_cast<int>(nv), int(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        return hull;
    }
    btIndexedMesh im;
    im.m_numTriangles = static_cast<int>(src.indices.size() / 3);
    im.m_triangleIndexStride = 3 * sizeof(int);
    im.m_numVertices = static_cast<int>(nv);
    im.m_vertexStride = 3 * sizeof(btScalar);
    if (asItIs) {
        // Bullet reads the positions and indices in place for as long as the shape lives; this
        // reference keeps them there.
        out.source = shared;
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(src.indices.data());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(src.positions.data());
    } else {
        out.indices.assign(src.indices.begin(), src.indices.end());
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
    }
    out.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    out.meshArray->addIndexedMesh(im, PHY_INTEGER);
    // The shape keeps a pointer to the mesh array and does not own it, which is why the array
    // lives in the cache beside it.
    return std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
}

enum class ShapeKind { Unknown, Box, Sphere, Capsule, Mesh, Terrain };

// Everything a collider's shape is made from, so an unchanged collider keeps its built shape.
std::vector<float> shapeKey(Collider& c, const Vec3& s, bool onMovingBody, ShapeKind& kind) {
    // The moving-body flag is part of the key because the same mesh is a hull on a body and
    // triangles on static ground. Trigger and grip settings are left out, as they do not alter the
    // shape.
    std::vector<float> key{s.x, s.y, s.z, c.center.x, c.center.y, c.center.z, onMovingBody ? 1.0f : 0.0f};
    kind = ShapeKind::Unknown;
    if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
        kind = ShapeKind::Box;
        key.insert(key.end(), {b->size.x, b->size.y, b->size.z});
    } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
        kind = ShapeKind::Sphere;
        key.push_back(sp->radius);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        kind = ShapeKind::Capsule;
        key.insert(key.end(), {cap->radius, cap->height, static_cast<float>(cap->axis)});
    } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
        kind = ShapeKind::Mesh;
        key.push_back(m->convex ? 1.0f : 0.0f);
        // The remainder stays below 16,777,216, up to which a float holds whole numbers exactly.
        key.push_back(static_cast<float>(std::hash<std::string>{}(m->primitive) % 1000003u));
    } else if (auto* t = dynamic_cast<TerrainCollider*>(&c)) {
        kind = ShapeKind::Terrain;
        key.insert(key.end(),
                   {static_cast<float>(t->width), static_cast<float>(t->depth), t->cellSize, static_cast<float>(t->heights.size())});
    }
    key.push_back(static_cast<float>(kind));
    return key;
}

std::unique_ptr<btCollisionShape> capsuleShape(const CapsuleCollider& cap, const Vec3& s) {
    // A capsule has one radius, so the largest scale applies to it, while the length follows the
    // scale of its own axis. Radius 0.5 and height 2 at scale 1 leave a middle part of 1; a height
    // below 2 * r leaves 0, a sphere.
    const float r = std::max(std::abs(cap.radius) * std::max({s.x, s.y, s.z}), 1e-3f);
    const int axis = std::clamp(cap.axis, 0, 2);
    const float len = std::abs(cap.height) * (axis == 0 ? s.x : axis == 1 ? s.y : s.z);
    const float mid = std::max(len - 2 * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, mid);
    if (axis == 1) return std::make_unique<btCapsuleShape>(r, mid);
    return std::make_unique<btCapsuleShapeZ>(r, mid);
}

// A mesh collider whose builder has not given it a mesh yet simply has no shape.
std::unique_ptr<btCollisionShape> meshColliderShape(MeshCollider& m, const Vec3& s, bool onMovingBody, ShapeCache& cache) {
    // A mesh given by code wins over `primitive`.
    if (m.hasMesh()) return meshShape(m, m.mesh(), m.sharedMesh(), s, onMovingBody, cache);
    if (m.primitive.empty()) return nullptr;
    const MeshData p = primitiveMesh(m.primitive);
    // `p` ends with this function, so no shared mesh is passed and meshShape copies the data into
    // the cache.
    if (!p.empty()) return meshShape(m, p, nullptr, s, onMovingBody, cache);
    complain(m, "unknown primitive '" + m.primitive + "', expected cube, plane or quad");
    return nullptr;
}

// The height field, and the offset that puts its corner at the collider's origin.
std::unique_ptr<btCollisionShape> terrainShape(TerrainCollider& t, const Vec3& s, const Vec3& centre, ShapeCache& cache) {
    // Samples sit on the cell corners: 4 x 3 cells need 5 * 4 = 20 of them.
    const size_t want = t.width > 0 && t.depth > 0 ? static_cast<size_t>(t.width + 1) * static_cast<size_t>(t.depth + 1) : 0;
    if (want == 0 || !(t.cellSize > 0)) {
        complain(t, "needs width and depth of at least one cell and a positive cellSize");
        return nullptr;
    }
    if (t.heights.size() != want) {
        complain(t, "heights has " + std::to_string(t.heights.size()) + " values, expected " + std::to_string(want) + " for " +
                        std::to_string(t.width) + " x " + std::to_string(t.depth) + " cells");
        return nullptr;
    }
    if (!finite(t.heights)) {
        complain(t, "heights has a value that is not a finite number");
        return nullptr;
    }
    // The height field reads the samples in place, so it gets a copy that later changes to the
    // component cannot move or resize.
    cache.heights = t.heights;
    const auto [lo, hi] = std::minmax_element(cache.heights.begin(), cache.heights.end());
    // Flat ground still gets a height range of a thousandth, so the range is not empty.
    const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
    // Cells split from sample (x, z) to (x + 1, z + 1), as the terrain builder draws them.
    auto hf = std::make_unique<btHeightfieldTerrainShape>(t.width + 1, t.depth + 1, cache.heights.data(), minH, maxH, 1, true);
    // Samples lie one unit apart in the height field's own space, so the cell size enters as
    // scale.
    hf->setLocalScaling(btVector3(t.cellSize * s.x, s.y, t.cellSize * s.z));
    // Bullet centres a height field on its extent and height range; our origin is the corner.
    const Vec3 mid(0.5f * static_cast<float>(t.width) * t.cellSize * s.x, 0.5f * (minH + maxH) * s.y,
                   0.5f * static_cast<float>(t.depth) * t.cellSize * s.z);
    // Replaces the plain centre offset set by buildShape. For 10 x 4 cells of size 2 with heights
    // from 1 to 5 at scale 1, `mid` is (10, 3, 4).
    cache.offset = btTransform(btQuaternion::getIdentity(), toBt(centre + mid));
    return hf;
}

}  // namespace

ShapeCache* buildShape(Collider& c, bool onMovingBody) {
    const Vec3 s = lossyScale(c.object());
    ShapeKind kind = ShapeKind::Unknown;
    std::vector<float> key = shapeKey(c, s, onMovingBody, kind);
    // A remembered failure has a key but no shape and returns null without another message.
    if (c.m_shape && c.m_shape->key == key) return c.m_shape->shape ? c.m_shape.get() : nullptr;

    // A new cache is made instead of refilling the old one, because units in the world may still
    // hold the old shape.
    auto cache = std::make_shared<ShapeCache>();
    cache->key = key;
    c.m_shape = cache;  // a failed build is remembered too, so the message is logged once
    if (!finite(key)) {
        complain(c, "its size, centre or scale is not a finite number");
        return nullptr;
    }
    const Vec3 centre = c.center * s;
    cache->offset = btTransform(btQuaternion::getIdentity(), toBt(centre));
    switch (kind) {
        case ShapeKind::Box: {
            // Bullet takes half extents: size (2, 1, 1) at scale 3 gives (3, 1.5, 1.5). The lower
            // limit keeps a flat box from having no thickness.
            const Vec3 half = glm::abs(static_cast<BoxCollider&>(c).size) * s * 0.5f;
            cache->shape = std::make_unique<btBoxShape>(toBt(glm::max(half, Vec3(1e-3f))));
            break;
        }
        case ShapeKind::Sphere: {
            const float r = std::abs(static_cast<SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z});
            cache->shape = std::make_unique<btSphereShape>(std::max(r, 1e-3f));
            break;
        }
        case ShapeKind::Capsule: cache->shape = capsuleShape(static_cast<CapsuleCollider&>(c), s); break;
        case ShapeKind::Mesh: cache->shape = meshColliderShape(static_cast<MeshCollider&>(c), s, onMovingBody, *cache); break;
        case ShapeKind::Terrain: cache->shape = terrainShape(static_cast<TerrainCollider&>(c), s, centre, *cache); break;
        // A new collider type needs its fields and kind in shapeKey as well as a case here.
        case ShapeKind::Unknown: complain(c, "is not a collider type the physics knows"); break;
    }
    return cache->shape ? cache.get() : nullptr;
}

}  // namespace physics_detail

void Collider::describe(TypeBuilder<Collider>& b) {
    b.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("grip", &Collider::grip)
        .field("rollingResistance", &Collider::rollingResistance)
        .field("rollingDrag", &Collider::rollingDrag);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) { b.field("size", &BoxCollider::size); }

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) { b.field("radius", &SphereCollider::radius); }

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
    b.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("axis", &CapsuleCollider::axis);
}

// The mesh passed to setMesh is not a registered field; `primitive` is the way to choose a mesh
// through the fields.
void MeshCollider::describe(TypeBuilder<MeshCollider>& b) {
    b.field("primitive", &MeshCollider::primitive).field("convex", &MeshCollider::convex);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& b) {
    b.field("width", &TerrainCollider::width)
        .field("depth", &TerrainCollider::depth)
        .field("cellSize", &TerrainCollider::cellSize)
        .field("heights", &TerrainCollider::heights);
}

}  // namespace engine
