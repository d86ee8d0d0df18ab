#pragma once
// Who goes first where two cars' ways through a node cross or merge, by the node's rule: at a
// priority node a lane that yields gives way to one that does not (a side road to the main road, an
// entry to the roundabout's ring); among equals, and where nobody has priority, a car gives way to
// traffic from its right, and of two cars coming from opposite sides the one turning left gives way.
// Two equals from the same side (lanes that merge) are for the caller to order, by who comes first.

#include "platform/roads/RoadGraph.h"

namespace tk {

/// One car's way into a node.
struct Approach {
    PlanePoint direction{0, 1}; ///< its direction of travel as it reaches the node (unit)
    bool yields = false;        ///< its lane gives way at the node (RoadLane::yield)
    float turn = 0;             ///< the turn of its way through the node, radians, positive to the right
};

enum class FirstToGo { Me, Other, Neither };

/// Who of `me` and `other` goes first at a node with `rule`, when their ways cross.
[[nodiscard]] FirstToGo WhoGoesFirst(RightOfWay rule, const Approach& me, const Approach& other);

} // namespace tk
