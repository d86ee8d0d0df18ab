#include "game/controls/LaneAssist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Transform.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

namespace {
constexpr float kAlongWithin = 0.82f;     // the lane runs within 35 degrees of the truck's heading
constexpr float kFadeBand = 3;            // units/s over which each part of the help fades out
constexpr float kAlignBeyond = 5;         // units/s above its top speed the truck is still straightened
constexpr float kApproachPerUnit = 0.08f; // radians of heading back toward the line per unit off it ...
constexpr float kMostApproach = 0.1f;     // ... at most (about 6 degrees)
constexpr float kTurnBack = 1.5f;         // 1/s: how briskly the heading error is taken out
constexpr float kEnds = 2;                // the lane's last units before a junction are the driver's
constexpr double kSearchEvery = 0.5;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// How far `p` is from the lane, and where along it; false when the lane does not run `forward`'s way
// there or `p` lies beyond its ends.
bool OnLane(const RoadLane& lane, PlanePoint p, PlanePoint forward, float& s, float& distance) {
    s = lane.Project(p, distance);
    if (s < kEnds || s > lane.length() - kEnds || distance > lane.width * 0.75f) return false;
    PlanePoint d = lane.DirectionAt(s);
    return d.x * forward.x + d.y * forward.y > kAlongWithin;
}
} // namespace

float LaneAssist::Steer(const RoadGraph& roads, const Transform& truck, float speed, float steer,
                        float lockDegrees, float wheelBase, double now) {
    // It gives way as the player steers. Back toward the centre line it steers only at low speed; the
    // truck is straightened along the lane a little beyond that, so that leaving the low speeds leaves
    // no swing behind. Both fade out over a few units/s.
    float player = 1 - std::fabs(steer) / kPlayerWins;
    float approachShare = player * std::clamp((kTopSpeed - speed) / kFadeBand, 0.0f, 1.0f);
    float alignShare = player * std::clamp((kTopSpeed + kAlignBeyond - speed) / kFadeBand, 0.0f, 1.0f);
    if (alignShare <= 0 || speed < 0.5f || roads.empty() || lockDegrees <= 0) return steer;
    Vector3 f3 = truck.forward();
    float n = std::hypot(f3.x, f3.z);
    if (n < 1e-4f) return steer;
    PlanePoint forward{f3.x / n, f3.z / n}, at{truck.position().x, truck.position().z};

    float s = 0, distance = 0;
    bool on = m_lane >= 0 && m_lane < static_cast<int>(roads.lanes.size()) &&
              OnLane(roads.lanes[static_cast<size_t>(m_lane)], at, forward, s, distance);
    if (!on && now >= m_nextSearch) {
        m_nextSearch = now + kSearchEvery;
        float best = INFINITY;
        m_lane = -1;
        for (size_t i = 0; i < roads.lanes.size(); ++i) {
            float si = 0, di = 0;
            if (OnLane(roads.lanes[i], at, forward, si, di) && di < best) {
                best = di;
                m_lane = static_cast<int>(i);
                s = si;
            }
        }
        on = m_lane >= 0;
    }
    if (!on) return steer;
    const RoadLane& lane = roads.lanes[static_cast<size_t>(m_lane)];
    PlanePoint dir = lane.DirectionAt(s), line = lane.PointAt(s);
    // How far right of the centre line the truck is, and how far the lane runs right of its heading.
    float right = (at.x - line.x) * dir.y - (at.y - line.y) * dir.x;
    float heading = std::atan2(dir.x * forward.y - dir.y * forward.x, dir.x * forward.x + dir.y * forward.y);
    float approach = std::clamp(-right * kApproachPerUnit, -kMostApproach, kMostApproach) * approachShare;
    float turn = heading * alignShare + approach; // radians to turn right
    float yawRate = kTurnBack * turn;
    float wheel = std::atan(wheelBase * yawRate / std::max(speed, 1.0f)) * kDegrees / lockDegrees;
    return std::clamp(steer + std::clamp(wheel, -kMostSteer, kMostSteer), -1.0f, 1.0f);
}

} // namespace tk
