#include "game/traffic/TrafficSim.h"

#include <algorithm>
#include <cmath>

#include "game/traffic/PlaneGeometry.h"
#include "game/traffic/RightOfWay.h"

namespace tk {

namespace {
using namespace plane2;

constexpr float kPi = 3.14159265f;
constexpr float kSideMargin = 0.3f;    // kept beside a car's way besides both half widths, units
constexpr float kGateReach = 10;       // a car asks to go through its node this far before its line
constexpr float kCommitAt = 1.0f;      // and is committed this near its line, units
constexpr float kStopShort = 1.0f;     // it stops this short of its line
constexpr float kWatchNode = 40;       // cars this near their line count as coming to the node
constexpr float kClearTime = 1.0f;     // seconds kept between one car through and the next
constexpr float kOwnSpeed = 4;         // units/s on its own way
constexpr float kStanding = 0.1f;      // units/s: slower counts as standing
constexpr float kChord = 1.5f;         // half the chord a car's heading is measured along
constexpr float kSpeedResponse = 0.5f; // seconds to reach a higher wanted speed
constexpr float kBrakeResponse = 0.2f; // seconds to brake down to a lower one
constexpr float kTruckLook[] = {0, 0.5f, 1.0f, 1.5f, 2.0f}; // seconds ahead the truck is looked for
constexpr float kWalkerLook = 1.0f;                         // seconds ahead a walker is looked for
constexpr float kWalkerCell = 16;                           // units: walkers are found by cells this wide
constexpr float kWalkerReach = 3; // a walker a second away is no further than this from where it is
constexpr int kMostCells = 64;    // cells along each axis at most
constexpr float kOutLaneLook = 8; // units of the lane after a node checked for the truck
// The truck and its trailer swing wide as they pull away or turn: cars keep this much more to each side
// of them, and stop this much further back.
constexpr float kTruckMargin = 1.0f, kTruckGap = 2.0f;
constexpr float kSwingDisc = 4;    // a truck's disc wider than this is its trailer's swing
constexpr float kBackAway = 6;     // a car stuck before the truck backs this far, units
constexpr float kBackSpeed = 1.5f; // units/s
constexpr float kMakeRoom = 3;     // a car at its line in the way of one in the junction backs this far
// A car passes beside the truck, this far from it, no faster than this.
constexpr float kCautionWidth = 3.5f, kCautionSpeed = 5;

// The speed that still stops (or slows to `to`) within `distance` at the comfortable rate.
float Reachable(float to, float distance) {
    return std::sqrt(to * to + 2 * TrafficSim::kComfortBrake * std::max(0.0f, distance));
}
} // namespace

struct TrafficSim::Ahead {
    struct Stretch {
        const std::vector<PlanePoint>* points = nullptr;
        const std::vector<float>* along = nullptr;
        float from = 0, to = 0; ///< arc lengths along the polyline
        float offset = 0;       ///< from the car's centre to `from`, along its way
        int lane = -1;          ///< the lane it is part of, or -1 (a movement, its own way)
        int move = -1;          ///< the movement it is, or -1
    };
    /// The way's straight pieces, clipped to the stretches, up to the reach: where each begins, its
    /// direction and length, and its arc length from the car's centre.
    struct Segment {
        PlanePoint from, dir;
        float length = 0, at = 0;
    };
    static constexpr int kSegments = 64;
    Stretch stretch[5];
    int count = 0;
    float reach = 0;
    Segment segment[kSegments];
    int segments = 0;
    PlanePoint low, high; ///< the box round every segment

    /// Cuts the stretches into segments (after FindAhead).
    void Cut() {
        segments = 0;
        low = {INFINITY, INFINITY};
        high = {-INFINITY, -INFINITY};
        for (int k = 0; k < count; ++k) {
            const Stretch& st = stretch[k];
            const std::vector<PlanePoint>& pts = *st.points;
            const std::vector<float>& al = *st.along;
            for (size_t i = 1; i < pts.size() && segments < kSegments; ++i) {
                if (al[i] <= st.from) continue;
                if (al[i - 1] >= st.to || st.offset + al[i - 1] - st.from > reach) break;
                float s0 = std::max(al[i - 1], st.from), s1 = std::min(al[i], st.to);
                PlanePoint p0 = PointAlong(pts, al, s0), p1 = PointAlong(pts, al, s1);
                float len = s1 - s0;
                segment[segments++] = {p0, len > 1e-4f ? (p1 - p0) * (1 / len) : PlanePoint{0, 1}, len,
                                       st.offset + (s0 - st.from)};
                for (PlanePoint q : {p0, p1}) {
                    low = {std::min(low.x, q.x), std::min(low.y, q.y)};
                    high = {std::max(high.x, q.x), std::max(high.y, q.y)};
                }
            }
        }
    }
    /// True when `p` may be within `margin` of a segment (its box, widened).
    [[nodiscard]] bool Near(PlanePoint p, float margin) const {
        return p.x > low.x - margin && p.x < high.x + margin && p.y > low.y - margin && p.y < high.y + margin;
    }

