#pragma once
// The steering assist: at low speed, while the player holds the wheel near the middle, it steers the
// truck gently back onto the centre line of the lane it drives along (the level's road graph), so that
// a slow truck keeps its lane without constant correction; a little faster it only keeps the truck
// straight along the lane, so that speeding up leaves no swing. It gives way as soon as the player
// steers, and leaves junctions, where the turn is the driver's, and fast driving alone.

#include "platform/core/Ref.h"

namespace tk {

class Engine;
class Transform;
struct RoadGraph;

class LaneAssist {
public:
    static constexpr float kTopSpeed = 9;      ///< units/s: no help above this
    static constexpr float kMostSteer = 0.3f;  ///< the most it adds to the wheel, -1..1 scale
    static constexpr float kPlayerWins = 0.2f; ///< a wheel turned this far is the player's alone

    /// The wheel to use instead of `steer` (-1..1) for a truck at `truck` doing `speed` units/s with a
    /// wheel lock of `lockDegrees` and a wheel base of `wheelBase` units; `now` in seconds (the lane is
    /// looked for again twice a second while the truck is on none).
    float Steer(const RoadGraph& roads, const Transform& truck, float speed, float steer, float lockDegrees,
                float wheelBase, double now);

private:
    int m_lane = -1;
    double m_nextSearch = 0;
};

} // namespace tk
