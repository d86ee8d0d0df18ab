#include "platform/bot/ObstacleWatch.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
constexpr float kMargin = 0.6f;                       // kept beside the vehicle's way, units
constexpr float kLooks[] = {0, 0.6f, 1.2f, 1.8f};     // seconds ahead each obstacle is looked for
constexpr float kStandingGap = 4.5f;                  // kept to what is ahead at a standstill, units
constexpr float kTimeGap = 1.4f;                      // seconds of gap on the move
constexpr float kBrake = PathFollower::kComfortBrake; // units/s²

float Dot(PlanePoint a, PlanePoint b) {
    return a.x * b.x + a.y * b.y;
}

// Calls `each(centre, radius)` for the discs along an obstacle's length.
template <class F>
void ForEachDisc(const BotObstacle& o, PlanePoint shift, F&& each) {
    float r = std::max(0.1f, o.halfWidth);
    int n = std::max(1, static_cast<int>(std::ceil(o.halfLength / r)));
    float span = std::max(0.0f, o.halfLength - r);
    for (int i = 0; i < n; ++i) {
        float t = n == 1 ? 0 : -1 + 2 * static_cast<float>(i) / static_cast<float>(n - 1);
        each(o.position + shift + o.forward * (span * t), r);
    }
}
} // namespace

ObstacleAhead FindObstacleAhead(const Route& route, float progress, const VehicleState& vehicle,
                                const VehicleSize& size, const std::vector<BotObstacle>& obstacles,
                                float reach) {
    ObstacleAhead best;
    if (route.empty()) return best;
    float end = std::min(route.length(), progress + reach);
    for (size_t k = 0; k < obstacles.size(); ++k) {
        const BotObstacle& o = obstacles[k];
        PlanePoint rel = o.position - vehicle.position;
        if (Dot(rel, rel) > (reach + 10) * (reach + 10)) continue;
        // Where it heads counts only for one ahead already: one coming up behind heads past, not into, it.
        bool aheadNow = Dot(rel, vehicle.forward) > -o.halfLength;
        for (float look : kLooks) {
            if (look > 0 && !aheadNow) break;
            float travel = std::min(o.speed * look, std::max(0.0f, o.stopsWithin));
            ForEachDisc(o, o.forward * travel, [&](PlanePoint p, float r) {
                // Only what is ahead of the vehicle's front counts.
                if (Dot(p - vehicle.position, vehicle.forward) < size.front * 0.5f) return;
                float tolerance = size.halfWidth + r + kMargin;
                for (size_t i = 1; i < route.points.size(); ++i) {
                    if (route.along[i] <= progress) continue;
                    if (route.along[i - 1] >= end) break;
                    PlanePoint a = route.points[i - 1], d = route.points[i] - a;
                    float len2 = Dot(d, d);
                    float t = len2 > 0 ? std::clamp(Dot(p - a, d) / len2, 0.0f, 1.0f) : 0;
                    PlanePoint q = a + d * t;
                    if (std::hypot(p.x - q.x, p.y - q.y) > tolerance) continue;
                    float s = route.along[i - 1] + t * (route.along[i] - route.along[i - 1]);
                    float gap = s - progress - size.front - r;
                    if (gap < best.gap) {
                        float len = std::sqrt(len2);
                        best.gap = gap;
                        best.speed = len > 0 ? o.speed * Dot(o.forward, d) / len : 0;
                        best.index = static_cast<int>(k);
                    }
                    return;
                }
            });
        }
    }
    return best;
}

Route SweepAhead(const VehicleState& vehicle, float turning, float length) {
    Route out;
    float speed = std::max(std::fabs(vehicle.speed), 1.0f);
    float heading = std::atan2(vehicle.forward.x, vehicle.forward.y);
    PlanePoint at = vehicle.position;
    out.Add(at, speed);
    constexpr int kSteps = 8;
    float step = length / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        // Right positive: the heading measured from +z toward +x grows.
        heading += turning * step / speed;
        at = at + PlanePoint{std::sin(heading), std::cos(heading)} * step;
        out.Add(at, speed);
    }
    return out;
}

float SpeedBehind(const ObstacleAhead& ahead, float speed) {
    if (ahead.index < 0) return INFINITY;
    float lead = std::max(0.0f, ahead.speed);
    float room = ahead.gap - kStandingGap;
    float follow = lead + (room - speed * kTimeGap) / kTimeGap;
    // Stopping behind it in time, should it stop (a slow one as if it stood already).
    float safe = std::sqrt((lead > 1 ? lead * lead : 0) + 2 * kBrake * std::max(0.0f, room));
    float v = std::max(0.0f, std::min(follow, safe));
    return room < 0.5f && v < 1 ? 0 : v;
}

bool ObstacleBehind(const VehicleState& vehicle, const VehicleSize& size,
                    const std::vector<BotObstacle>& obstacles, float distance) {
    PlanePoint back = vehicle.forward * -1.0f, right{vehicle.forward.y, -vehicle.forward.x};
    for (const BotObstacle& o : obstacles) {
        bool near = false;
        ForEachDisc(o, {}, [&](PlanePoint p, float r) {
            PlanePoint rel = p - vehicle.position;
            float behind = Dot(rel, back), side = std::fabs(Dot(rel, right));
            if (behind > 0 && behind < size.rear + distance + r && side < size.halfWidth + r + kMargin)
                near = true;
        });
        if (near) return true;
    }
    return false;
}

} // namespace tk