    void Add(const std::vector<PlanePoint>& p, const std::vector<float>& a, float from, float to,
             float offset, int lane, int move) {
        if (count >= 5 || offset > reach) return;
        stretch[count++] = {&p, &a, from, std::max(from, to), offset, lane, move};
    }
    [[nodiscard]] float end() const {
        if (count == 0) return 0;
        const Stretch& s = stretch[count - 1];
        return s.offset + s.to - s.from;
    }
};

void TrafficSim::Build(const RoadGraph& graph) {
    m_lanes.Build(graph);
    m_cars.clear();
    m_atNode.assign(graph.nodes.size(), {});
}

void TrafficSim::SetRoute(int car, std::vector<int> lanes) {
    SimCar& c = m_cars[static_cast<size_t>(car)];
    c.route.assign(lanes.begin(), lanes.end());
    // The turn at the end of its lane follows the route from now.
    if (c.mode == SimCar::Mode::Lane) {
        Random none(0);
        c.move = Pick(c.lane, c.route, none);
        c.after = c.move >= 0 ? Pick(m_lanes.movement(c.move).out, c.route, none) : -1;
    }
}

int TrafficSim::AddCar(int lane, float s, float length, float width, float cruise, Random& random) {
    SimCar car;
    car.length = length;
    car.width = width;
    car.cruise = cruise;
    EnterLane(car, lane, s, random);
    m_cars.push_back(std::move(car));
    return static_cast<int>(m_cars.size()) - 1;
}

int TrafficSim::Place(int count, const std::vector<PlanePoint>& sizes, PlanePoint keepAway, float clear,
                      Random& random) {
    if (m_lanes.empty() || sizes.empty()) return 0;
    const RoadGraph& g = m_lanes.graph();
    std::vector<int> lanes;
    std::vector<float> upTo; // the running sum of the lanes' room
    float total = 0;
    for (size_t i = 0; i < g.lanes.size(); ++i) {
        float room = g.lanes[i].length() - 20;
        if (room <= 0 || !m_lanes.Through(static_cast<int>(i))) continue;
        lanes.push_back(static_cast<int>(i));
        total += room;
        upTo.push_back(total);
    }
    if (lanes.empty()) return 0;
    int placed = 0;
    for (int k = 0; k < count; ++k) {
        PlanePoint size = sizes[static_cast<size_t>(k) % sizes.size()];
        for (int attempt = 0; attempt < 40; ++attempt) {
            float r = random.Range(0.0f, total);
            size_t pick = static_cast<size_t>(std::lower_bound(upTo.begin(), upTo.end(), r) - upTo.begin());
            pick = std::min(pick, lanes.size() - 1);
            const RoadLane& lane = g.lanes[static_cast<size_t>(lanes[pick])];
            // Off the lane's ends: clear of the node ahead and of the one behind.
            float s = random.Range(8.0f, lane.length() - 12);
            PlanePoint at = lane.PointAt(s);
            if (Distance(at, keepAway) < clear) continue;
            bool free = std::all_of(m_cars.begin(), m_cars.end(), [&](const SimCar& c) {
                return Distance(c.position, at) > (c.length + size.x) / 2 + kStandingGap + 2;
            });
            if (!free) continue;
            AddCar(lanes[pick], s, size.x, size.y, random.Range(0.88f, 1.0f), random);
            ++placed;
            break;
        }
    }
    return placed;
}

void TrafficSim::Discs(PlanePoint position, PlanePoint forward, float length, float width,
                       std::vector<TrafficObstacle>& out, PlanePoint velocity) {
    int n = std::max(1, static_cast<int>(std::ceil(length / width)));
    float r = width / 2;
    float span = std::max(0.0f, length - width);
    for (int i = 0; i < n; ++i) {
        float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
        out.push_back({position + forward * (span * (t - 0.5f)), velocity, r, forward});
    }
}

// ---- Choosing the way ----

int TrafficSim::Pick(int lane, std::deque<int>& route, Random& random) const {
    int first = m_lanes.FirstMovement(lane), count = m_lanes.MovementCount(lane);
    int candidates[16];
    int n = 0;
    bool onlyBack = true;
    for (int m = first; m < first + count; ++m)
        if (m_lanes.Through(m_lanes.movement(m).out) && !m_lanes.movement(m).uTurn) onlyBack = false;
    for (int m = first; m < first + count && n < 16; ++m) {
        const Movement& mv = m_lanes.movement(m);
        if (!m_lanes.Through(mv.out) || (mv.uTurn && !onlyBack)) continue;
        if (!route.empty() && mv.out == route.front()) {
            route.pop_front();
            return m;
        }
        candidates[n++] = m;
    }
    if (n == 0) {
        // Nowhere that goes on: any way out at all (a lane into a dead end stays a dead end).
        return count > 0 ? first : -1;
    }
    return candidates[random.Range(0, n)];
}

void TrafficSim::Choose(SimCar& car, Random& random) {
    if (car.after >= 0 && m_lanes.movement(car.after).in == car.lane) {
        car.move = car.after;
    } else {
        car.move = Pick(car.lane, car.route, random);
    }
    car.after = car.move >= 0 ? Pick(m_lanes.movement(car.move).out, car.route, random) : -1;
}

void TrafficSim::EnterLane(SimCar& car, int lane, float s, Random& random) {
    car.mode = SimCar::Mode::Lane;
    car.lane = lane;
    car.s = s;
    car.committed = false;
    car.waitingAtLine = 0;
    Choose(car, random);
    Pose(car);
}

// ---- The step ----

void TrafficSim::Prepare(const TrafficObstacles& obstacles) {
    m_discs.clear();
    m_discOwner.clear();
    for (size_t i = 0; i < m_cars.size(); ++i) {
        const SimCar& c = m_cars[i];
        Discs(c.position, c.forward, c.length, c.width, m_discs, c.forward * c.speed);
        m_discOwner.resize(m_discs.size(), static_cast<int>(i));
    }
    m_truckFrom = m_discs.size();
    for (const TrafficObstacle& o : obstacles.truck) {
        m_discs.push_back(o);
        m_discOwner.push_back(-1);
    }
    // The trailer's swing counts as the truck's, where it stands.
    if (obstacles.swing.radius > 0) {
        m_discs.push_back(obstacles.swing);
        m_discOwner.push_back(-1);
    }
    m_walkersFrom = m_discs.size();
    m_walkersLow = {INFINITY, INFINITY};
    m_walkersHigh = {-INFINITY, -INFINITY};
    for (const TrafficObstacle& o : obstacles.walkers) {
        m_discs.push_back(o);
        m_discOwner.push_back(-2);
        PlanePoint ahead = o.position + o.velocity * kWalkerLook;
        m_walkersLow = {std::min({m_walkersLow.x, o.position.x, ahead.x}),
                        std::min({m_walkersLow.y, o.position.y, ahead.y})};
        m_walkersHigh = {std::max({m_walkersHigh.x, o.position.x, ahead.x}),
                         std::max({m_walkersHigh.y, o.position.y, ahead.y})};
    }
    // The walkers by cell, so that each car looks only at those near its way.
    m_cellsX = m_cellsY = 0;
    if (m_walkersFrom < m_discs.size()) {
        m_cellsX =
            std::min(kMostCells, static_cast<int>((m_walkersHigh.x - m_walkersLow.x) / kWalkerCell) + 1);
        m_cellsY =
            std::min(kMostCells, static_cast<int>((m_walkersHigh.y - m_walkersLow.y) / kWalkerCell) + 1);
        m_cellStart.assign(static_cast<size_t>(m_cellsX * m_cellsY) + 1, 0);
        auto cellOf = [&](size_t i) {
            const TrafficObstacle& o = m_discs[i];
            int x = std::min(m_cellsX - 1, static_cast<int>((o.position.x - m_walkersLow.x) / kWalkerCell));
            int y = std::min(m_cellsY - 1, static_cast<int>((o.position.y - m_walkersLow.y) / kWalkerCell));
            return static_cast<size_t>(y * m_cellsX + x);
        };
        for (size_t i = m_walkersFrom; i < m_discs.size(); ++i)
            ++m_cellStart[cellOf(i) + 1];
        for (size_t c = 1; c < m_cellStart.size(); ++c)
            m_cellStart[c] += m_cellStart[c - 1];
        m_cellWalkers.assign(m_discs.size() - m_walkersFrom, 0);
        std::vector<int>& fill = m_cellFill;
        fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
        for (size_t i = m_walkersFrom; i < m_discs.size(); ++i)
            m_cellWalkers[static_cast<size_t>(fill[cellOf(i)]++)] = static_cast<int>(i);
    }
    for (int node : m_touchedNodes)
        m_atNode[static_cast<size_t>(node)].clear();
    m_touchedNodes.clear();
    for (size_t i = 0; i < m_cars.size(); ++i) {
        const SimCar& c = m_cars[i];
        bool coming = c.mode == SimCar::Mode::Lane && c.move >= 0 && FrontToLine(c) < kWatchNode;
        if (!coming && c.mode != SimCar::Mode::Turn) continue;
        int node = m_lanes.movement(c.move).node;
        std::vector<int>& at = m_atNode[static_cast<size_t>(node)];
        if (at.empty()) m_touchedNodes.push_back(node);
        at.push_back(static_cast<int>(i));
    }
}

bool TrafficSim::CanStop(const SimCar& car) const {
    return FrontToLine(car) > car.speed * car.speed / (2 * kComfortBrake) + kCommitAt;
}

float TrafficSim::FrontToLine(const SimCar& car) const {
    if (car.mode != SimCar::Mode::Lane || car.move < 0) return INFINITY;
    return m_lanes.movement(car.move).leaveS - (car.s + car.length / 2);
}

void TrafficSim::FindAhead(const SimCar& car, float reach, Ahead& a) const {
    a.count = 0;
    a.reach = reach;
    const RoadGraph& g = m_lanes.graph();
    auto laneStretch = [&](int lane, float from, int move, float offset) {
        const RoadLane& l = g.lanes[static_cast<size_t>(lane)];
        float to = move >= 0 ? m_lanes.movement(move).leaveS : l.length();
        a.Add(l.points, l.along, from, to, offset, lane, -1);
    };
    auto moveStretch = [&](int move, float from, float offset) {
        const Movement& m = m_lanes.movement(move);
        a.Add(m.way.points, m.way.along, from, m.way.length(), offset, -1, move);
    };
    int move = car.move, after = car.after;
    switch (car.mode) {
    case SimCar::Mode::Knocked:
        return;
    case SimCar::Mode::Own:
        a.Add(car.own.points, car.own.along, car.s, car.own.length(), 0, -1, -1);
        laneStretch(car.lane, car.joinS, move, a.end());
        if (move >= 0) moveStretch(move, 0, a.end());
        if (move >= 0) laneStretch(m_lanes.movement(move).out, m_lanes.movement(move).joinS, after, a.end());
        return;
    case SimCar::Mode::Lane:
        laneStretch(car.lane, car.s, move, 0);
        if (move < 0) return;
        moveStretch(move, 0, a.end());
        break;
    case SimCar::Mode::Turn:
        moveStretch(move, car.s, 0);
        break;
    }
    const Movement& m = m_lanes.movement(move);
    laneStretch(m.out, m.joinS, after, a.end());
    if (after < 0) return;
    moveStretch(after, 0, a.end());
    const Movement& n = m_lanes.movement(after);
    laneStretch(n.out, n.joinS, -1, a.end());
}

TrafficSim::Blocker TrafficSim::NearestAhead(size_t self, const Ahead& a) const {
    const SimCar& car = m_cars[self];
    Blocker best;
    float reach = a.reach + 4;
    // The cars and the truck one by one; walkers from the cells round the way ahead only.
    size_t end = m_walkersFrom;
    m_nearWalkers.clear();
    if (m_walkersFrom < m_discs.size() && a.segments > 0) {
        float margin = car.width / 2 + kWalkerReach;
        int x0 = std::max(0, static_cast<int>((a.low.x - margin - m_walkersLow.x) / kWalkerCell));
        int x1 = std::min(m_cellsX - 1, static_cast<int>((a.high.x + margin - m_walkersLow.x) / kWalkerCell));
        int y0 = std::max(0, static_cast<int>((a.low.y - margin - m_walkersLow.y) / kWalkerCell));
        int y1 = std::min(m_cellsY - 1, static_cast<int>((a.high.y + margin - m_walkersLow.y) / kWalkerCell));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int cell = y * m_cellsX + x;
                for (int k = m_cellStart[static_cast<size_t>(cell)];
                     k < m_cellStart[static_cast<size_t>(cell) + 1]; ++k)
                    m_nearWalkers.push_back(m_cellWalkers[static_cast<size_t>(k)]);
            }
    }
    auto discAt = [&](size_t n) { return n < end ? n : static_cast<size_t>(m_nearWalkers[n - end]); };
    size_t total = end + m_nearWalkers.size();
    // The first place along the car's way where `p` is within `tolerance` of it: the arc length from
    // the car's centre and the way's direction there.
    auto along = [&](PlanePoint p, float tolerance, float& at, PlanePoint& dir) {
        if (Dot(p - car.position, car.forward) < 0) return false; // behind the car's centre
        if (!a.Near(p, tolerance)) return false;
        float t2 = tolerance * tolerance;
        for (int k = 0; k < a.segments; ++k) {
            const Ahead::Segment& sg = a.segment[k];
            float u = std::clamp(Dot(p - sg.from, sg.dir), 0.0f, sg.length);
            if (DistanceSquared(p, sg.from + sg.dir * u) > t2) continue;
            at = sg.at + u;
            dir = sg.dir;
            return true;
        }
        return false;
    };
    for (size_t n = 0; n < total; ++n) {
        size_t i = discAt(n);
        int owner = m_discOwner[i];
        if (owner == static_cast<int>(self)) continue;
        const TrafficObstacle& o = m_discs[i];
        if (DistanceSquared(o.position, car.position) > (reach + o.radius + 12) * (reach + o.radius + 12))
            continue;
        // A car caught inside the trailer's swing drives on out of it.
        if (owner == -1 && o.radius > kSwingDisc &&
            DistanceSquared(o.position, car.position) <
                (o.radius + car.length / 2) * (o.radius + car.length / 2))
            continue;
        // A car already in a junction or turning round gets on past a truck that stands, without the
        // wide berth: the truck waits for it.
        bool under = car.mode == SimCar::Mode::Own || car.mode == SimCar::Mode::Turn;
        bool berth = owner == -1 && !(under && Dot(o.velocity, o.velocity) < 0.1f);
        float tolerance = car.width / 2 + o.radius + kSideMargin + (berth ? kTruckMargin : 0);
        if (owner == -1) {
            // Near the truck a car goes slowly: it may swing out, or be set down somewhere by a station.
            float at = 0;
            PlanePoint dir;
            if (along(o.position, tolerance + kCautionWidth, at, dir))
                best.caution = std::min(best.caution, at - car.length / 2 - o.radius);
        }
        bool isCar = owner >= 0 && m_cars[static_cast<size_t>(owner)].mode != SimCar::Mode::Knocked;
        // The truck is looked for where it heads too; a walker a second on.
        const float* looks = kTruckLook;
        int lookCount = 1;
        float walkerLook[] = {0, kWalkerLook};
        // Where the truck heads counts only while it is ahead: coming up behind, it heads past the car.
        if (owner == -1 && Dot(o.position - car.position, car.forward) > 0)
            lookCount = static_cast<int>(std::size(kTruckLook));
        if (owner == -2) looks = walkerLook, lookCount = 2;
        for (int l = 0; l < lookCount; ++l) {
            PlanePoint p = o.position + o.velocity * looks[l];
            float at = 0;
            PlanePoint dir;
            if (!along(p, tolerance, at, dir)) continue;
            float gap = at - car.length / 2 - o.radius - (berth ? kTruckGap : 0);
            if (owner == -1 && gap < 0) {
                // Already alongside the truck within its berth: a car clear of its body drives on, away
                // from it, rather than stand where the truck may swing round.
                float base = car.width / 2 + o.radius + kSideMargin;
                if (!along(p, base, at, dir)) continue;
                gap = at - car.length / 2 - o.radius;
            }
            if (gap < best.gap) {
                best.gap = gap;
                best.speed = isCar || owner == -1 ? Dot(o.velocity, dir) : 0;
                best.car = isCar;
                best.truck = owner == -1;
                best.owner = owner;
            }
        }
    }
    return best;
}

