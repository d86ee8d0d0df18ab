#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <limits>

#include <box2d/box2d.h>

namespace tk {

namespace {

// Nearer to touching than this (world units) is left to the exact test: its rounding, some ulps of the
// coordinates, stays far below it.
constexpr float kSure = 0.01f;

enum class Told { Apart, Overlapping, Unsure };

Told CircleCircle(const b2CircleShape& a, const b2Transform& xa, const b2CircleShape& b,
                  const b2Transform& xb) {
    b2Vec2 d = b2Mul(xb, b.m_p) - b2Mul(xa, a.m_p);
    float distance2 = b2Dot(d, d);
    float reach = a.m_radius + b.m_radius;
    if (distance2 > (reach + kSure) * (reach + kSure)) return Told::Apart;
    if (reach > kSure && distance2 < (reach - kSure) * (reach - kSure)) return Told::Overlapping;
    return Told::Unsure;
}

// The circle's centre against the polygon's edges: inside all of them it overlaps; farther out past
// one edge than both radii, it is apart (the distance to a convex polygon is at least that).
Told CirclePolygon(const b2CircleShape& c, const b2Transform& xc, const b2PolygonShape& p,
                   const b2Transform& xp) {
    b2Vec2 centre = b2MulT(xp, b2Mul(xc, c.m_p));
    float outside = -std::numeric_limits<float>::max();
    for (int32 i = 0; i < p.m_count; ++i)
        outside = std::max(outside, b2Dot(p.m_normals[i], centre - p.m_vertices[i]));
    if (outside < 0) return Told::Overlapping;
    if (outside > c.m_radius + p.m_radius + kSure) return Told::Apart;
    return Told::Unsure;
}

} // namespace

bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    Told told = Told::Unsure;
    b2Shape::Type ta = a.GetType(), tb = b.GetType();
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
        told =
            CircleCircle(static_cast<const b2CircleShape&>(a), xa, static_cast<const b2CircleShape&>(b), xb);
    else if (ta == b2Shape::e_circle && tb == b2Shape::e_polygon)
        told = CirclePolygon(static_cast<const b2CircleShape&>(a), xa, static_cast<const b2PolygonShape&>(b),
                             xb);
    else if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
        told = CirclePolygon(static_cast<const b2CircleShape&>(b), xb, static_cast<const b2PolygonShape&>(a),
                             xa);
    if (told != Told::Unsure) return told == Told::Overlapping;
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

} // namespace tk
