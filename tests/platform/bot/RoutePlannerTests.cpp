// Routes on the road graph: by road with slow turns onto the goal, around a place not to be entered,
// round a block rather than turning on the spot, and straight there without a graph.

#include <cmath>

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
