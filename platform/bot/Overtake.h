#pragma once
// Overtaking a slow or standing vehicle where the road allows: on a two-way road (a lane with one the
// other way beside it), with no junction and no place the vehicle must keep off before the pass is done,
// and the other lane clear for the whole pass and far enough ahead for what may come the other way. The
// pass is the route itself moved onto the other lane: out over 15 units, past the vehicle with room to
// spare behind it, and back.

#include <vector>

#include "platform/bot/BotPlayer.h"
#include "platform/bot/ObstacleWatch.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

struct OvertakeRequest {
    const Route* route = nullptr; ///< the route the vehicle drives
    float progress = 0;           ///< its place on it
    VehicleState vehicle;
    VehicleSize size;
    const std::vector<BotObstacle>* obstacles = nullptr;
    int leader = -1;               ///< the obstacle to pass (in `obstacles`)
    float leaderGap = 0;           ///< from the vehicle's front to it along the route
    std::vector<PlanePoint> avoid; ///< places not to drive over
    float avoidRadius = 6.5f;
    float passSpeed = 13; ///< units/s while passing
};

/// The route that passes the leader on the lane the other way, from the vehicle's place on, and in
/// `passEnd` how far along it the vehicle is back on its own lane; false (and `out` untouched) where
/// the road does not allow it now.
bool PlanOvertake(const RoadGraph& graph, const OvertakeRequest& request, Route& out, float& passEnd);

} // namespace tk
