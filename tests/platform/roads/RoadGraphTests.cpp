/*
 * Parses road graphs from JSON text and checks the nodes, the lanes and the lane geometry that
 * come out. Good input shows the values read and the defaults for keys left out; a table of bad
 * input pairs each text with the exact message it must give. The last test takes the town's own
 * graph and checks its counts and the side its lanes run on.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/roads/RoadGraphFile.h"
#include "platform/scene_io/Json.h"
#include "support/TownRoads.h"

namespace tk {
namespace {

// A PlanePoint's y holds the file's z, so this is distance over the ground.
float Dist(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Two nodes joined both ways by a straight road of 10.
const char* const kTwoWay = R"({"version": 1,
 "nodes": [{"id": 0, "x": 0, "z": 0, "junction": false}, {"id": 1, "x": 10, "z": 0}],
 "lanes": [{"from": 0, "to": 1, "points": [[0, -1], [4, -1], [10, -1]], "width": 3},
           {"from": 1, "to": 0, "points": [[10, 1], [0, 1]], "width": 3}]})";

// Lane 0 has a point at x = 4, so its length of 10 is a sum of pieces, 4 + 6, and PointAt(7) has
// to go 3 into the second piece. The outgoing lists hold lane indices, looked up by node.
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
    // Lane 1 runs from (10, 1) to (0, 1). The nearest point to (3, 4) is (3, 1), which is 7 along
    // from the lane's start, and d receives the 3 between them.
    EXPECT_FLOAT_EQ(g.lanes[1].Project({3, 4}, d), 7);
    EXPECT_FLOAT_EQ(d, 3);
}

// Node 2 and the second lane leave the optional keys out to pin the defaults: a junction gets
// crossing and right, a lane gets no yield and speed 0.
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

// A failed parse must leave the graph empty, even when the fault comes after nodes that were read
// without trouble.
TEST_P(BadRoadGraphs, NameTheFileThePathAndWhatIsWrong) {
    RoadGraph g;
    std::string error;
    EXPECT_FALSE(ParseRoadGraph(GetParam().text, "town.roads.json", g, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_TRUE(g.empty()) << "nothing half read";
}

// Some rows hold two faults, such as a bad node id and an empty lane list. The message expected is
// the one for the earlier check: version, then nodes, then lanes. In the syntax error 2:13 is line
// and column, as the stray brace is the 13th character of the second line. The range 0..0 comes
// from the graph having a single node.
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

// The lane count is 6 roads * 4 pieces * 2 lanes = 48. Only nodes marked as junctions are added
// up, each true counting as 1.
TEST(RoadGraph, TheTownsGraphJoinsItsNineCrossingsByLanesOnTheRight) {
    RoadGraph g = test::TownRoads();
    int junctions = 0;
    for (const RoadNode& n : g.nodes)
        junctions += n.junction;
    EXPECT_EQ(junctions, 9);
    EXPECT_EQ(g.lanes.size(), 48u) << "three roads each way, four pieces each, two lanes a piece";
    // By Pythagoras 6 back and 3 aside is about 6.71 from the node, hence the limit of 6.8.
    for (const RoadLane& l : g.lanes) {
        // A lane ends half a road (6) short of a crossing, a quarter road (3) to the right.
        EXPECT_NEAR(Dist(l.points.front(), g.nodes[static_cast<size_t>(l.from)].position), 0, 6.8f);
        EXPECT_NEAR(Dist(l.points.back(), g.nodes[static_cast<size_t>(l.to)].position), 0, 6.8f);
        PlanePoint d = l.DirectionAt(0);
        // The direction turned a quarter to the right: heading (0, 1) gives (1, 0). It must have
        // length 1 for the product below to be a distance.
        PlanePoint right{d.y, -d.x};
        PlanePoint centre = g.nodes[static_cast<size_t>(l.from)].position;
        PlanePoint off = l.points.front() - centre;
        // The dot product keeps only the sideways part of the offset. For a lane heading (0, 1)
        // that starts at (3, 6) from the centre it gives 3; a lane on the left would give -3.
        EXPECT_NEAR(off.x * right.x + off.y * right.y, 3, 1e-3f) << "driving on the right";
    }
}

} // namespace
} // namespace tk
