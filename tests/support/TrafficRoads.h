#pragma once
// Road graphs for traffic tests, made in code as tools/road_graph.py would write them: a crossing of
// two two-way roads 12 wide (lanes 3 right of the centre line, stopping 6 short of the junction), and a
// check that two cars' boxes overlap.

#include <cmath>
#include <string>

#include "game/traffic/PlaneGeometry.h"
#include "game/traffic/TrafficSim.h"
#include "platform/roads/RoadGraph.h"

namespace tk::test {

/// The arms of the crossing, by where they come from.
enum class Arm { South, East, North, West };

/// The crossing at the origin; arms `armLength` long. With `rule` Priority, the arms marked in
/// `yields` (a bit per Arm) give way at the crossing.
struct Crossing {
    RoadGraph graph;
    int inbound[4] = {};  ///< the lane from each arm's end toward the crossing
    int outbound[4] = {}; ///< the lane from the crossing out along each arm

    explicit Crossing(RightOfWay rule = RightOfWay::Right, unsigned yields = 0, float armLength = 80) {
        graph.nodes.push_back({0, {0, 0}, true, NodeKind::Crossing, rule});
        const PlanePoint dirs[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}; // where each arm lies
        for (int a = 0; a < 4; ++a) {
            PlanePoint out = dirs[a];
            PlanePoint end = out * armLength;
            graph.nodes.push_back({a + 1, end, false, NodeKind::End, RightOfWay::None});
            PlanePoint in = out * -1.0f; // the direction of travel toward the crossing
            PlanePoint inShift = plane2::Right(in) * 3.0f, outShift = plane2::Right(out) * 3.0f;
            inbound[a] = AddLane(a + 1, 0, end + inShift, out * 6.0f + inShift, (yields >> a) & 1u);
            outbound[a] = AddLane(0, a + 1, out * 6.0f + outShift, end + outShift, false);
        }
    }

    int AddLane(int from, int to, PlanePoint a, PlanePoint b, bool yield) {
        RoadLane lane;
        lane.from = from;
        lane.to = to;
        lane.points = {a, b};
        lane.along = {0, plane2::Distance(a, b)};
        lane.width = 6;
        lane.road = static_cast<int>(graph.lanes.size()) / 2;
        lane.yield = yield;
        graph.outgoing.resize(graph.nodes.size());
        graph.outgoing[static_cast<size_t>(from)].push_back(static_cast<int>(graph.lanes.size()));
        graph.lanes.push_back(lane);
        return static_cast<int>(graph.lanes.size()) - 1;
    }

    [[nodiscard]] int In(Arm a) const { return inbound[static_cast<int>(a)]; }
    [[nodiscard]] int Out(Arm a) const { return outbound[static_cast<int>(a)]; }
};

/// True when the boxes of two cars (centre, heading, length x width) overlap.
inline bool Overlap(const SimCar& a, const SimCar& b) {
    using namespace plane2;
    const SimCar* cars[2] = {&a, &b};
    for (const SimCar* axisOf : cars)
        for (PlanePoint axis : {axisOf->forward, Right(axisOf->forward)}) {
            auto extent = [&](const SimCar& c) {
                return std::fabs(Dot(c.forward, axis)) * c.length / 2 +
                       std::fabs(Dot(Right(c.forward), axis)) * c.width / 2;
            };
            float apart = std::fabs(Dot(b.position - a.position, axis));
            if (apart > extent(a) + extent(b)) return false;
        }
    return true;
}

} // namespace tk::test