float TrafficSim::FreeSpeed(const SimCar& car, const Ahead& a) const {
    float v = INFINITY;
    float lag = car.speed * kBrakeResponse; // the brakes bite this much later
    for (int k = 0; k < a.count; ++k) {
        const Ahead::Stretch& st = a.stretch[k];
        float limit = INFINITY;
        if (st.lane >= 0) {
            limit = m_lanes.Limit(st.lane) * car.cruise;
            for (const LaneBend& b : m_lanes.Bends(st.lane))
                if (b.s > st.from && b.s < st.to)
                    v = std::min(v, Reachable(b.speed, st.offset + b.s - st.from - lag));
        } else if (st.move >= 0) {
            limit = m_lanes.movement(st.move).speed;
        } else {
            limit = kOwnSpeed;
        }
        // Where the car is, the limit holds now; further on it is braked to in time.
        v = std::min(v, k == 0 ? limit : Reachable(limit, st.offset - car.length / 2 - lag));
    }
    return std::isfinite(v) ? v : TrafficLanes::kDefaultSpeed * car.cruise;
}

bool TrafficSim::TruckNear(const SimCar& car, const Way& way, float from, float to, float tolerance) const {
    for (size_t i = m_truckFrom; i < m_walkersFrom; ++i) {
        const TrafficObstacle& o = m_discs[i];
        // A truck behind the car heads past it: only where it is counts.
        bool behind = Dot(o.position - car.position, car.forward) < 0;
        for (float look : kTruckLook) {
            if (look > 0 && behind) break;
            PlanePoint p = o.position + o.velocity * look;
            for (size_t k = 1; k < way.points.size(); ++k) {
                if (way.along[k] < from || way.along[k - 1] > to) continue;
                if (DistanceToSegment(p, way.points[k - 1], way.points[k]) <
                    tolerance + o.radius + kTruckMargin)
                    return true;
            }
        }
    }
    return false;
}

