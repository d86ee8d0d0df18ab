#pragma once
// Whether two Box2D shapes overlap, with the same answer as Box2D's b2TestOverlap: the cases that are
// plain (clearly apart, or clearly one reaching into the other: a centre or a corner inside) are told by
// a few products, the rest (near touching, two polygons crossing without a corner inside) by Box2D's
// exact test. A plain answer also tells how far the two may move against each other before it could
// change.

class b2Shape;
struct b2Transform;

namespace tk {

/// True when `a` placed at `xa` and `b` placed at `xb` overlap (child 0 of each).
[[nodiscard]] bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                                 const b2Transform& xb);

/// The same, and in `slack` a distance (world units) that the points of the two shapes may travel in
/// all, added up over both, without changing the answer: 0 when the exact test had to tell.
[[nodiscard]] bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                                 const b2Transform& xb, float& slack);

} // namespace tk
