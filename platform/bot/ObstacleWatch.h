#pragma once
// What moves on the road around the vehicle the bot drives (BotObstacle: other vehicles): the nearest
// one its route meets ahead, where it is now or where it heads in the next two seconds, and the speed
// that keeps a safe gap behind it; and whether one stands in the way of backing up. Each obstacle is a
// row of discs along its length, each vehicle a corridor as wide as itself plus a margin.

#include <vector>

#include "platform/bot/BotPlayer.h"
#include "platform/bot/PathFollower.h"

namespace tk {

/// The vehicle's own size, from its origin: how far its front and its rear reach, and half its width.
struct VehicleSize {
    float front = 4, rear = 14, halfWidth = 1.3f;
};

struct ObstacleAhead {
    float gap = INFINITY; ///< from the vehicle's front to the obstacle along the route, units
    float speed = 0;      ///< the obstacle's speed along the route there, units/s
    int index = -1;       ///< in the obstacles handed in; -1 when nothing is ahead
};

/// The nearest obstacle the route meets within `reach` beyond `progress` (the vehicle's own place on it).
[[nodiscard]] ObstacleAhead FindObstacleAhead(const Route& route, float progress, const VehicleState& vehicle,
                                              const VehicleSize& size,
                                              const std::vector<BotObstacle>& obstacles, float reach);
/// The way the vehicle goes by itself for `length` units, turning at `turning` (radians per second,
/// positive to the right) as it does now: what it meets there it meets whatever the route says.
[[nodiscard]] Route SweepAhead(const VehicleState& vehicle, float turning, float length);
/// The speed that keeps the vehicle, at `speed`, a safe gap behind `ahead`: infinite with nothing ahead,
/// 0 when it must stand.
[[nodiscard]] float SpeedBehind(const ObstacleAhead& ahead, float speed);
/// True when an obstacle is within `distance` behind the vehicle's rear, where backing up would meet it.
[[nodiscard]] bool ObstacleBehind(const VehicleState& vehicle, const VehicleSize& size,
                                  const std::vector<BotObstacle>& obstacles, float distance);

} // namespace tk