bool TrafficSim::MayEnter(size_t self) const {
    const SimCar& car = m_cars[self];
    const Movement& m = m_lanes.movement(car.move);
    const RoadGraph& g = m_lanes.graph();
    const RoadNode& node = g.nodes[static_cast<size_t>(m.node)];
    float tolerance = car.width / 2 + kSideMargin;
    // The truck in the junction, or about to be.
    if (TruckNear(car, m.way, 0, m.way.length(), tolerance)) return false;
    const RoadLane& out = g.lanes[static_cast<size_t>(m.out)];
    Way exit;
    exit.Add(out.PointAt(m.joinS));
    exit.Add(out.PointAt(m.joinS + kOutLaneLook));
    if (exit.points.size() > 1 && TruckNear(car, exit, 0, exit.length(), tolerance)) return false;
    // Room on the lane beyond, so as not to stand in the junction.
    for (const SimCar& o : m_cars)
        if (&o != &car && o.mode == SimCar::Mode::Lane && o.lane == m.out && o.speed < 2 &&
            o.s - o.length / 2 < m.joinS + car.length + kStandingGap && o.s > m.joinS - 2)
            return false;
    float speed = std::max(car.speed, 1.0f);
    float eta = std::max(0.0f, FrontToLine(car)) / speed;
    float through = eta + (m.way.length() + car.length) / std::max(std::min(speed, m.speed), 3.0f);
    const RoadLane& in = g.lanes[static_cast<size_t>(m.in)];
    Approach me{Unit(in.points.back() - in.points[in.points.size() - 2]), in.yield, m.turn};
    for (int j : m_atNode[static_cast<size_t>(m.node)]) {
        if (static_cast<size_t>(j) == self) continue;
        const SimCar& o = m_cars[static_cast<size_t>(j)];
        if (!m_lanes.Conflict(car.move, o.move)) continue;
        // Already in the junction, or committed to it: it goes first.
        if (o.mode == SimCar::Mode::Turn || o.committed) return false;
        float oEta = std::max(0.0f, FrontToLine(o)) / std::max(o.speed, 0.5f);
        if (oEta > through + kClearTime) continue; // it comes once this car is through
        const Movement& om = m_lanes.movement(o.move);
        const RoadLane& oin = g.lanes[static_cast<size_t>(om.in)];
        Approach other{Unit(oin.points.back() - oin.points[oin.points.size() - 2]), oin.yield, om.turn};
        // One that has waited long at its line goes before those that can still stop for it (so a stream
        // never starves it), and when everyone waits for someone, who has waited longest goes.
        bool oFirst = o.waitingAtLine > kWaitedLong &&
                      (o.waitingAtLine > car.waitingAtLine ||
                       (o.waitingAtLine == car.waitingAtLine && static_cast<size_t>(j) < self));
        bool meFirst = !oFirst && car.waitingAtLine > kWaitedLong;
        if (oFirst && (car.waitingAtLine > 0 || CanStop(car))) return false;
        if (meFirst && (o.waitingAtLine > 0 || CanStop(o))) continue;
        FirstToGo first = WhoGoesFirst(node.rule, me, other);
        if (first == FirstToGo::Me) continue;
        if (first == FirstToGo::Other) return false;
        // Equals from one side: who reaches the node first.
        if (oEta < eta - 0.01f || (std::fabs(oEta - eta) <= 0.01f && static_cast<size_t>(j) < self))
            return false;
    }
    return true;
}

