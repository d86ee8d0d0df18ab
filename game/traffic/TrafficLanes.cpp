#include "game/traffic/TrafficLanes.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/PlaneGeometry.h"

namespace tk {

namespace {
using namespace plane2;

constexpr float kPi = 3.14159265f;
constexpr int kCurvePoints = 10;    // segments of a movement's curve
constexpr float kStraight = 0.15f;  // radians: a movement turning less goes straight on
constexpr float kSlowest = 3;       // units/s: no curve is driven slower
constexpr float kUnlimited = 1000;  // units/s: a movement that limits nothing
constexpr float kUTurnClear = 1.5f; // a U-turn ends this far short of a dead end
constexpr float kHoldStep = 0.5f;   // units: how finely a lane's hold point is looked for
constexpr float kHoldReach = 20;    // and how far short of the lane's end at most
constexpr float kNearNode = 12;     // the stretch of another lane at the node that counts, units

PlanePoint EndDirection(const RoadLane& l) {
    return Unit(l.points.back() - l.points[l.points.size() - 2]);
}

PlanePoint StartDirection(const RoadLane& l) {
    return Unit(l.points[1] - l.points[0]);
}

// Where the line through a along da meets the line through b against db; the midpoint when they are
// parallel or meet behind a.
PlanePoint Corner(PlanePoint a, PlanePoint da, PlanePoint b, PlanePoint db) {
    float den = da.x * db.y - da.y * db.x;
    if (std::fabs(den) < 1e-3f) return (a + b) * 0.5f;
    PlanePoint q = b - a;
    float t = (q.x * db.y - q.y * db.x) / den;
    if (t < 0 || t > 3 * Distance(a, b)) return (a + b) * 0.5f;
    return a + da * t;
}

float CurveSpeed(float radius) {
    return std::max(kSlowest, std::sqrt(TrafficLanes::kLateralAccel * radius));
}

bool SegmentsCross(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    auto side = [](PlanePoint p, PlanePoint q, PlanePoint r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

float SegmentDistance(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d) {
    if (SegmentsCross(a, b, c, d)) return 0;
    return std::min(std::min(DistanceToSegment(a, c, d), DistanceToSegment(b, c, d)),
                    std::min(DistanceToSegment(c, a, b), DistanceToSegment(d, a, b)));
}

// A movement's way with half the longest vehicle before and after it, straight on along its lanes.
Way Extended(const Movement& m, const RoadLane& in, const RoadLane& out) {
    Way w;
    float reach = TrafficLanes::kLongest / 2;
    w.Add(m.way.points.front() - in.DirectionAt(m.leaveS) * reach);
    for (PlanePoint p : m.way.points)
        w.Add(p);
    w.Add(m.way.points.back() + out.DirectionAt(m.joinS) * reach);
    return w;
}

// How far the longest vehicle's body strays from the way of a curve of `radius`: a body on the chord of
// the curve reaches outside it by about (length / 2)² / (2 radius) at its ends.
float Spread(float radius) {
    float half = TrafficLanes::kLongest / 2;
    return TrafficLanes::kWidest / 2 + std::min(half, half * half / (2 * radius));
}

float WayDistance(const Way& p, const Way& q) {
    float best = INFINITY;
    for (size_t i = 1; i < p.points.size(); ++i)
        for (size_t k = 1; k < q.points.size(); ++k)
            best =
                std::min(best, SegmentDistance(p.points[i - 1], p.points[i], q.points[k - 1], q.points[k]));
    return best;
}
} // namespace

void Way::Add(PlanePoint p) {
    if (!points.empty() && Distance(points.back(), p) < 0.01f) return;
    along.push_back(points.empty() ? 0 : along.back() + Distance(points.back(), p));
    points.push_back(p);
}

PlanePoint Way::PointAt(float s) const {
    return PointAlong(points, along, s);
}

float TrafficLanes::Limit(int lane) const {
    float speed = m_graph->lanes[static_cast<size_t>(lane)].speed;
    return speed > 0 ? speed : kDefaultSpeed;
}

void TrafficLanes::Build(const RoadGraph& graph) {
    m_graph = &graph;
    m_moves.clear();
    size_t n = graph.lanes.size();
    m_firstMove.assign(n + 1, 0);
    m_opposite.assign(n, -1);
    m_bends.assign(n, {});
    m_nodeCount.assign(graph.nodes.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const RoadLane& l = graph.lanes[i];
        for (int k : graph.outgoing[static_cast<size_t>(l.to)]) {
            const RoadLane& o = graph.lanes[static_cast<size_t>(k)];
            if (static_cast<size_t>(k) != i && o.to == l.from && o.road == l.road) m_opposite[i] = k;
        }
        // A bend at each inner point: the radius of a circle through it from its shorter chord.
        for (size_t p = 1; p + 1 < l.points.size(); ++p) {
            float theta = std::fabs(
                TurnAngle(Unit(l.points[p] - l.points[p - 1]), Unit(l.points[p + 1] - l.points[p])));
            if (theta < 0.02f) continue;
            float chord = std::min(l.along[p] - l.along[p - 1], l.along[p + 1] - l.along[p]);
            m_bends[i].push_back({l.along[p], CurveSpeed(chord / (2 * std::sin(theta / 2)))});
        }
    }
    for (size_t i = 0; i < n; ++i) {
        m_firstMove[i] = static_cast<int>(m_moves.size());
        const RoadLane& l = graph.lanes[i];
        const std::vector<int>& outs = graph.outgoing[static_cast<size_t>(l.to)];
        // Turning back at a junction only where nothing else leads on.
        bool others = std::any_of(outs.begin(), outs.end(), [&](int o) { return o != m_opposite[i]; });
        for (int o : outs)
            if (o != m_opposite[i] || !others) AddMovement(static_cast<int>(i), o);
    }
    m_firstMove[n] = static_cast<int>(m_moves.size());
    HoldShort();
    FindConflicts();
    FindThroughLanes();
}

void TrafficLanes::AddMovement(int in, int out) {
    const RoadLane& a = m_graph->lanes[static_cast<size_t>(in)];
    const RoadLane& b = m_graph->lanes[static_cast<size_t>(out)];
    Movement m;
    m.in = in;
    m.out = out;
    m.node = a.to;
    m.slot = m_nodeCount[static_cast<size_t>(a.to)]++;
    m.leaveS = a.length();
    PlanePoint da = EndDirection(a), db = StartDirection(b);
    m.turn = TurnAngle(da, db);
    m.uTurn = out == m_opposite[static_cast<size_t>(in)] && std::fabs(m.turn) > kPi * 0.8f;
    if (m.uTurn) {
        // A half circle onto the way back, short of the road's end; it sweeps left across everything.
        m.turn = -kPi;
        float half = Distance(a.points.back(), b.points.front()) / 2;
        m.leaveS = std::max(0.0f, a.length() - half - kUTurnClear);
        PlanePoint p = a.PointAt(m.leaveS);
        float off = 0;
        m.joinS = b.Project(p, off);
        PlanePoint q = b.PointAt(m.joinS);
        PlanePoint centre = (p + q) * 0.5f, forward = a.DirectionAt(m.leaveS);
        float r = Distance(p, q) / 2;
        for (int i = 0; i <= kCurvePoints; ++i) {
            float t = kPi * static_cast<float>(i) / kCurvePoints;
            m.way.Add(centre + (p - centre) * std::cos(t) + forward * (r * std::sin(t)));
        }
        m.speed = CurveSpeed(r);
        m.radius = r;
    } else {
        PlanePoint from = a.points.back(), to = b.points.front();
        PlanePoint c = Corner(from, da, to, db);
        for (int i = 0; i <= kCurvePoints; ++i) {
            float t = static_cast<float>(i) / kCurvePoints;
            m.way.Add(from * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + to * (t * t));
        }
        float turn = std::fabs(m.turn);
        float chord = Distance(from, to);
        m.radius = turn < kStraight ? INFINITY : chord / (2 * std::sin(turn / 2));
        m.speed = turn < kStraight ? kUnlimited : CurveSpeed(m.radius);
    }
    if (m.way.points.size() < 2) m.way.Add(m.way.points.front() + da * 0.05f);
    m_moves.push_back(std::move(m));
}

void TrafficLanes::HoldShort() {
    // Where a junction's lanes meet at a slant (a slip road onto the main road, a side road whose end
    // touches another's start), a car standing at its lane's end would stand in another's way. Such a
    // lane's movements begin where the longest vehicle standing before them is clear of the node's
    // other lanes and of the other lanes' movements: the lane on to there is part of the movement.
    const RoadGraph& g = *m_graph;
    std::vector<Way> swept(m_moves.size());
    for (size_t i = 0; i < m_moves.size(); ++i)
        swept[i] = Extended(m_moves[i], g.lanes[static_cast<size_t>(m_moves[i].in)],
                            g.lanes[static_cast<size_t>(m_moves[i].out)]);
    auto stretch = [&](const RoadLane& l, float from, float to) {
        Way w;
        from = std::max(0.0f, from), to = std::min(l.length(), to);
        w.Add(l.PointAt(from));
        for (size_t p = 0; p < l.points.size(); ++p)
            if (l.along[p] > from && l.along[p] < to) w.Add(l.points[p]);
        w.Add(l.PointAt(to));
        return w;
    };
    for (size_t lane = 0; lane < g.lanes.size(); ++lane) {
        int first = m_firstMove[lane], last = m_firstMove[lane + 1];
        if (first == last) continue;
        const RoadLane& l = g.lanes[lane];
        int node = l.to;
        if (!g.nodes[static_cast<size_t>(node)].junction) continue;
        // What a standing vehicle must keep clear of, and by how much.
        std::vector<std::pair<Way, float>> others;
        for (size_t k = 0; k < g.lanes.size(); ++k) {
            const RoadLane& o = g.lanes[k];
            if (k == lane || static_cast<int>(k) == m_opposite[lane]) continue;
            if (o.to == node) others.emplace_back(stretch(o, o.length() - kNearNode, o.length()), 0.0f);
            if (o.from == node) others.emplace_back(stretch(o, 0, kNearNode), 0.0f);
        }
        for (size_t m = 0; m < m_moves.size(); ++m)
            if (m_moves[m].node == node && m_moves[m].in != static_cast<int>(lane))
                others.emplace_back(swept[m], Spread(m_moves[m].radius) - kWidest / 2);
        float end = l.length();
        for (int mv = first; mv < last; ++mv)
            end = std::min(end, m_moves[static_cast<size_t>(mv)].leaveS);
        // Where it runs beside another lane all the way there is no such place: the end it is.
        float hold = end;
        for (float front = end; front >= std::max(kLongest, end - kHoldReach); front -= kHoldStep) {
            Way body = stretch(l, front - kLongest, front);
            bool clear = std::all_of(others.begin(), others.end(), [&](const std::pair<Way, float>& o) {
                return WayDistance(body, o.first) >= kWidest + o.second + kConflictMargin;
            });
            if (clear) {
                hold = front;
                break;
            }
        }
        if (hold >= end) continue;
        for (int mv = first; mv < last; ++mv) {
            Movement& m = m_moves[static_cast<size_t>(mv)];
            Way way = stretch(l, hold, m.leaveS);
            for (PlanePoint p : m.way.points)
                way.Add(p);
            m.way = std::move(way);
            m.leaveS = hold;
        }
    }
}

void TrafficLanes::FindConflicts() {
    m_crosses.assign(m_graph->nodes.size(), {});
    for (size_t node = 0; node < m_nodeCount.size(); ++node)
        m_crosses[node].assign(static_cast<size_t>(m_nodeCount[node] * m_nodeCount[node]), 0);
    std::vector<std::vector<int>> through(m_graph->nodes.size());
    std::vector<Way> swept(m_moves.size());
    for (size_t i = 0; i < m_moves.size(); ++i) {
        const Movement& m = m_moves[i];
        through[static_cast<size_t>(m.node)].push_back(static_cast<int>(i));
        swept[i] = Extended(m, m_graph->lanes[static_cast<size_t>(m.in)],
                            m_graph->lanes[static_cast<size_t>(m.out)]);
    }
    for (const std::vector<int>& moves : through)
        for (size_t i = 0; i < moves.size(); ++i)
            for (size_t k = i + 1; k < moves.size(); ++k) {
                const Movement& a = m_moves[static_cast<size_t>(moves[i])];
                const Movement& b = m_moves[static_cast<size_t>(moves[k])];
                if (a.in == b.in) continue;
                float apart = Spread(a.radius) + Spread(b.radius) + kConflictMargin;
                if (WayDistance(swept[static_cast<size_t>(moves[i])], swept[static_cast<size_t>(moves[k])]) >=
                    apart)
                    continue;
                auto& table = m_crosses[static_cast<size_t>(a.node)];
                size_t count = static_cast<size_t>(m_nodeCount[static_cast<size_t>(a.node)]);
                table[static_cast<size_t>(a.slot) * count + static_cast<size_t>(b.slot)] = 1;
                table[static_cast<size_t>(b.slot) * count + static_cast<size_t>(a.slot)] = 1;
            }
}

bool TrafficLanes::Conflict(int a, int b) const {
    const Movement& ma = movement(a);
    const Movement& mb = movement(b);
    if (ma.node != mb.node) return false;
    size_t count = static_cast<size_t>(m_nodeCount[static_cast<size_t>(ma.node)]);
    return m_crosses[static_cast<size_t>(ma.node)]
                    [static_cast<size_t>(ma.slot) * count + static_cast<size_t>(mb.slot)] != 0;
}

void TrafficLanes::FindThroughLanes() {
    // A lane goes on for ever when one of its movements leads onto a lane that does.
    size_t n = m_graph->lanes.size();
    m_through.assign(n, 1);
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < n; ++i) {
            if (!m_through[i]) continue;
            bool on = false;
            for (int m = m_firstMove[i]; m < m_firstMove[i + 1] && !on; ++m)
                on = m_through[static_cast<size_t>(m_moves[static_cast<size_t>(m)].out)] != 0;
            if (!on) {
                m_through[i] = 0;
                changed = true;
            }
        }
    }
}

} // namespace tk
