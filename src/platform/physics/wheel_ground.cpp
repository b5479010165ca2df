// The wheels' ground query. Each wheel sweeps a sphere down its suspension every sub-step; most
// of the world is far from it. The triangles of the ground near the wheel (height fields and
// meshes, found through their own cell grid or tree; the faces of static boxes) and the other
// static convex shapes there are kept from one sub-step to the next while the wheel stays among
// them; the sphere is tested against each triangle exactly, and against other convex shapes and
// other bodies by Bullet's own cast.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// How far beyond a wheel's sweep its kept neighbourhood reaches. At 80 km/h a wheel crosses it
// in about fifteen sub-steps; a wider one holds more triangles to test every sub-step.
constexpr float kGroundMargin = 0.35f;
// The kept neighbourhood also reaches this many sub-steps ahead along the wheel's way, so a
// rolling wheel gathers its ground a few times a second instead of every few sub-steps.
constexpr float kLeadSteps = 12.0f;
// A wheel that jumped further than this since its last query was put there (a reset): no lead.
constexpr float kMaxLeadStep = 0.5f;
// Hits whose normal leans further from the wheel's up than this are walls beside the wheel: the
// body's business, not the suspension's.
constexpr float kMinGroundUp = 0.2f;

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& i, const BodyRec* own, const btVector3& wheelUp)
        : ClosestConvexResultCallback(from, to), impl(i), self(own), up(wheelUp) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Unit* u = impl.unitOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return u && !u->trigger && !(self && u->body == self) && !u->colliders.empty();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(up) < kMinGroundUp) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const PhysicsWorld::Impl& impl;
    const BodyRec* self;
    btVector3 up;
    int child = -1;
};

GroundHit fromCallback(const SweepCallback& cb) {
    GroundHit g;
    if (!cb.hasHit()) return g;
    g.hit = true;
    g.fraction = cb.m_closestHitFraction;
    g.point = cb.m_hitPointWorld;
    g.normal = cb.m_hitNormalWorld.normalized();
    g.object = cb.m_hitCollisionObject;
    g.child = cb.child;
    return g;
}

bool overlaps(const btVector3& alo, const btVector3& ahi, const btVector3& blo, const btVector3& bhi) {
    return alo.x() <= bhi.x() && ahi.x() >= blo.x() && alo.y() <= bhi.y() && ahi.y() >= blo.y() && alo.z() <= bhi.z() && ahi.z() >= blo.z();
}

bool contains(const btVector3& outerLo, const btVector3& outerHi, const btVector3& lo, const btVector3& hi) {
    return lo.x() >= outerLo.x() && lo.y() >= outerLo.y() && lo.z() >= outerLo.z() && hi.x() <= outerHi.x() && hi.y() <= outerHi.y() &&
           hi.z() <= outerHi.z();
}

// Closest point of triangle abc to p (the Voronoi regions of its corners, edges and face).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// First time in [0, 1] the moving centre p + t d comes within r of point v.
bool sweepSpherePoint(const btVector3& p, const btVector3& d, float r, const btVector3& v, float& t) {
    const btVector3 m = p - v;
    const float a = d.dot(d), b = m.dot(d), c = m.dot(m) - r * r;
    if (a < 1e-12f || b >= 0) return false;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    const float s = (-b - std::sqrt(disc)) / a;
    if (s < 0 || s > 1) return false;
    t = s;
    return true;
}

// First time in [0, 1] the moving centre comes within r of the segment e0..e1 (between its ends).
bool sweepSphereEdge(const btVector3& p, const btVector3& d, float r, const btVector3& e0, const btVector3& e1, float& t, btVector3& at) {
    const btVector3 e = e1 - e0, m = p - e0;
    const float ee = e.dot(e), ed = e.dot(d), em = e.dot(m);
    const float a = ee * d.dot(d) - ed * ed;
    if (ee < 1e-12f || a < 1e-12f * ee) return false;  // moving along the edge: its ends decide
    const float b = ee * m.dot(d) - em * ed;
    const float c = ee * m.dot(m) - em * em - r * r * ee;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    const float s = (-b - std::sqrt(disc)) / a;
    if (s < 0 || s > 1) return false;
    const float u = (em + s * ed) / ee;
    if (u < 0 || u > 1) return false;
    t = s;
    at = e0 + e * u;
    return true;
}

