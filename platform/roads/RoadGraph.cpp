/*
 * Converts between a distance along a polyline and a place on it, by finding the segment that
 * holds the distance and interpolating within it. The queries rely on `along` having one entry per
 * point, starting at 0 and never falling.
 */
#include "platform/roads/RoadGraph.h"

#include <algorithm>
#include <cmath>

namespace tk {

// With `along` {0, 10, 30}, s = 15 passes over the first segment and lands at t = 5 / 20 = 0.25 of
// the second. The last segment takes any larger s, and the cap on t holds it at the end.
PlanePoint RoadLane::PointAt(float s) const {
    if (points.size() < 2 || s <= 0) return points.empty() ? PlanePoint{} : points.front();
    for (size_t i = 1; i < points.size(); ++i) {
        if (s > along[i] && i + 1 < points.size()) continue;
        float seg = along[i] - along[i - 1];
        float t = seg > 0 ? std::fmin(1.0f, (s - along[i - 1]) / seg) : 0;
        return points[i - 1] + (points[i] - points[i - 1]) * t;
    }
    return points.back();
}

// Needs two or more points. Exactly at a bend the segment ending there counts; one without length
// gives +z.
PlanePoint RoadLane::DirectionAt(float s) const {
    size_t i = 1;
    while (i + 1 < points.size() && s > along[i])
        ++i;
    PlanePoint d = points[i] - points[i - 1];
    float n = std::hypot(d.x, d.y);
    return n > 1e-6f ? d * (1 / n) : PlanePoint{0, 1};
}

// Clamping t keeps the nearest point within each segment; on a tie the earlier segment wins.
float RoadLane::Project(PlanePoint p, float& distance) const {
    distance = INFINITY;
    float best = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        PlanePoint a = points[i - 1], d = points[i] - a;
        float seg2 = d.x * d.x + d.y * d.y;
        float t = seg2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / seg2 : 0;
        t = std::fmax(0.0f, std::fmin(1.0f, t));
        float dist = Vector2::Distance(p, a + d * t);
        if (dist < distance) {
            distance = dist;
            best = along[i - 1] + t * (along[i] - along[i - 1]);
        }
    }
    return best;
}

// Finds the segment by binary search where PointAt walks.
PlanePoint PointAlong(const std::vector<PlanePoint>& points, const std::vector<float>& along, float s) {
    if (points.size() < 2 || s <= 0) return points.empty() ? PlanePoint{} : points.front();
    auto it = std::lower_bound(along.begin(), along.end(), s);
    if (it == along.end()) return points.back();
    size_t i = static_cast<size_t>(it - along.begin());
    if (i == 0) return points.front();
    float seg = along[i] - along[i - 1];
    float t = seg > 0 ? (s - along[i - 1]) / seg : 0;
    return points[i - 1] + (points[i] - points[i - 1]) * t;
}

} // namespace tk
