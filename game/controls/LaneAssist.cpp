#include "game/controls/LaneAssist.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Transform.h"
#include "platform/roads/RoadGraph.h"

namespace tk {

namespace {
constexpr float kAlongWithin = 0.82f; // the lane runs within 35 degrees of the truck's heading
constexpr float kLook = 8;            // units ahead on the centre line the assist steers at
constexpr float kEnds = 2;            // the lane's last units before a junction are the driver's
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
    float fade = 1 - std::fabs(steer) / kPlayerWins;
    if (fade <= 0 || speed < 0.5f || speed > kTopSpeed || roads.empty() || lockDegrees <= 0) return steer;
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
    // Pure pursuit of the centre line a few units ahead: the wheel that would take the truck there.
    PlanePoint target = roads.lanes[static_cast<size_t>(m_lane)].PointAt(s + kLook);
    PlanePoint to = target - at;
    float right = to.x * forward.y - to.y * forward.x; // + to the right
    float ahead = to.x * forward.x + to.y * forward.y;
    float alpha = std::atan2(right, std::max(ahead, 0.1f));
    float wheel = std::atan(2 * wheelBase * std::sin(alpha) / kLook) * kDegrees / lockDegrees;
    float help = std::clamp(wheel, -kMostSteer, kMostSteer) * fade;
    return std::clamp(steer + help, -1.0f, 1.0f);
}

} // namespace tk