// The leaf of the triangle search: triangles of a concave shape in its own space, kept in world space.
struct TriangleGatherer final : btTriangleCallback {
    GroundCache& cache;
    const btCollisionObject* object;
    btTransform toWorld;
    TriangleGatherer(GroundCache& c, const btCollisionObject* o) : cache(c), object(o), toWorld(o->getWorldTransform()) {}
    void processTriangle(btVector3* tri, int, int index) override {
        GroundCache::Tri t;
        for (int i = 0; i < 3; ++i) t.v[i] = toWorld * tri[i];
        t.lo = t.v[0];
        t.hi = t.v[0];
        for (int i = 1; i < 3; ++i) {
            t.lo.setMin(t.v[i]);
            t.hi.setMax(t.v[i]);
        }
        // A height field hands over whole cells around the box: keep only what reaches into it.
        if (!overlaps(t.lo, t.hi, cache.lo, cache.hi)) return;
        t.object = object;
        t.index = index;
        if (t.prepare()) cache.tris.push_back(t);
    }
};

// The faces of a static box's core (the box less its margin) in world space, and the box.
void gatherBox(GroundCache& cache, const btCollisionObject* o, const btBoxShape& box) {
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    const float grow = box.getMargin();
    const btTransform& toWorld = o->getWorldTransform();
    btVector3 corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = toWorld * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z());
    const btVector3 g(grow, grow, grow);
    GroundCache::Box b{toWorld.inverse(), h, grow, corner[0], corner[0], o};
    for (const btVector3& c : corner) {
        b.lo.setMin(c);
        b.hi.setMax(c);
    }
    b.lo -= g;
    b.hi += g;
    if (!overlaps(b.lo, b.hi, cache.lo, cache.hi)) return;
    const int index = static_cast<int>(cache.boxes.size());
    cache.boxes.push_back(b);
    // Each face by its four corners in order round it: -x, +x, -y, +y, -z, +z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : kFaces)
        for (int half = 0; half < 2; ++half) {
            GroundCache::Tri t;
            t.v[0] = corner[f[0]];
            t.v[1] = corner[f[half ? 2 : 1]];
            t.v[2] = corner[f[half ? 3 : 2]];
            t.lo = t.v[0];
            t.hi = t.v[0];
            for (int i = 1; i < 3; ++i) {
                t.lo.setMin(t.v[i]);
                t.hi.setMax(t.v[i]);
            }
            t.lo -= g;
            t.hi += g;
            if (!overlaps(t.lo, t.hi, cache.lo, cache.hi)) continue;
            t.object = o;
            t.index = -1;  // as Bullet names a box it met
            t.grow = grow;
            t.box = index;
            if (t.prepare()) cache.tris.push_back(t);
        }
}

}  // namespace

namespace physics_detail {

bool GroundCache::Tri::prepare() {
    n = (v[1] - v[0]).cross(v[2] - v[0]);
    const float len = n.length();
    if (!(len > 1e-12f)) return false;
    n /= len;
    offset = n.dot(v[0]);
    for (int i = 0; i < 3; ++i) in[i] = n.cross(v[(i + 1) % 3] - v[i]);
    return true;
}

bool sweepSphereTriangle(const btVector3& p, const btVector3& d, float r, const GroundCache::Tri& tri, float& t, btVector3& point,
                         btVector3& normal, float before) {
    const btVector3* v = tri.v;
    btVector3 n = tri.n;
    float dist = n.dot(p) - tri.offset;
    float dn = n.dot(d);
    if (dist < 0) {  // the other face
        n = -n;
        dist = -dist;
        dn = -dn;
    }
    if (dist >= r && (dn >= 0 || dist + dn > r)) return false;  // never reaches the plane, nor the triangle in it
    if (dist < r) {
        // Already within reach of the plane: touching the triangle now, or only later at an edge.
        const btVector3 q = closestOnTriangle(p, v[0], v[1], v[2]);
        const btVector3 off = p - q;
        const float d2 = off.length2();
        if (d2 < r * r) {
            const btVector3 out = d2 > 1e-12f ? off / std::sqrt(d2) : n;
            if (d.dot(out) >= 0) return false;  // moving off it
            t = 0;
            point = q;
            normal = out;
            return true;
        }
    } else {
        // Nothing of the triangle is met before its plane is.
        const float s = (dist - r) / -dn;
        if (s >= before) return false;
        const btVector3 c = p + d * s - n * r;
        // Inside the triangle: the face is met first.
        if (tri.in[0].dot(c - v[0]) >= 0 && tri.in[1].dot(c - v[1]) >= 0 && tri.in[2].dot(c - v[2]) >= 0) {
            t = s;
            point = c;
            normal = n;
            return true;
        }
    }
    // Else the first touch is on an edge or a corner.
    bool found = false;
    float best = 2;
    btVector3 at;
    for (int i = 0; i < 3; ++i) {
        float s;
        btVector3 q;
        if (sweepSphereEdge(p, d, r, v[i], v[(i + 1) % 3], s, q) && s < best) {
            best = s;
            at = q;
            found = true;
        }
        if (sweepSpherePoint(p, d, r, v[i], s) && s < best) {
            best = s;
            at = v[i];
            found = true;
        }
    }
    if (!found) return false;
    t = best;
    point = at;
    normal = (p + d * best - at).normalized();
    return true;
}

}  // namespace physics_detail

