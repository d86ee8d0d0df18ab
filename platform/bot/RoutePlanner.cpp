#include "platform/bot/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace tk {

namespace {
constexpr float kAvoidCost = 5000; // a lane over a place not to be entered
constexpr float kUTurnCost = 2000; // a vehicle with a trailer cannot turn on the spot
constexpr float kTurnCost = 15;    // per half turn, so that straight on wins a tie
constexpr float kPi = 3.14159265f;
constexpr float kBendAcceleration = 2.2f; // sideways, units/s², that a loaded truck takes round a bend
constexpr float kCruiseStep = 10;         // units between the route's points on a straight lane

PlanePoint Unit(PlanePoint d) {
    float n = std::hypot(d.x, d.y);
    return n > 1e-6f ? d * (1 / n) : PlanePoint{0, 1};
}

PlanePoint StartDirection(const RoadLane& l) {
    return Unit(l.points[1] - l.points[0]);
}

PlanePoint EndDirection(const RoadLane& l) {
    return Unit(l.points.back() - l.points[l.points.size() - 2]);
}

// The turn from direction a to b, radians, positive to the right.
float TurnAngle(PlanePoint a, PlanePoint b) {
    // Right of (x, z) is (z, -x).
    float cross = a.y * b.x - a.x * b.y;
    float dot = a.x * b.x + a.y * b.y;
    return std::atan2(cross, dot);
}

// Where the lines through a (along da) and b (against db) meet; the midpoint when they are parallel.
PlanePoint Corner(PlanePoint a, PlanePoint da, PlanePoint b, PlanePoint db) {
    float den = da.x * db.y - da.y * db.x;
    if (std::fabs(den) < 1e-3f) return (a + b) * 0.5f;
    PlanePoint q = b - a;
    float t = (q.x * db.y - q.y * db.x) / den;
    if (t < 0 || t > 3 * Vector2::Distance(a, b)) return (a + b) * 0.5f;
    return a + da * t;
}

struct Reach {
    float s = 0;
    float distance = INFINITY;
};

// Arc lengths along `lane` where it passes over one of the avoided places.
std::vector<float> AvoidedOn(const RoadLane& lane, const PlanRequest& r) {
    std::vector<float> out;
    for (PlanePoint p : r.avoid) {
        float d = 0;
        float s = lane.Project(p, d);
        if (d < r.avoidRadius) out.push_back(s);
    }
    return out;
}

float AvoidCost(const std::vector<float>& at, float from, float to) {
    float cost = 0;
    for (float s : at)
        if (s >= from - 1 && s <= to + 1) cost += kAvoidCost;
    return cost;
}

// The radius of the circle through three points of a route (infinite on a straight line).
float BendRadius(PlanePoint a, PlanePoint b, PlanePoint c) {
    float ab = Vector2::Distance(a, b), bc = Vector2::Distance(b, c), ca = Vector2::Distance(c, a);
    float twiceArea = std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    return twiceArea < 1e-6f ? INFINITY : ab * bc * ca / (2 * twiceArea);
}

// The speed to cruise at on a lane: its road's limit where the map gives one, else the request's.
float CruiseOn(const RoadLane& lane, const PlanRequest& r) {
    return lane.speed > 0 ? std::min(lane.speed, r.topSpeed) : r.cruiseSpeed;
}

float TurnCost(const RoadLane& a, const RoadLane& b) {
    float turn = std::fabs(TurnAngle(EndDirection(a), StartDirection(b)));
    float cost = kTurnCost * turn / (kPi / 2);
    if (b.to == a.from && turn > kPi * 0.8f) cost += kUTurnCost;
    return cost;
}
} // namespace

