/*
 * Grows a route's points, arc lengths and speed limits in step, one entry each per point, and maps
 * arc length to position and back.
 */
#include "platform/bot/Route.h"

#include <algorithm>
#include <cmath>

namespace tk {

void Route::Add(PlanePoint p, float limit) {
    if (!points.empty()) {
        float d = std::hypot(p.x - points.back().x, p.y - points.back().y);
        if (d < 0.05f) {
            // The earlier point stays and takes the lower limit: 13 followed by 4.5 leaves 4.5.
            speed.back() = std::min(speed.back(), limit);
            return;
        }
        along.push_back(along.back() + d);
    } else {
        along.push_back(0);
    }
    points.push_back(p);
    speed.push_back(limit);
}

PlanePoint Route::PointAt(float s) const {
    return PointAlong(points, along, s);
}

float Route::Project(PlanePoint p, float from, float window) const {
    float best = from, bestDist = INFINITY;
    for (size_t i = 1; i < points.size(); ++i) {
        if (along[i] < from) continue;
        // The window bounds where a segment starts, not the result: from 10 with window 25, a
        // segment spanning 30 to 50 can still give 50.
        if (along[i - 1] > from + window) break;
        PlanePoint a = points[i - 1], d = points[i] - a;
        float seg2 = d.x * d.x + d.y * d.y;
        float t = seg2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / seg2, 0.0f, 1.0f) : 0;
        PlanePoint q = a + d * t;
        float dist = std::hypot(p.x - q.x, p.y - q.y);
        float s = along[i - 1] + t * (along[i] - along[i - 1]);
        if (dist < bestDist && s >= from) {
            bestDist = dist;
            best = s;
        }
    }
    // Still `from` when no segment gave a place at or beyond it.
    return best;
}

} // namespace tk