void PhysicsWorld::Impl::gatherGround(GroundCache& cache, const btVector3& lo, const btVector3& hi, const BodyRec* self) {
    cache.tris.clear();
    cache.boxes.clear();
    cache.convex.clear();
    cache.lo = lo;
    cache.hi = hi;
    cache.generation = staticGeneration;
    cache.valid = true;
    struct Collect final : btBroadphaseAabbCallback {
        Impl& impl;
        GroundCache& cache;
        const BodyRec* self;
        Collect(Impl& i, GroundCache& c, const BodyRec* s) : impl(i), cache(c), self(s) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Unit* u = impl.unitOf(o);
            // Bodies move between sub-steps: they are looked up afresh in each query.
            if (!u || u->trigger || u->body || u->colliders.empty()) return true;
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->isConcave()) {
                btVector3 llo, lhi;
                btTransformAabb(cache.lo, cache.hi, 0, o->getWorldTransform().inverse(), llo, lhi);
                TriangleGatherer g(cache, o);
                static_cast<const btConcaveShape*>(shape)->processAllTriangles(&g, llo, lhi);
            } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                gatherBox(cache, o, *static_cast<const btBoxShape*>(shape));
            } else {
                cache.convex.push_back(o);
            }
            return true;
        }
    } collect(*this, cache, self);
    broadphase->aabbTest(lo, hi, collect);
}

// Marks the kept boxes the sphere already touches at the start of its sweep (they go to Bullet's
// cast, which pushes a wheel out of a box the way the rest of the world expects); true if any.
static bool markTouchingBoxes(GroundCache& cache, const GroundQuery& q, const btVector3& lo, const btVector3& hi) {
    cache.touching.assign(cache.boxes.size(), 0);
    bool any = false;
    for (size_t i = 0; i < cache.boxes.size(); ++i) {
        const GroundCache::Box& b = cache.boxes[i];
        if (!overlaps(b.lo, b.hi, lo, hi)) continue;
        const btVector3 p = b.toLocal * q.from;
        const btVector3 c(std::clamp(p.x(), -b.half.x(), b.half.x()), std::clamp(p.y(), -b.half.y(), b.half.y()),
                          std::clamp(p.z(), -b.half.z(), b.half.z()));
        const float touchReach = q.radius + b.grow;
        if ((p - c).length2() <= touchReach * touchReach) {
            cache.touching[i] = 1;
            any = true;
        }
    }
    return any;
}