bool TrafficSim::TurnRound(size_t self, Random& random) {
    SimCar& car = m_cars[self];
    if (car.mode != SimCar::Mode::Lane) return false;
    int back = m_lanes.Opposite(car.lane);
    if (back < 0 || !m_lanes.Through(back)) return false;
    const RoadLane& lane = m_lanes.graph().lanes[static_cast<size_t>(back)];
    float off = 0;
    float joinS = lane.Project(car.position, off);
    if (off < 1 || joinS < 1 || joinS > lane.length() - 2) return false;
    // Nobody coming on the lane back, nor the truck in the way of the turn.
    for (const SimCar& o : m_cars)
        if (&o != &car && o.mode == SimCar::Mode::Lane && o.lane == back && o.s > joinS - 35 &&
            o.s < joinS + 8)
            return false;
    PlanePoint p = car.position, q = lane.PointAt(joinS);
    PlanePoint centre = (p + q) * 0.5f;
    float r = Distance(p, q) / 2;
    Way own;
    for (int i = 0; i <= 10; ++i) {
        float t = kPi * static_cast<float>(i) / 10;
        own.Add(centre + (p - centre) * std::cos(t) + car.forward * (r * std::sin(t)));
    }
    // A car's body swings out past its way on so tight a turn: half a unit more.
    if (TruckNear(car, own, 0, own.length(), car.width / 2 + kSideMargin + 0.5f)) return false;
    car.mode = SimCar::Mode::Own;
    car.own = std::move(own);
    car.s = 0;
    car.lane = back;
    car.joinS = joinS;
    car.committed = false;
    car.standing = 0;
    car.route.clear();
    car.after = -1;
    car.move = Pick(back, car.route, random);
    if (car.move >= 0) car.after = Pick(m_lanes.movement(car.move).out, car.route, random);
    return true;
}

