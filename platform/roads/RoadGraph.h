#pragma once
// The road graph of a map: directed lanes (centre lines in world x/z, driving on the right) between
// nodes at junctions and road ends, and the queries along a lane. tools/road_graph.py writes it beside
// the map prefab as scenes/prefabs/<map>.roads.json (RoadGraphFile.h reads it, RoadNetwork finds the
// loaded scene's); whatever drives on the roads plans and steers on it.

#include <string>
#include <vector>

#include "platform/values/Vector3.h"

namespace tk {

/// A point in the ground plane: x is world x, y is world z.
using PlanePoint = Vector2;

/// What meets at a node.
enum class NodeKind { End, Tee, Crossing, Roundabout, Join };
/// Who goes first at a node: lanes marked `yield` give way to the others (Priority); nobody has
/// priority and each gives way to traffic from its right (Right); nothing to decide (None, a free end).
enum class RightOfWay { None, Priority, Right };

struct RoadNode {
    int id = 0;
    PlanePoint position;
    bool junction = false; ///< roads cross or meet here
    NodeKind kind = NodeKind::End;
    RightOfWay rule = RightOfWay::None;
};

struct RoadLane {
    int from = 0, to = 0;           ///< node indices
    std::vector<PlanePoint> points; ///< the lane's centre line in the direction of travel, two or more
    std::vector<float> along;       ///< arc length at each point, world units
    float width = 0;                ///< world units
    int road = -1;                  ///< the road it runs on (an index of the map tool's), -1 unknown
    bool yield = false;             ///< gives way at its end node to the lanes that do not
    float speed = 0;                ///< its road's limit, units/s; 0 when the map gives none
    [[nodiscard]] float length() const { return along.empty() ? 0 : along.back(); }
    /// The point `s` world units along the lane (clamped to its ends).
    [[nodiscard]] PlanePoint PointAt(float s) const;
    /// The unit direction of travel at `s`.
    [[nodiscard]] PlanePoint DirectionAt(float s) const;
    /// The arc length of the lane point nearest to `p`; `distance` gets how far `p` is from it.
    [[nodiscard]] float Project(PlanePoint p, float& distance) const;
};

struct RoadGraph {
    std::vector<RoadNode> nodes; ///< index == id
    std::vector<RoadLane> lanes;
    /// Lanes leaving each node, by node index.
    std::vector<std::vector<int>> outgoing;
    [[nodiscard]] bool empty() const { return lanes.empty(); }
};

/// The point `s` along a polyline whose arc length at each point is `along` (clamped to its ends).
[[nodiscard]] PlanePoint PointAlong(const std::vector<PlanePoint>& points, const std::vector<float>& along,
                                    float s);

} // namespace tk
