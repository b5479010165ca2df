/*
 * Turns an ordered list of waypoints into a closed loop that can be sampled by distance. Positions
 * and running lengths are cached on the first query, and getRoutePosition finds the segment by
 * binary search in those lengths. getRoutePoint samples twice to get a direction. Moving a
 * waypoint or editing points has no effect on the cached queries until refresh is called, while
 * waypoints() reads the live data each time.
 */
#include "platform/route/route.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace engine {

namespace {

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 + (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

void Route::refresh() const { m_cached = false; }

void Route::ensureCache() const {
    if (m_cached) return;
    m_cached = true;
    m_pos.clear();
    if (!waypointObjects.empty()) {
        // A waypoint destroyed since the scene loaded simply drops out of the loop.
        for (const ObjRef& r : waypointObjects)
            if (SceneObject* o = r.get()) m_pos.push_back(o->position());
    } else {
        // Used only when no waypoint objects were listed; a list whose objects are all gone gives
        // an empty route instead.
        m_pos = points;
    }
    // One entry more than there are waypoints: a square of side 10 gives 0, 10, 20, 30, 40, the
    // last step closing the loop.
    m_cum.assign(m_pos.size() + 1, 0.0f);
    for (size_t i = 0; i < m_pos.size(); ++i) m_cum[i + 1] = m_cum[i] + glm::length(m_pos[(i + 1) % m_pos.size()] - m_pos[i]);
}

float Route::length() const {
    ensureCache();
    return m_cum.empty() ? 0.0f : m_cum.back();
}

int Route::waypointCount() const {
    ensureCache();
    return static_cast<int>(m_pos.size());
}

std::vector<Waypoint> Route::waypoints() const {
    std::vector<Waypoint> out;
    if (!waypointObjects.empty()) {
        for (const ObjRef& r : waypointObjects)
            if (SceneObject* o = r.get()) out.push_back({o->position(), o->rotation()});
        return out;
    }
    // Bare points face along the route.
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 d = points[(i + 1) % points.size()] - points[i];
        out.push_back({points[i], glm::length(d) > 1e-6f ? lookRotation(d) : Quat(1, 0, 0, 0)});
    }
    return out;
}

// On that square, distance 45 wraps to 5, halfway along segment 0, and -5 wraps to 35, halfway
// along segment 3. An empty route gives the origin.
Vec3 Route::getRoutePosition(float distance) const {
    ensureCache();
    const int n = static_cast<int>(m_pos.size());
    if (n == 0) return Vec3(0);
    const float len = m_cum.back();
    if (n == 1 || !(len > 0) || !std::isfinite(distance)) return m_pos[0];
    // Within the lap fmod changes nothing; it is the dearest part of a sample.
    float d = distance >= 0 && distance < len ? distance : std::fmod(distance, len);
    if (d < 0) d += len;
    if (d >= len) d = 0;  // fmod rounding at the very end of a lap
    // Segment k runs from waypoint k to waypoint k + 1 (the last one closes the loop).
    const int k = std::clamp(static_cast<int>(std::upper_bound(m_cum.begin(), m_cum.end(), d) - m_cum.begin()) - 1, 0, n - 1);
    const float seg = m_cum[k + 1] - m_cum[k];
    const float t = seg > 0 ? (d - m_cum[k]) / seg : 0.0f;
    const Vec3& p1 = m_pos[k];
    const Vec3& p2 = m_pos[(k + 1) % n];
    if (!smoothRoute) return p1 + (p2 - p1) * t;
    const Vec3& p0 = m_pos[(k - 1 + n) % n];
    const Vec3& p3 = m_pos[(k + 2) % n];
    return catmullRom(p0, p1, p2, p3, t);
}

RoutePoint Route::getRoutePoint(float distance) const {
    RoutePoint p;
    p.position = getRoutePosition(distance);
    // The second sample wraps too, so the direction stays valid across the lap's end.
    const Vec3 ahead = getRoutePosition(distance + 0.1f);
    const Vec3 d = ahead - p.position;
    const float l = glm::length(d);
    p.direction = l > 1e-9f ? d / l : Vec3(0, 0, 1);
    return p;
}

void Route::describe(TypeBuilder<Route>& b) {
    b.field("waypoints", &Route::waypointObjects).field("points", &Route::points).field("smoothRoute", &Route::smoothRoute);
}

}  // namespace engine
