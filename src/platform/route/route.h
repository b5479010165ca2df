#pragma once
// A closed route through ordered waypoints, sampled by distance along it: straight segments or a
// uniform Catmull-Rom spline through the same points.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {

struct RoutePoint {
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // unit
};

struct Waypoint {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

class Route : public Component {
public:
    static void describe(TypeBuilder<Route>& b);

    std::vector<ObjRef> waypointObjects;  // scene field "waypoints"
    std::vector<Vec3> points;             // scene field "points": used when no waypoint objects are given
    bool smoothRoute = true;

    // The point at a distance along the route; the distance wraps into [0, length()).
    RoutePoint getRoutePoint(float distance) const;
    Vec3 getRoutePosition(float distance) const;
    std::vector<Waypoint> waypoints() const;
    int waypointCount() const;
    // Sum of the straight distances between consecutive waypoints, closing segment included.
    float length() const;

    // Re-reads the waypoints (after moving them from code).
    void refresh() const;

private:
    void ensureCache() const;
    mutable std::vector<Vec3> m_pos;
    mutable std::vector<float> m_cum;  // distance at each waypoint; last entry is the whole length
    mutable bool m_cached = false;
};

}  // namespace engine
