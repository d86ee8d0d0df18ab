#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>

namespace tk {

namespace {

// Nearer to touching than this (world units) is left to the exact test: its rounding, some ulps of the
// coordinates, stays far below it.
constexpr float kSure = 0.01f;

// A plain answer and how far it holds; `unsure` leaves it to the exact test.
struct Told {
    enum Kind { Apart, Overlapping, Unsure } kind = Unsure;
    float slack = 0;
};

Told CircleCircle(const b2CircleShape& a, const b2Transform& xa, const b2CircleShape& b,
                  const b2Transform& xb) {
    b2Vec2 d = b2Mul(xb, b.m_p) - b2Mul(xa, a.m_p);
    float distance2 = b2Dot(d, d);
    float reach = a.m_radius + b.m_radius;
    if (distance2 > (reach + kSure) * (reach + kSure))
        return {Told::Apart, std::sqrt(distance2) - reach - kSure};
    if (reach > kSure && distance2 < (reach - kSure) * (reach - kSure))
        return {Told::Overlapping, reach - kSure - std::sqrt(distance2)};
    return {};
}

// The distance from a point outside a convex polygon to it: to the nearest of its edges.
float DistanceOutside(b2Vec2 point, const b2PolygonShape& p) {
    float nearest2 = std::numeric_limits<float>::max();
    for (int32 i = 0; i < p.m_count; ++i) {
        b2Vec2 from = p.m_vertices[i];
        b2Vec2 edge = p.m_vertices[i + 1 < p.m_count ? i + 1 : 0] - from;
        float length2 = b2Dot(edge, edge);
        float along = length2 > 0 ? std::clamp(b2Dot(point - from, edge) / length2, 0.0f, 1.0f) : 0.0f;
        b2Vec2 d = point - (from + along * edge);
        nearest2 = std::min(nearest2, b2Dot(d, d));
    }
    return std::sqrt(nearest2);
}

// The circle's centre against the polygon's edges: inside all of them it overlaps for as long as it
// stays within both radii of the polygon (its depth and the radii); farther out past one edge than
// both radii, it is apart (the distance to a convex polygon is at least that). Near the edge, its
// distance to the polygon tells unless it is within a centimetre of both radii.
Told CirclePolygon(const b2CircleShape& c, const b2Transform& xc, const b2PolygonShape& p,
                   const b2Transform& xp) {
    b2Vec2 centre = b2MulT(xp, b2Mul(xc, c.m_p));
    float outside = -std::numeric_limits<float>::max();
    for (int32 i = 0; i < p.m_count; ++i)
        outside = std::max(outside, b2Dot(p.m_normals[i], centre - p.m_vertices[i]));
    float radii = c.m_radius + p.m_radius;
    if (outside < 0) return {Told::Overlapping, std::max(-outside, -outside + radii - kSure)};
    float beyond = outside - (radii + kSure);
    if (beyond > 0) return {Told::Apart, beyond};
    float distance = DistanceOutside(centre, p);
    if (distance > radii + kSure) return {Told::Apart, distance - radii - kSure};
    if (distance < radii - kSure) return {Told::Overlapping, radii - kSure - distance};
    return {};
}

// The vertices of `b` in `a`'s frame against `a`'s edges: a vertex inside every edge means the cores
// cross (while the deepest one stays inside); every vertex farther out past one edge than both radii
// means they are apart (that edge's line separates them).
Told VerticesAgainstEdges(const b2PolygonShape& a, const b2PolygonShape& b, const b2Transform& bInA) {
    float nearest[b2_maxPolygonVertices];
    for (int32 i = 0; i < a.m_count; ++i)
        nearest[i] = std::numeric_limits<float>::max();
    float deepest = 0;
    for (int32 j = 0; j < b.m_count; ++j) {
        b2Vec2 v = b2Mul(bInA, b.m_vertices[j]);
        float outside = -std::numeric_limits<float>::max();
        for (int32 i = 0; i < a.m_count; ++i) {
            float d = b2Dot(a.m_normals[i], v - a.m_vertices[i]);
            outside = std::max(outside, d);
            nearest[i] = std::min(nearest[i], d);
        }
        deepest = std::max(deepest, -outside);
    }
    if (deepest > 0) return {Told::Overlapping, deepest};
    float separation = -std::numeric_limits<float>::max();
    for (int32 i = 0; i < a.m_count; ++i)
        separation = std::max(separation, nearest[i]);
    float beyond = separation - (a.m_radius + b.m_radius + kSure);
    if (beyond > 0) return {Told::Apart, beyond};
    return {};
}

Told PolygonPolygon(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b,
                    const b2Transform& xb) {
    Told told = VerticesAgainstEdges(a, b, b2MulT(xa, xb));
    return told.kind != Told::Unsure ? told : VerticesAgainstEdges(b, a, b2MulT(xb, xa));
}

Told Plainly(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    b2Shape::Type ta = a.GetType(), tb = b.GetType();
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle)
        return CircleCircle(static_cast<const b2CircleShape&>(a), xa, static_cast<const b2CircleShape&>(b),
                            xb);
    if (ta == b2Shape::e_circle && tb == b2Shape::e_polygon)
        return CirclePolygon(static_cast<const b2CircleShape&>(a), xa, static_cast<const b2PolygonShape&>(b),
                             xb);
    if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle)
        return CirclePolygon(static_cast<const b2CircleShape&>(b), xb, static_cast<const b2PolygonShape&>(a),
                             xa);
    if (ta == b2Shape::e_polygon && tb == b2Shape::e_polygon)
        return PolygonPolygon(static_cast<const b2PolygonShape&>(a), xa,
                              static_cast<const b2PolygonShape&>(b), xb);
    return {};
}

} // namespace

bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                   float& slack) {
    Told told = Plainly(a, xa, b, xb);
    slack = told.slack;
    if (told.kind != Told::Unsure) return told.kind == Told::Overlapping;
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    float slack = 0;
    return ShapesOverlap(a, xa, b, xb, slack);
}

} // namespace tk
