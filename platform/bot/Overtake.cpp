#include "platform/bot/Overtake.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
constexpr float kRamp = 15;           // units over which the pass moves out, and back
constexpr float kRoomAfter = 10;      // kept clear ahead of the vehicle passed before moving back, units
constexpr float kClearOfNode = 8;     // the pass ends this far short of the lane's end
constexpr float kOnLane = 2.5f;       // the vehicle is on a lane when this near its centre line
constexpr float kOncomingTime = 1.5f; // seconds' margin kept to a vehicle coming the other way
constexpr float kLaneShare = 0.5f; // an obstacle this near the other lane's centre (in lane widths) is on it

float Dot(PlanePoint a, PlanePoint b) {
    return a.x * b.x + a.y * b.y;
}

PlanePoint Unit(PlanePoint d) {
    float n = std::hypot(d.x, d.y);
    return n > 1e-6f ? d * (1 / n) : PlanePoint{0, 1};
}

// The lane the vehicle drives on: the nearest that runs its way; -1 when none is near.
int LaneUnder(const RoadGraph& g, const VehicleState& v, float& s) {
    int best = -1;
    float bestDistance = kOnLane;
    for (size_t i = 0; i < g.lanes.size(); ++i) {
        float d = 0;
        float at = g.lanes[i].Project(v.position, d);
        if (d >= bestDistance || Dot(g.lanes[i].DirectionAt(at), v.forward) < 0.9f) continue;
        bestDistance = d;
        best = static_cast<int>(i);
        s = at;
    }
    return best;
}

int OppositeOf(const RoadGraph& g, int lane) {
    const RoadLane& l = g.lanes[static_cast<size_t>(lane)];
    for (int k : g.outgoing[static_cast<size_t>(l.to)]) {
        const RoadLane& o = g.lanes[static_cast<size_t>(k)];
        if (k != lane && o.to == l.from && o.road == l.road) return k;
    }
    return -1;
}
} // namespace

bool PlanOvertake(const RoadGraph& graph, const OvertakeRequest& r, Route& out, float& passEnd) {
    if (graph.empty() || !r.route || r.route->empty() || !r.obstacles || r.leader < 0) return false;
    const std::vector<BotObstacle>& obstacles = *r.obstacles;
    const BotObstacle& leader = obstacles[static_cast<size_t>(r.leader)];
    float s = 0;
    int lane = LaneUnder(graph, r.vehicle, s);
    if (lane < 0) return false;
    int other = OppositeOf(graph, lane);
    if (other < 0) return false;
    const RoadLane& mine = graph.lanes[static_cast<size_t>(lane)];
    const RoadLane& theirs = graph.lanes[static_cast<size_t>(other)];
    // The pass: out, past the leader and the room after it with the whole vehicle, and back.
    float passBy = r.size.front + r.leaderGap + 2 * leader.halfLength + kRoomAfter + r.size.rear;
    float length = kRamp + passBy + kRamp;
    if (s + length > mine.length() - kClearOfNode || r.progress + length > r.route->length() - kRamp)
        return false;
    for (PlanePoint p : r.avoid) {
        float d = 0;
        float at = mine.Project(p, d);
        if (d < r.avoidRadius + mine.width && at > s - 5 && at < s + length + 5) return false;
    }
    // The other lane: nothing on it over the pass, nor coming along it in time to meet the vehicle.
    float passTime = length / std::max(r.passSpeed, 1.0f);
    for (size_t k = 0; k < obstacles.size(); ++k) {
        if (static_cast<int>(k) == r.leader) continue;
        const BotObstacle& o = obstacles[k];
        float d = 0;
        float at = mine.Project(o.position, d);
        float off = 0;
        (void)theirs.Project(o.position, off);
        bool onOther = off < theirs.width * kLaneShare;
        bool onMine = d < mine.width * kLaneShare;
        if (!onOther && !onMine) continue;
        float ahead = at - s;
        // Coming the other way: where it is when the pass ends, with a margin.
        float toward = onOther ? std::max(0.0f, -o.speed * Dot(o.forward, mine.DirectionAt(at))) : 0;
        float reach = length + toward * (passTime + kOncomingTime);
        if (ahead > -r.size.rear && ahead < reach && (onOther || ahead > r.leaderGap + r.size.front))
            return false;
    }
    // The route moved over by a lane's width between its ramps.
    const Route& route = *r.route;
    float shift = mine.width;
    float from = r.progress, to = r.progress + length;
    Route pass;
    auto weight = [&](float a) {
        if (a <= from || a >= to) return 0.0f;
        return std::min({1.0f, (a - from) / kRamp, (to - a) / kRamp});
    };
    pass.Add(r.vehicle.position, r.passSpeed);
    for (float a = from + 2.5f; a < to; a += 2.5f) {
        PlanePoint p = route.PointAt(a);
        PlanePoint dir = Unit(route.PointAt(a + 1) - route.PointAt(a - 1));
        PlanePoint left{-dir.y, dir.x};
        pass.Add(p + left * (shift * weight(a)), r.passSpeed);
    }
    passEnd = pass.length();
    for (size_t i = 0; i < route.points.size(); ++i)
        if (route.along[i] >= to) pass.Add(route.points[i], route.speed[i]);
    pass.lanes = route.lanes;
    pass.cost = route.cost;
    if (pass.empty()) return false;
    out = std::move(pass);
    return true;
}

} // namespace tk