bool PlanRoute(const RoadGraph& graph, const PlanRequest& r, Route& out) {
    out = {};
    if (graph.empty()) {
        out.Add(r.from, r.cruiseSpeed);
        out.Add(r.goal, r.endSpeed);
        out.cost = out.length();
        return !out.empty();
    }
    const size_t n = graph.lanes.size();
    std::vector<std::vector<float>> avoided(n);
    // A lane costs the time it takes, in units driven at the cruising speed: a fast road costs less
    // per unit than a town street.
    std::vector<float> per(n);
    for (size_t i = 0; i < n; ++i) {
        avoided[i] = AvoidedOn(graph.lanes[i], r);
        per[i] = r.cruiseSpeed / std::max(1.0f, CruiseOn(graph.lanes[i], r));
    }

    // The start: the nearest lane that runs the vehicle's way.
    int start = -1;
    float startS = 0, startScore = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        float d = 0;
        float s = graph.lanes[i].Project(r.from, d);
        PlanePoint dir = graph.lanes[i].DirectionAt(s);
        float align = dir.x * r.heading.x + dir.y * r.heading.y;
        float score = d + (align < 0.3f ? 1000 : 0) + (1 - align) * 4;
        if (score < startScore) {
            startScore = score;
            start = static_cast<int>(i);
            startS = s;
        }
    }
    // The goal: the lane points nearest to it.
    std::vector<Reach> goal(n);
    float nearest = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        goal[i].s = graph.lanes[i].Project(r.goal, goal[i].distance);
        nearest = std::min(nearest, goal[i].distance);
    }

    // Cheapest cost to the start of every lane (Dijkstra over lanes).
    const RoadLane& first = graph.lanes[static_cast<size_t>(start)];
    std::vector<float> cost(n, INFINITY);
    std::vector<int> previous(n, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    float leaveFirst = (first.length() - startS) * per[static_cast<size_t>(start)] +
                       AvoidCost(avoided[static_cast<size_t>(start)], startS, first.length());
    for (int next : graph.outgoing[static_cast<size_t>(first.to)]) {
        float c = leaveFirst + TurnCost(first, graph.lanes[static_cast<size_t>(next)]);
        if (c < cost[static_cast<size_t>(next)]) {
            cost[static_cast<size_t>(next)] = c;
            previous[static_cast<size_t>(next)] = start;
            open.push({c, next});
        }
    }
    while (!open.empty()) {
        auto [c, lane] = open.top();
        open.pop();
        if (c > cost[static_cast<size_t>(lane)]) continue;
        const RoadLane& l = graph.lanes[static_cast<size_t>(lane)];
        float through = c + l.length() * per[static_cast<size_t>(lane)] +
                        AvoidCost(avoided[static_cast<size_t>(lane)], 0, l.length());
        for (int next : graph.outgoing[static_cast<size_t>(l.to)]) {
            float nc = through + TurnCost(l, graph.lanes[static_cast<size_t>(next)]);
            if (nc < cost[static_cast<size_t>(next)]) {
                cost[static_cast<size_t>(next)] = nc;
                previous[static_cast<size_t>(next)] = lane;
                open.push({nc, next});
            }
        }
    }

    // The best lane to leave the network from.
    int end = -1;
    float endCost = INFINITY;
    bool direct = false; // the goal lies ahead on the start lane, and going straight there is cheapest
    for (size_t i = 0; i < n; ++i) {
        if (goal[i].distance > nearest + 1.0f) continue;
        float c = INFINITY;
        bool ahead = static_cast<int>(i) == start && goal[i].s >= startS;
        if (ahead)
            c = (goal[i].s - startS) * per[i] + AvoidCost(avoided[i], startS, goal[i].s - 2);
        else if (cost[i] < INFINITY)
            c = cost[i] + goal[i].s * per[i] + AvoidCost(avoided[i], 0, goal[i].s - 2);
        // The same lane reached round a loop costs more than straight on, but may be all there is.
        if (ahead && static_cast<int>(i) == start && cost[i] < INFINITY) {
            float round = cost[i] + goal[i].s * per[i] + AvoidCost(avoided[i], 0, goal[i].s - 2);
            ahead = c <= round;
            c = std::min(c, round);
        }
        if (c < endCost) {
            endCost = c;
            end = static_cast<int>(i);
            direct = ahead;
        }
    }
    if (end < 0) return false;

    std::vector<int> chain;
    if (!direct) {
        // Back from the end lane to the start lane; when they are the same lane (the goal lies behind
        // the truck on it, reached round a loop or a ring) the chain goes all the way round.
        int l = end;
        do {
            if (l < 0 || chain.size() > n) return false;
            chain.push_back(l);
            l = previous[static_cast<size_t>(l)];
        } while (l != start);
    }
    chain.push_back(start);
    std::reverse(chain.begin(), chain.end());

    for (size_t k = 0; k < chain.size(); ++k) {
        const RoadLane& l = graph.lanes[static_cast<size_t>(chain[k])];
        float from = k == 0 ? startS : 0;
        float to = k + 1 == chain.size() ? goal[static_cast<size_t>(chain[k])].s : l.length();
        if (k > 0) {
            // Through the junction on a curve from the end of the last lane to the start of this one.
            const RoadLane& prev = graph.lanes[static_cast<size_t>(chain[k - 1])];
            PlanePoint a = prev.points.back(), b = l.points.front();
            float turn = std::fabs(TurnAngle(EndDirection(prev), StartDirection(l)));
            PlanePoint c = Corner(a, EndDirection(prev), b, StartDirection(l));
            float limit = turn > kPi / 5 ? r.turnSpeed : r.junctionSpeed;
            for (int i = 1; i < 8; ++i) {
                float t = static_cast<float>(i) / 8;
                PlanePoint p = a * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + b * (t * t);
                out.Add(p, limit);
            }
            out.Add(b, turn > kPi / 5 ? r.turnSpeed : r.junctionSpeed);
        } else {
            out.Add(l.PointAt(from), CruiseOn(l, r));
        }
        // The lane's own points, and one every kCruiseStep on its long straight pieces: the speed
        // plan holds a slow point's limit only up to the next point, so a straight between two bends
        // is driven at the road's speed.
        size_t i = 0;
        for (float s = from + kCruiseStep / 2; s < to || i < l.points.size(); s += kCruiseStep) {
            for (; i < l.points.size() && l.along[i] <= std::min(s, to); ++i)
                if (l.along[i] > from && l.along[i] < to) out.Add(l.points[i], CruiseOn(l, r));
            if (s < to - kCruiseStep / 2) out.Add(l.PointAt(s), CruiseOn(l, r));
            if (s >= to) break;
        }
        out.Add(l.PointAt(to), CruiseOn(l, r));
    }
    out.Add(r.goal, r.endSpeed);
    out.lanes = static_cast<int>(chain.size());
    out.cost = endCost;
    // Round a bend no faster than its radius allows (the curves of a road, a roundabout's ring).
    for (size_t i = 1; i + 1 < out.points.size(); ++i) {
        float radius = BendRadius(out.points[i - 1], out.points[i], out.points[i + 1]);
        out.speed[i] = std::min(out.speed[i], std::sqrt(kBendAcceleration * radius));
    }
    // Slow down before a junction: the lane end before each curve takes the curve's speed.
    for (size_t i = 1; i < out.points.size(); ++i)
        if (out.speed[i] < out.speed[i - 1] && out.along[i] - out.along[i - 1] < 8)
            out.speed[i - 1] = out.speed[i];
    if (out.empty()) out.Add(r.goal + PlanePoint{0.1f, 0}, r.endSpeed);
    return true;
}

} // namespace tk
