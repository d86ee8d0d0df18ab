#pragma once
// Plans a route on the road graph: from the vehicle's place and heading onto the nearest lane that runs
// its way, along the cheapest chain of lanes (turns and U-turns cost extra, lanes past a place the
// bot must not touch cost a lot), through each junction on a curve, and off the network at the lane
// point nearest the goal, onto the goal itself. Each point's speed is its road's limit (or the
// cruising speed), no more than a bend of its radius allows. Without a graph the route is the
// straight line.

#include <vector>

#include "platform/bot/Route.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

struct PlanRequest {
    PlanePoint from;               ///< the vehicle's position
    PlanePoint heading{0, 1};      ///< the vehicle's forward direction (unit)
    PlanePoint goal;               ///< where to end
    std::vector<PlanePoint> avoid; ///< places to keep away from (places not to enter)
    float avoidRadius = 6.5f;      ///< a lane this close to an avoided place passes over it, units
    float cruiseSpeed = 13;        ///< on a straight lane of a road without a limit, units/s
    float topSpeed = 24;           ///< on a lane whose road's limit is higher
    float junctionSpeed = 9;       ///< straight through a junction
    float turnSpeed = 4.5f;        ///< turning at a junction
    float endSpeed = 0;            ///< at the goal
};

/// Plans the route for `request` on `graph` (which may be empty); false when no lane leads there.
bool PlanRoute(const RoadGraph& graph, const PlanRequest& request, Route& out);

} // namespace tk
