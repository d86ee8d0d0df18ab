#pragma once
// Whether two Box2D shapes overlap, with the same answer as Box2D's b2TestOverlap: the cases that are
// plain (two circles, a circle and a polygon, clearly apart or clearly one inside the other) are told
// by a few products, the rest (near touching, two polygons) by Box2D's exact test.

class b2Shape;
struct b2Transform;

namespace tk {

/// True when `a` placed at `xa` and `b` placed at `xb` overlap (child 0 of each).
[[nodiscard]] bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                                 const b2Transform& xb);

} // namespace tk
