// Sampling a closed route by distance: straight and smooth, wrapping, direction.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/route/route.h"

using namespace engine;

namespace {

// A 10 m square, clockwise seen from above: (0,0,0) -> (10,0,0) -> (10,0,10) -> (0,0,10).
const char* kSquare = R"({"name":"t","objects":[
    {"name":"W0","position":[0,0,0]}, {"name":"W1","position":[10,0,0]},
    {"name":"W2","position":[10,0,10]}, {"name":"W3","position":[0,0,10]},
    {"name":"Route","components":[{"type":"Route","waypoints":["W0","W1","W2","W3"],"smoothRoute":false}]}]})";

// The tolerance applies to each axis on its own, not to the distance between the points.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(RouteSampling, StraightPointsAndDirectionsWrapAroundTheLoop) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kSquare));
    Route* r = h.comp<Route>("Route");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->length(), 40.0f);
    EXPECT_EQ(r->waypointCount(), 4);
    struct Case {
        float d;
        Vec3 pos, dir;
    };
    // Distances outside 0 to 40 wrap both ways: 45 and 85 land on 5, and -5 on 35. At 39.95 the
    // direction already turns the corner at W0: it matches a look 0.1 m ahead, from (0, 0, 0.05)
    // to (0.05, 0, 0), which is the diagonal.
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},   {5, {5, 0, 0}, {1, 0, 0}},
        {15, {10, 0, 5}, {0, 0, 1}}, {35, {0, 0, 5}, {0, 0, -1}},
        {45, {5, 0, 0}, {1, 0, 0}},  {-5, {0, 0, 5}, {0, 0, -1}},
        {85, {5, 0, 0}, {1, 0, 0}},  {39.95f, {0, 0, 0.05f}, {0.7071f, 0, -0.7071f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const RoutePoint p = r->getRoutePoint(c.d);
        expectNear(p.position, c.pos);
        expectNear(p.direction, c.dir, 2e-3f);
        EXPECT_NEAR(glm::length(p.direction), 1.0f, 1e-4f);
    }
}

TEST(RouteSampling, SmoothRoutePassesThroughWaypointsAndBulgesBetweenThem) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kSquare));
    Route* r = h.comp<Route>("Route");
    // Switched on after loading, so sampling must follow the flag's current value.
    r->smoothRoute = true;
    expectNear(r->getRoutePosition(10), {10, 0, 0});
    expectNear(r->getRoutePosition(20), {10, 0, 10});
    // Mid-segment of a uniform Catmull-Rom: (-p0 + 9 p1 + 9 p2 - p3) / 16.
    expectNear(r->getRoutePosition(5), {5, 0, -1.25f});
    // Here p0 to p3 are W1, W2, W3, W0: x = (-10 + 90 + 0 - 0) / 16 = 5 and z = (0 + 90 + 90 - 0)
    // / 16 = 11.25. Distance is still measured along the straight sides, which is why 25 is the
    // middle of the third one.
    expectNear(r->getRoutePosition(25), {5, 0, 11.25f});
    // Length stays the straight one.
    EXPECT_FLOAT_EQ(r->length(), 40.0f);
    // The spline leaves W1 heading along the diagonal W0 -> W2.
    const RoutePoint p = r->getRoutePoint(10);
    // The tangent at W1 is half of W2 - W0, or (5, 0, 5), so x and z should be equal. The
    // tolerance leaves room for a direction taken over a short step.
    EXPECT_NEAR(p.direction.x, p.direction.z, 0.05f);
}

TEST(RouteSampling, PointsGivenDirectlyServeLikeWaypoints) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"Route","components":[
        {"type":"Route","points":[[0,0,0],[0,0,30],[40,0,30]],"smoothRoute":false}]}]})"));
    Route* r = h.comp<Route>("Route");
    // The closing side counts too: 30 + 40 + 50, the last being the diagonal from (40, 0, 30) back
    // to the start.
    EXPECT_FLOAT_EQ(r->length(), 120.0f);
    // 100 is 30 m into that 50 m side, so 0.6 of the way from (40, 0, 30) to the origin.
    expectNear(r->getRoutePosition(100), {16, 0, 12});
    const std::vector<Waypoint> w = r->waypoints();
    ASSERT_EQ(w.size(), 3u);
    expectNear(w[1].position, {0, 0, 30});
}

// Both routes have no length to wrap a distance by. Dividing by it would give NaN, which the near
// checks reject.
TEST(RouteSampling, EmptyAndSinglePointRoutesAnswerSafely) {
    Route* r = nullptr;
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"A","position":[1,2,3]},
        {"name":"Route","components":[{"type":"Route","waypoints":["A"]}]},
        {"name":"Empty","components":[{"type":"Route"}]}]})"));
    r = h.comp<Route>("Route");
    EXPECT_EQ(r->length(), 0.0f);
    expectNear(r->getRoutePoint(7).position, {1, 2, 3});
    // One point gives no heading, yet callers still get a unit vector; which way it points is left
    // open.
    EXPECT_NEAR(glm::length(r->getRoutePoint(7).direction), 1.0f, 1e-5f);
    EXPECT_EQ(h.comp<Route>("Empty")->waypointCount(), 0);
    // Without any waypoint the answer is the origin.
    expectNear(h.comp<Route>("Empty")->getRoutePoint(3).position, {0, 0, 0});
}