void TrafficSim::Step(float dt, const TrafficObstacles& obstacles, Random& random) {
    if (m_lanes.empty() || !(dt > 0)) return;
    Prepare(obstacles);
    std::vector<float> wanted(m_cars.size(), 0);
    Ahead ahead;
    for (size_t i = 0; i < m_cars.size(); ++i) {
        SimCar& car = m_cars[i];
        if (car.mode == SimCar::Mode::Knocked) continue;
        float v = car.speed;
        float reach = std::clamp(v * v / (2 * kComfortBrake) + v * kTimeGap + kStandingGap + car.length + 12,
                                 18.0f, 90.0f);
        FindAhead(car, reach, ahead);
        ahead.Cut();
        float target = FreeSpeed(car, ahead);
        bool heldByCar = false;
        Blocker b = NearestAhead(i, ahead);
        float turnRoundAfter = b.truck ? kTurnFromTruckAfter : kTurnRoundAfter;
        if (std::isfinite(b.caution))
            target = std::min(target, Reachable(kCautionSpeed, b.caution - kStandingGap));
        if (std::isfinite(b.gap)) {
            float lead = std::max(0.0f, b.speed);
            float safe = b.car ? Reachable(lead, b.gap - kStandingGap) : Reachable(0, b.gap - kStandingGap);
            // Behind one on the move, the time gap; up to one that stands, braking to stop behind it.
            float follow = lead > 0.5f ? lead + (b.gap - kStandingGap - v * kTimeGap) / kTimeGap : INFINITY;
            float v2 = std::max(0.0f, std::min(follow, safe));
            if (b.gap < kStandingGap + 0.5f && v2 < 0.5f) v2 = 0; // close enough: stand
            if (v2 < target) {
                target = v2;
                heldByCar = b.car;
            }
        }
        // The line at the end of the lane: through only when the node's rule lets it.
        float line = FrontToLine(car);
        const bool junction =
            car.mode == SimCar::Mode::Lane && car.move >= 0 &&
            m_lanes.graph().nodes[static_cast<size_t>(m_lanes.movement(car.move).node)].junction;
        bool cleared = true;
        if (junction && !car.committed) {
            cleared = line < v * v / (2 * kComfortBrake) + kGateReach && MayEnter(i);
            if (cleared && line < kCommitAt) car.committed = true;
            if (!cleared) {
                float stop = Reachable(0, line - kStopShort);
                stop = std::min(stop, std::max(0.0f, line - kStopShort) / kSpeedResponse);
                if (stop < target) {
                    target = stop;
                    heldByCar = true; // giving way, not blocked
                }
            }
            bool atLine = line < 3 && v < kStanding * 5;
            car.waitingAtLine = !cleared && atLine ? car.waitingAtLine + dt : 0;
        }
        wanted[i] = target;
        // In the junction, held by a car whose nose stands over its way at that car's line: that car
        // backs off a little to let it through (a skewed junction's lines can stand so close).
        if (car.mode == SimCar::Mode::Turn && b.owner >= 0 && v < kStanding && car.standing > 1) {
            SimCar& o = m_cars[static_cast<size_t>(b.owner)];
            if (o.mode == SimCar::Mode::Lane && !o.committed && o.speed < kStanding && o.backing <= 0 &&
                FrontToLine(o) < 3)
                o.backing = kMakeRoom;
        }
        car.stopsWithin = INFINITY;
        if (target < 0.5f) car.stopsWithin = v * v / (2 * kComfortBrake);
        if (junction && !car.committed && !cleared)
            car.stopsWithin = std::min(car.stopsWithin, std::max(0.0f, line));
        if (v < kStanding && target < kStanding) {
            car.standing += dt;
            // Stuck before the truck with no room to turn round: back away to make some.
            if (car.standing > turnRoundAfter && !heldByCar && !TurnRound(i, random) && b.truck &&
                car.mode == SimCar::Mode::Lane && car.backing <= 0)
                car.backing = kBackAway;
        } else {
            car.standing = 0;
        }
    }
    for (size_t i = 0; i < m_cars.size(); ++i) {
        SimCar& car = m_cars[i];
        if (car.mode == SimCar::Mode::Knocked) continue;
        float gap = wanted[i] - car.speed;
        float a = std::clamp(gap / (gap < 0 ? kBrakeResponse : kSpeedResponse), -kHardBrake, kAccel);
        car.speed = std::max(0.0f, car.speed + a * dt);
        if (wanted[i] <= 0 && car.speed < kStanding) car.speed = 0;
        Advance(car, dt, random);
    }
}

