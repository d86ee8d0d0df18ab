#pragma once
// A route the bot drives: a polyline in the ground plane with the speed wanted at each point.

#include <vector>

#include "platform/roads/RoadGraph.h"

namespace tk {

struct Route {
    std::vector<PlanePoint> points; ///< in driving order, two or more once built
    std::vector<float> along;       ///< arc length at each point, world units
    std::vector<float> speed;       ///< the most the vehicle should do at each point, units/s
    int lanes = 0;                  ///< lanes of the road graph it uses (0: driven straight)
    float cost = 0;                 ///< what the planner paid for it: length, turns, avoided places passed

    /// Appends a point with its speed limit; points closer than a few centimetres merge.
    void Add(PlanePoint p, float limit);
    [[nodiscard]] float length() const { return along.empty() ? 0 : along.back(); }
    [[nodiscard]] bool empty() const { return points.size() < 2; }
    /// The point `s` world units along the route (clamped to its ends).
    [[nodiscard]] PlanePoint PointAt(float s) const;
    /// The arc length of the route point nearest to `p`, searching from `from` to `from + window`.
    [[nodiscard]] float Project(PlanePoint p, float from, float window) const;
};

} // namespace tk
