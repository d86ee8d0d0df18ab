#pragma once
// Small vector helpers in the ground plane for traffic (x is world x, y is world z; the right of a
// direction (x, z) is (z, -x), as the road graph has it).

#include <cmath>

#include "platform/roads/RoadGraph.h"

namespace tk::plane2 {

inline float Dot(PlanePoint a, PlanePoint b) {
    return a.x * b.x + a.y * b.y;
}

inline float Length(PlanePoint a) {
    return std::hypot(a.x, a.y);
}

inline float Distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline float DistanceSquared(PlanePoint a, PlanePoint b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

/// `d` of length 1, or +z when it has none.
inline PlanePoint Unit(PlanePoint d) {
    float n = Length(d);
    return n > 1e-6f ? d * (1 / n) : PlanePoint{0, 1};
}

/// The direction a quarter turn to the right of `d`.
inline PlanePoint Right(PlanePoint d) {
    return {d.y, -d.x};
}

/// The turn from direction `a` to `b`, radians in -pi..pi, positive to the right.
inline float TurnAngle(PlanePoint a, PlanePoint b) {
    return std::atan2(a.y * b.x - a.x * b.y, Dot(a, b));
}

/// The distance from `p` to the segment a-b.
inline float DistanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    PlanePoint d = b - a;
    float len2 = Dot(d, d);
    float t = len2 > 0 ? Dot(p - a, d) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return Distance(p, a + d * t);
}

} // namespace tk::plane2