void TrafficSim::Advance(SimCar& car, float dt, Random& random) {
    if (car.backing > 0) {
        // Backing along its lane, while nothing is close behind and the lane goes back that far.
        float step = kBackSpeed * dt;
        bool room = car.mode == SimCar::Mode::Lane && car.s - step > car.length;
        for (const SimCar& o : m_cars)
            if (&o != &car &&
                Distance(o.position, car.position) < (o.length + car.length) / 2 + kStandingGap &&
                Dot(o.position - car.position, car.forward) < 0)
                room = false;
        if (room) {
            car.s -= step;
            car.backing -= step;
        } else {
            car.backing = 0;
        }
        car.speed = 0;
        Pose(car);
        return;
    }
    float ds = car.speed * dt;
    car.s += ds;
    for (int guard = 0; guard < 4; ++guard) {
        if (car.mode == SimCar::Mode::Lane) {
            const RoadLane& lane = m_lanes.graph().lanes[static_cast<size_t>(car.lane)];
            if (car.move < 0) {
                // A lane that leads nowhere: stop at its end.
                if (car.s >= lane.length()) car.s = lane.length(), car.speed = 0;
                break;
            }
            const Movement& m = m_lanes.movement(car.move);
            bool gated = m_lanes.graph().nodes[static_cast<size_t>(m.node)].junction;
            if (car.s < m.leaveS) break;
            if (gated && !car.committed) {
                car.s = m.leaveS;
                car.speed = 0;
                break;
            }
            car.s -= m.leaveS;
            car.mode = SimCar::Mode::Turn;
            continue;
        }
        if (car.mode == SimCar::Mode::Turn) {
            const Movement& m = m_lanes.movement(car.move);
            if (car.s < m.way.length()) break;
            float excess = car.s - m.way.length();
            EnterLane(car, m.out, m.joinS + excess, random);
            continue;
        }
        if (car.mode == SimCar::Mode::Own) {
            if (car.s < car.own.length()) break;
            float excess = car.s - car.own.length();
            int move = car.move, after = car.after;
            car.mode = SimCar::Mode::Lane;
            car.s = car.joinS + excess;
            car.committed = false;
            car.waitingAtLine = 0;
            car.move = move;
            car.after = after;
            if (car.move < 0) Choose(car, random);
            continue;
        }
        break;
    }
    Pose(car);
}

