#include <cmath>

#include <gtest/gtest.h>

#include "platform/bot/RoutePlanner.h"
#include "platform/roads/RoadGraphFile.h"
#include "platform/scene_io/Json.h"

namespace tk {
namespace {

#ifndef TANKER_SOURCE_DIR
#define TANKER_SOURCE_DIR "."
#endif

float Dist(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Two nodes joined both ways by a straight road of 10.
const char* const kTwoWay = R"({"version": 1,
 "nodes": [{"id": 0, "x": 0, "z": 0, "junction": false}, {"id": 1, "x": 10, "z": 0}],
 "lanes": [{"from": 0, "to": 1, "points": [[0, -1], [4, -1], [10, -1]], "width": 3},
           {"from": 1, "to": 0, "points": [[10, 1], [0, 1]], "width": 3}]})";

TEST(RoadGraph, ReadsNodesAndLanesWithTheirLengths) {
    RoadGraph g;
    std::string error;
    ASSERT_TRUE(ParseRoadGraph(kTwoWay, "g.json", g, error)) << error;
    ASSERT_EQ(g.nodes.size(), 2u);
    ASSERT_EQ(g.lanes.size(), 2u);
    EXPECT_FALSE(g.nodes[1].junction) << "junction defaults to false";
    EXPECT_FLOAT_EQ(g.lanes[0].length(), 10);
    EXPECT_EQ(g.outgoing[0], std::vector<int>{0});
    EXPECT_EQ(g.outgoing[1], std::vector<int>{1});
    PlanePoint mid = g.lanes[0].PointAt(7);
    EXPECT_FLOAT_EQ(mid.x, 7);
    EXPECT_FLOAT_EQ(mid.y, -1);
    float d = 0;
    EXPECT_FLOAT_EQ(g.lanes[1].Project({3, 4}, d), 7);
    EXPECT_FLOAT_EQ(d, 3);
}

TEST(RoadGraph, ReadsWhoGivesWayAtAJunctionAndTheRoadsOfItsLanes) {
    const char* text = R"({"version": 1,
 "nodes": [{"id": 0, "x": 0, "z": 0, "junction": true, "kind": "roundabout", "rule": "priority"},
           {"id": 1, "x": 30, "z": 0, "kind": "end", "rule": "none"}, {"id": 2, "x": 0, "z": 9, "junction": true}],
 "lanes": [{"from": 1, "to": 0, "points": [[30, -2], [0, -2]], "width": 6, "road": 3, "yield": true, "speed": 13.9},
           {"from": 0, "to": 1, "points": [[0, 2], [30, 2]], "width": 6, "road": 3}]})";
    RoadGraph g;
    std::string error;
    ASSERT_TRUE(ParseRoadGraph(text, "g.json", g, error)) << error;
    EXPECT_EQ(g.nodes[0].kind, NodeKind::Roundabout);
    EXPECT_EQ(g.nodes[0].rule, RightOfWay::Priority);
    EXPECT_EQ(g.nodes[1].kind, NodeKind::End);
    EXPECT_EQ(g.nodes[2].kind, NodeKind::Crossing) << "a junction without a kind: a crossing of equals";
    EXPECT_EQ(g.nodes[2].rule, RightOfWay::Right);
    EXPECT_TRUE(g.lanes[0].yield);
    EXPECT_FALSE(g.lanes[1].yield);
    EXPECT_EQ(g.lanes[0].road, 3);
    EXPECT_FLOAT_EQ(g.lanes[0].speed, 13.9f);
    EXPECT_FLOAT_EQ(g.lanes[1].speed, 0) << "no limit given";
}

struct BadGraph {
    const char* text;
    const char* error;
};

class BadRoadGraphs : public testing::TestWithParam<BadGraph> {};

TEST_P(BadRoadGraphs, NameTheFileThePathAndWhatIsWrong) {
    RoadGraph g;
    std::string error;
    EXPECT_FALSE(ParseRoadGraph(GetParam().text, "town.roads.json", g, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(g.empty()) << "nothing half read";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadRoadGraphs,
    testing::Values(
        BadGraph{R"({"version": 2, "nodes": [], "lanes": []})",
                 "town.roads.json: version: expected version 1"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 1, "x": 0, "z": 0}], "lanes": []})",
                 "town.roads.json: nodes[0].id: expected the node's index, 0"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": "a", "z": 0}], "lanes": []})",
                 "town.roads.json: nodes[0].x: expected a number"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}], "lanes": []})",
                 "town.roads.json: lanes: expected a list of lanes"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
                     "lanes": [{"from": 0, "to": 3, "points": [[0, 0], [1, 0]], "width": 3}]})",
                 "town.roads.json: lanes[0].to: expected a node id 0..0"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
                     "lanes": [{"from": 0, "to": 0, "points": [[0, 0], [1]], "width": 3}]})",
                 "town.roads.json: lanes[0].points[1]: expected [x, z]"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
                     "lanes": [{"from": 0, "to": 0, "points": [[0, 0], [1, 0]], "width": 0}]})",
                 "town.roads.json: lanes[0].width: expected a positive width"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0, "kind": "square"}], "lanes": []})",
                 "town.roads.json: nodes[0].kind: expected end, tee, crossing, roundabout or join"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0, "rule": 1}], "lanes": []})",
                 "town.roads.json: nodes[0].rule: expected none, priority or right"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
                     "lanes": [{"from": 0, "to": 0, "points": [[0, 0], [1, 0]], "width": 3, "yield": 1}]})",
                 "town.roads.json: lanes[0].yield: expected true or false"},
        BadGraph{R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
                     "lanes": [{"from": 0, "to": 0, "points": [[0, 0], [1, 0]], "width": 3, "speed": -4}]})",
                 "town.roads.json: lanes[0].speed: expected a speed above 0, units/s"},
        BadGraph{"{\"version\": 1,\n  \"nodes\": [}",
                 "town.roads.json:2:13: syntax error while parsing value - unexpected '}'; "
                 "expected '[', '{', or a literal"}));

RoadGraph Town() {
    RoadGraph g;
    std::string error;
    EXPECT_TRUE(LoadRoadGraph(std::string(TANKER_SOURCE_DIR) + "/scenes/prefabs/town.roads.json", g, error))
        << error;
    return g;
}

TEST(RoadGraph, TheTownsGraphJoinsItsNineCrossingsByLanesOnTheRight) {
    RoadGraph g = Town();
    int junctions = 0;
    for (const RoadNode& n : g.nodes)
        junctions += n.junction;
    EXPECT_EQ(junctions, 9);
    EXPECT_EQ(g.lanes.size(), 48u) << "three roads each way, four pieces each, two lanes a piece";
    for (const RoadLane& l : g.lanes) {
        // A lane ends half a road (6) short of a crossing, a quarter road (3) to the right.
        EXPECT_NEAR(Dist(l.points.front(), g.nodes[static_cast<size_t>(l.from)].position), 0, 6.8f);
        EXPECT_NEAR(Dist(l.points.back(), g.nodes[static_cast<size_t>(l.to)].position), 0, 6.8f);
        PlanePoint d = l.DirectionAt(0);
        PlanePoint right{d.y, -d.x};
        PlanePoint centre = g.nodes[static_cast<size_t>(l.from)].position;
        PlanePoint off = l.points.front() - centre;
        EXPECT_NEAR(off.x * right.x + off.y * right.y, 3, 1e-3f) << "driving on the right";
    }
}

TEST(RoutePlanner, GoesByRoadTurnsSlowlyAndEndsOnTheGoal) {
    RoadGraph g = Town();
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
    RoadGraph g = Town();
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
    RoadGraph g = Town();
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
