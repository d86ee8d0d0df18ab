#pragma once
// Reads a route the way a driver's guide does: where its next turn starts and which way it goes, the
// heading along it, and how far it bends. Bends are found from the route's shape alone, so they work on
// straight lattices and curved roads alike.

#include "platform/bot/Route.h"

namespace tk {

/// A bend of a route.
struct RouteTurn {
    float at = -1;    ///< arc length where the bend starts, world units; < 0 when there is none
    float angle = 0;  ///< its swing, degrees, positive to the right
    float length = 0; ///< arc length it takes, world units
    [[nodiscard]] bool found() const { return at >= 0; }
};

/// The first bend of at least `minDegrees` that starts beyond `from` and within `reach` of it; a bend
/// that starts in the last `endSkip` units of the route (the way off the road onto the goal) does not
/// count.
[[nodiscard]] RouteTurn NextTurn(const Route& route, float from, float minDegrees = 40, float reach = 300,
                                 float endSkip = 12);
/// The direction of travel `s` along the route, as a clockwise angle from +z toward +x, degrees.
[[nodiscard]] float RouteHeading(const Route& route, float s);

} // namespace tk