void TrafficSim::Pose(SimCar& car) const {
    const std::vector<PlanePoint>* points = nullptr;
    const std::vector<float>* along = nullptr;
    switch (car.mode) {
    case SimCar::Mode::Knocked:
        return;
    case SimCar::Mode::Lane: {
        const RoadLane& l = m_lanes.graph().lanes[static_cast<size_t>(car.lane)];
        points = &l.points;
        along = &l.along;
        break;
    }
    case SimCar::Mode::Turn: {
        const Movement& m = m_lanes.movement(car.move);
        points = &m.way.points;
        along = &m.way.along;
        break;
    }
    case SimCar::Mode::Own:
        points = &car.own.points;
        along = &car.own.along;
        break;
    }
    car.position = PointAlong(*points, *along, car.s);
    PlanePoint d = PointAlong(*points, *along, car.s + kChord) - PointAlong(*points, *along, car.s - kChord);
    if (Length(d) > 1e-3f) car.forward = Unit(d);
}

// ---- Knocks ----

void TrafficSim::Knock(int car) {
    SimCar& c = m_cars[static_cast<size_t>(car)];
    c.mode = SimCar::Mode::Knocked;
    c.speed = 0;
    c.committed = false;
    c.standing = 0;
}

void TrafficSim::SetKnockedPose(int car, PlanePoint position, PlanePoint forward) {
    SimCar& c = m_cars[static_cast<size_t>(car)];
    c.position = position;
    c.forward = Unit(forward);
}

void TrafficSim::Rejoin(int car, Random& random) {
    SimCar& c = m_cars[static_cast<size_t>(car)];
    const RoadGraph& g = m_lanes.graph();
    int best = -1;
    float bestScore = INFINITY, bestS = 0, bestDistance = 0;
    for (size_t i = 0; i < g.lanes.size(); ++i) {
        if (!m_lanes.Through(static_cast<int>(i))) continue;
        float d = 0;
        float s = g.lanes[i].Project(c.position, d);
        float align = Dot(g.lanes[i].DirectionAt(s), c.forward);
        float score = d + (align < 0 ? 1000 : 0) + (1 - align) * 3;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
            bestS = s;
            bestDistance = d;
        }
    }
    if (best < 0) return;
    const RoadLane& lane = g.lanes[static_cast<size_t>(best)];
    float joinS = std::min(bestS + std::max(6.0f, 2 * bestDistance), lane.length() - 0.5f);
    PlanePoint q = lane.PointAt(joinS);
    // A curve from where the car points onto the lane.
    PlanePoint control = c.position + c.forward * (Distance(c.position, q) * 0.5f);
    c.own = {};
    for (int i = 0; i <= 10; ++i) {
        float t = static_cast<float>(i) / 10;
        c.own.Add(c.position * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + q * (t * t));
    }
    if (c.own.points.size() < 2) c.own.Add(c.position + c.forward * 0.5f);
    c.mode = SimCar::Mode::Own;
    c.s = 0;
    c.lane = best;
    c.joinS = joinS;
    c.speed = 0;
    c.route.clear();
    c.move = Pick(best, c.route, random);
    c.after = c.move >= 0 ? Pick(m_lanes.movement(c.move).out, c.route, random) : -1;
    // Its way back must not end past the lane's turn.
    if (c.move >= 0 && joinS > m_lanes.movement(c.move).leaveS) c.joinS = m_lanes.movement(c.move).leaveS;
    Pose(c);
}

} // namespace tk