GroundHit PhysicsWorld::Impl::queryGround(GroundCache& cache, const GroundQuery& q) {
    const btVector3 d = q.to - q.from;
    const btVector3 reach(q.radius, q.radius, q.radius);
    btVector3 lo = q.from, hi = q.from;
    lo.setMin(q.to);
    hi.setMax(q.to);
    lo -= reach;
    hi += reach;
    if (!cache.valid || cache.generation != staticGeneration || !contains(cache.lo, cache.hi, lo, hi)) {
        const btVector3 margin(kGroundMargin, kGroundMargin, kGroundMargin);
        btVector3 glo = lo - margin, ghi = hi + margin;
        const btVector3 step = q.from - cache.lastFrom;
        if (cache.haveLast && step.length2() < kMaxLeadStep * kMaxLeadStep) {
            const btVector3 lead = step * kLeadSteps;
            for (int i = 0; i < 3; ++i) (lead[i] > 0 ? ghi[i] : glo[i]) += lead[i];
        }
        gatherGround(cache, glo, ghi, q.self);
    }
    cache.lastFrom = q.from;
    cache.haveLast = true;

    GroundHit best;
    float sunk = 0;  // for a sphere starting inside the ground: how deep in the face it takes
    auto take = [&](float t, float depth, const btVector3& point, const btVector3& normal, const btCollisionObject* o, int index) {
        // Of the faces a sunk wheel starts in, the one it is deepest in pushes it out, whatever
        // order the triangles were gathered in.
        if (t > best.fraction || (t == best.fraction && (t > 0 || depth <= sunk))) return;
        sunk = depth;
        best.hit = true;
        best.fraction = t;
        best.point = point;
        best.normal = normal;
        best.object = o;
        best.child = index;
    };
    const bool anyTouching = markTouchingBoxes(cache, q, lo, hi);
    for (const GroundCache::Tri& tri : cache.tris) {
        if (!overlaps(tri.lo, tri.hi, lo, hi)) continue;
        if (tri.box >= 0 && cache.touching[static_cast<size_t>(tri.box)]) continue;
        float t;
        btVector3 point, normal;
        const float r = q.radius + tri.grow;
        // A touch later than the nearest so far, or as late, would not be taken.
        if (!sweepSphereTriangle(q.from, d, r, tri, t, point, normal, best.fraction)) continue;
        if (normal.dot(q.up) < kMinGroundUp) continue;
        const float depth = t == 0 ? r - (q.from - point).length() : 0;
        take(t, depth, point + normal * tri.grow, normal, tri.object, tri.index);
    }
    // Other convex shapes and other bodies go through Bullet's cast, told the nearest hit so far
    // so only a nearer one reports.
    // Most sub-steps have none near, and skip building the cast.
    std::optional<SweepCallback> cb;
    std::optional<btSphereShape> sphere;
    std::optional<btTransform> from, to;
    auto cast = [&](const btCollisionObject* o) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || !overlaps(p->m_aabbMin, p->m_aabbMax, lo, hi)) return;
        if (!cb) {
            cb.emplace(q.from, q.to, *this, q.self, q.up);
            cb->m_closestHitFraction = best.fraction;
            sphere.emplace(q.radius);
            from.emplace(btQuaternion::getIdentity(), q.from);
            to.emplace(btQuaternion::getIdentity(), q.to);
        }
        btCollisionWorld::objectQuerySingle(&*sphere, *from, *to, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), *cb, 0);
    };
    for (const btCollisionObject* o : cache.convex) cast(o);
    if (anyTouching)
        for (size_t i = 0; i < cache.boxes.size(); ++i)
            if (cache.touching[i]) cast(cache.boxes[i].object);
    for (const auto& b : bodies) {
        if (b.get() == q.self || !b->rb) continue;
        const Unit* u = unitOf(b->rb.get());
        if (u && !u->colliders.empty()) cast(b->rb.get());
    }
    if (cb && cb->m_hitCollisionObject) return fromCallback(*cb);
    return best;
}

GroundHit PhysicsWorld::Impl::sweepGroundReference(const GroundQuery& q) {
    SweepCallback cb(q.from, q.to, *this, q.self, q.up);
    btSphereShape sphere(q.radius);
    dyn->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), q.from), btTransform(btQuaternion::getIdentity(), q.to), cb);
    return fromCallback(cb);
}

WheelGroundProbe PhysicsWorld::probeWheelGround(const Vec3& mount, const Vec3& up, float radius, float travel, bool reference) {
    m_impl->sync();
    const float r = std::max(radius, 0.01f);
    travel = std::max(travel, 0.0f);
    GroundQuery q;
    q.up = toBt(glm::normalize(up));
    q.from = toBt(mount) + q.up * r;
    q.to = toBt(mount) - q.up * travel;
    q.radius = r;
    const GroundHit g = reference ? m_impl->sweepGroundReference(q) : m_impl->queryGround(m_impl->probeCache, q);
    WheelGroundProbe p;
    if (!g.hit) {
        p.extension = travel;
        return p;
    }
    p.hit = true;
    p.point = fromBt(g.point);
    p.normal = fromBt(g.normal);
    p.extension = g.fraction * (travel + r) - r;
    const Unit* u = m_impl->unitOf(g.object);
    p.collider = u ? u->collider(g.child) : nullptr;
    return p;
}

}  // namespace engine
