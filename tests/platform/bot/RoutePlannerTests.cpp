// Routes on the road graph: by road with slow turns onto the goal, around a place not to be entered,
// round a block rather than turning on the spot, round a one-way ring to a goal behind, bends at their
// radius and a fast road at its limit, and straight there without a graph.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/bot/RoutePlanner.h"
#include "platform/roads/RoadGraphFile.h"
#include "support/TownRoads.h"

namespace tk {
namespace {

float Dist(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(RoutePlanner, GoesByRoadTurnsSlowlyAndEndsOnTheGoal) {
    RoadGraph g = test::TownRoads();
    PlanRequest req;
    req.from = {0, -80};
    req.heading = {0, 1};
    req.goal = {-30, 60}; // on the road z = 60, west of the avenue
    Route route;
    ASSERT_TRUE(PlanRoute(g, req, route));
    EXPECT_EQ(route.lanes, 4) << "up the avenue's three pieces past two crossings, then left";
    EXPECT_NEAR(route.length(), 20 + 120 + 30 + 6, 8);
    EXPECT_LT(Dist(route.points.back(), req.goal), 0.01f);
    float slowest = INFINITY;
    for (float s : route.speed)
        slowest = std::min(slowest, s);
    EXPECT_FLOAT_EQ(slowest, 0) << "stops at the end";
    bool turned = false;
    for (size_t i = 0; i + 1 < route.points.size(); ++i)
        turned |= route.points[i].y > 50 && route.speed[i] <= req.turnSpeed;
    EXPECT_TRUE(turned) << "the turn at the crossing is taken at the turning speed";
}

TEST(RoutePlanner, KeepsOffAStationItMustNotEnterWhenThereIsAnotherWay) {
    RoadGraph g = test::TownRoads();
    PlanRequest req;
    req.from = {0, -80};
    req.heading = {0, 1};
    req.goal = {0, 30};
    Route direct;
    ASSERT_TRUE(PlanRoute(g, req, direct));
    EXPECT_EQ(direct.lanes, 3) << "straight up the avenue";
    req.avoid = {{0, -30}}; // a station on the avenue
    Route around;
    ASSERT_TRUE(PlanRoute(g, req, around));
    EXPECT_GT(around.length(), direct.length() + 50);
    for (size_t i = 0; i < around.points.size(); ++i)
        EXPECT_GT(Dist(around.points[i], {0, -30}), req.avoidRadius) << i;
}

TEST(RoutePlanner, GoesRoundABlockRatherThanTurningOnTheSpot) {
    RoadGraph g = test::TownRoads();
    PlanRequest req;
    req.from = {-3, -30}; // heading south on the avenue
    req.heading = {0, -1};
    req.goal = {3, -20}; // just behind it, on the other side of the road
    Route route;
    ASSERT_TRUE(PlanRoute(g, req, route));
    EXPECT_GT(route.length(), 200) << "round a block of 60";
    EXPECT_GE(route.lanes, 5);
}

// A one-way ring of radius 40 (anticlockwise, one lane from the junction at its east back to it) and a
// two-way road from the east (a limit of 20 on it) that meets it there.
RoadGraph RingAndRoad() {
    std::string ring;
    for (int i = 0; i <= 48; ++i) {
        double a = 3.14159265358979 * 2 * i / 48;
        ring += (i ? ", [" : "[") + std::to_string(40 * std::cos(a)) + ", " +
                std::to_string(40 * std::sin(a)) + "]";
    }
    std::string text =
        R"({"version": 1, "nodes": [{"id": 0, "x": 40, "z": 0, "junction": true}, {"id": 1, "x": 140, "z": 0}],
 "lanes": [{"from": 0, "to": 0, "points": [)" +
        ring + R"(], "width": 8},
           {"from": 1, "to": 0, "points": [[140, 2], [46, 2]], "width": 6, "speed": 20},
           {"from": 0, "to": 1, "points": [[46, -2], [140, -2]], "width": 6, "speed": 20}]})";
    RoadGraph g;
    std::string error;
    EXPECT_TRUE(ParseRoadGraph(text, "ring.json", g, error)) << error;
    return g;
}

TEST(RoutePlanner, AGoalBehindOnAOneWayRingIsReachedRoundIt) {
    RoadGraph g = RingAndRoad();
    PlanRequest req;
    req.from = {0, 40}; // at the ring's north, heading west (anticlockwise)
    req.heading = {-1, 0};
    req.goal = {28.28f, 28.28f}; // north-east of the middle: a quarter of the ring behind the truck
    Route route;
    ASSERT_TRUE(PlanRoute(g, req, route));
    EXPECT_GT(route.length(), 2 * 3.14159f * 40 * 0.7f) << "three quarters of the ring on, not back";
    for (size_t i = 1; i < route.points.size(); ++i) {
        PlanePoint d = route.points[i] - route.points[i - 1];
        PlanePoint p = route.points[i - 1];
        if (std::hypot(p.x, p.y) > 35 && std::hypot(d.x, d.y) > 0.1f) {
            EXPECT_GT(p.x * d.y - p.y * d.x, 0) << "anticlockwise at point " << i;
        }
    }
}

TEST(RoutePlanner, BendsAreTakenAtTheirRadiusAndAFastRoadAtItsLimit) {
    RoadGraph g = RingAndRoad();
    PlanRequest req;
    req.from = {140, -2};
    req.heading = {-1, 0};
    req.goal = {-40, 0}; // the ring's west, by the road and half the ring
    Route route;
    ASSERT_TRUE(PlanRoute(g, req, route));
    float fastest = 0, onRing = 0;
    for (size_t i = 0; i < route.points.size(); ++i) {
        if (route.points[i].x > 60) fastest = std::max(fastest, route.speed[i]);
        if (std::fabs(std::hypot(route.points[i].x, route.points[i].y) - 40) < 0.5f && route.points[i].y > 10)
            onRing = std::max(onRing, route.speed[i]);
    }
    EXPECT_FLOAT_EQ(fastest, 20) << "the road's limit, above the town's cruising speed";
    EXPECT_GT(onRing, req.turnSpeed);
    EXPECT_LT(onRing, std::sqrt(3.0f * 40)) << "round a ring of 40 slower than on the straight";
}

TEST(RoutePlanner, WithoutAGraphDrivesStraightThere) {
    PlanRequest req;
    req.from = {0, 0};
    req.goal = {3, 4};
    Route route;
    ASSERT_TRUE(PlanRoute(RoadGraph{}, req, route));
    EXPECT_EQ(route.lanes, 0);
    EXPECT_FLOAT_EQ(route.length(), 5);
}

} // namespace
} // namespace tk
