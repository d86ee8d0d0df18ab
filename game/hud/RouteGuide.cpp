#include "game/hud/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/controls/GameLayers.h"
#include "game/hud/GoalGuide.h"
#include "game/stations/OilStation.h"
#include "platform/bot/RoutePlanner.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(RouteGuide) {
    r.field("turnText", &RouteGuide::turnText);
    r.field("chevronColour", &RouteGuide::chevronColour);
    r.field("mapColour", &RouteGuide::mapColour);
    r.field("chevronCount", &RouteGuide::chevronCount);
    r.field("chevronSpacing", &RouteGuide::chevronSpacing);
    r.field("chevronsFrom", &RouteGuide::chevronsFrom);
    r.field("mapHeight", &RouteGuide::mapHeight);
    r.field("mapWidth", &RouteGuide::mapWidth);
    r.field("offRoute", &RouteGuide::offRoute);
    r.field("lastStretch", &RouteGuide::lastStretch);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        for (const char* name : {"chevronSpacing", "offRoute"}) {
            auto it = fields.find(name);
            if (it != fields.end() && it->second->isNumber() && it->second->asNumber() <= 0)
                report(name, std::string(name) + " must be positive", false);
        }
    });
}

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr double kReplanEvery = 1.0;   // seconds between plans while the truck is off the route
constexpr float kProjectWindow = 40;   // world units of route searched beyond the last place
constexpr int kMapSegments = 48;       // pieces of the mini-map line
constexpr float kRoundTheBlock = 2.5f; // a route this many times longer than the straight line ...
constexpr float kBesideTheTruck = 35;  // ... to a goal this near goes round the block
constexpr float kChevronHeight = 0.06f;
// A bend this near a roundabout's node is part of the way through it; a way through is at most this long.
constexpr float kRoundaboutReach = 25, kLongestRoundabout = 160;
// Through a roundabout, a swing under this is straight on, over the other one back the way it came.
constexpr float kStraightOn = 30, kTurnBack = 150;
constexpr float kLookAgain = 50; // units driven before a route with no turn in reach is looked at again

PlanePoint Flat(Vector3 v) {
    return {v.x, v.z};
}

float Distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void Place(GameObject& o, PlanePoint at, float height, float yawDegrees) {
    o.transform().SetPosition({at.x, height, at.y});
    o.transform().SetEulerAngles({0, yawDegrees, 0});
}

MeshRenderer& Paint(GameObject& o, MeshKind mesh, Vector3 size, Color colour) {
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.color = colour;
    r.unlit = true;
    r.castShadows = false;
    return r;
}
} // namespace

std::string RouteGuide::TurnLine(float angle, float distance) {
    std::string way = angle < 0 ? "Turn left" : "Turn right";
    if (distance < 8) return way + " now";
    long rounded = std::max(10L, std::lround(distance / 10) * 10);
    return way + " in " + std::to_string(rounded) + " m";
}

std::string RouteGuide::RoundaboutLine(float angle, float distance) {
    std::string way = std::fabs(angle) < kStraightOn ? "go straight on"
                      : std::fabs(angle) > kTurnBack ? "turn back"
                      : angle < 0                    ? "turn left"
                                                     : "turn right";
    if (distance < 8) return "At the roundabout: " + way;
    long rounded = std::max(10L, std::lround(distance / 10) * 10);
    return "Roundabout in " + std::to_string(rounded) + " m: " + way;
}

bool RouteGuide::AcrossRoundabout(const Route& route, const RoadGraph& graph, RouteTurn& turn) {
    auto nearRoundabout = [&graph](PlanePoint p) {
        for (const RoadNode& n : graph.nodes)
            if (n.kind == NodeKind::Roundabout && Distance(n.position, p) < kRoundaboutReach) return true;
        return false;
    };
    if (!turn.found() || !nearRoundabout(route.PointAt(turn.at))) return false;
    float in = turn.at, out = turn.at;
    while (in > 0 && nearRoundabout(route.PointAt(in - 1)))
        in -= 1;
    while (out < route.length() && out - in < kLongestRoundabout && nearRoundabout(route.PointAt(out + 1)))
        out += 1;
    float before = RouteHeading(route, std::max(0.0f, in - 3));
    float after = RouteHeading(route, std::min(route.length(), out));
    turn = {in, std::remainder(after - before, 360.0f), out - in};
    return true;
}

void RouteGuide::Start() {
    m_guide = GetComponent<GoalGuide>();
}

void RouteGuide::MakeMarks() {
    if (!m_chevrons.empty() || !m_segments.empty()) return;
    // A chevron is two bars meeting at its tip, flat on the road, pointing along the route.
    for (int i = 0; i < chevronCount; ++i) {
        GameObject& c = engine().CreateGameObject("RouteChevron");
        for (float side : {-1.0f, 1.0f}) {
            GameObject& arm = engine().CreateGameObject("RouteChevronArm", &c);
            arm.transform().SetLocalPosition({side * 0.8f, 0, 0.3f});
            arm.transform().SetLocalRotation(Quaternion::Euler({0, -side * 40, 0}));
            Paint(arm, MeshKind::Box, {0.6f, 0.04f, 2.5f}, chevronColour);
        }
        c.SetActive(false);
        m_chevrons.emplace_back(&c);
    }
    for (int i = 0; i < kMapSegments; ++i) {
        GameObject& s = engine().CreateGameObject("RouteMapLine");
        s.layer = GameLayers::kRadar;
        Paint(s, MeshKind::Box, {mapWidth, 0.2f, 1}, mapColour);
        s.SetActive(false);
        m_segments.emplace_back(&s);
    }
}

void RouteGuide::SetShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    if (!shown) {
        for (const Ref<GameObject>& c : m_chevrons)
            if (c) c->SetActive(false);
        for (const Ref<GameObject>& s : m_segments)
            if (s) s->SetActive(false);
        m_chevronMark = m_mapMark = -1;
    }
}

void RouteGuide::Hide() {
    m_held = false;
    m_station = nullptr;
    m_route = {};
    SetShown(false);
    if (turnText && !turnText->text().empty()) turnText->SetText("");
}

void RouteGuide::Replan() {
    m_held = false;
    m_station = nullptr;
}

RouteGuide::Hint RouteGuide::Guide(const GameObject* station, const Transform& truck) {
    if (!station) {
        Hide();
        return {};
    }
    const RoadGraph& graph = engine().service<RoadNetwork>().graph();
    if (graph.empty()) return {};
    MakeMarks();
    if (Unmoved(*station, truck)) {
        if (turnText && turnText->text() != m_hint.line) turnText->SetText(m_hint.line);
        return m_hint;
    }
    m_held = false;
    double now = time().time();
    bool strayed = false;
    if (station != m_station) {
        Plan(*station, truck);
    } else {
        Follow(truck);
        PlanePoint on = m_route.PointAt(m_progress);
        strayed = Distance(on, Flat(truck.position())) > offRoute;
        if (strayed && now - m_plannedAt >= kReplanEvery) Plan(*station, truck);
    }
    if (m_route.empty()) {
        SetShown(false);
        return {};
    }
    SetShown(true);
    DrawChevrons();
    DrawMap();
    Hint hint = Read(truck, *station);
    if (turnText && turnText->text() != hint.line) turnText->SetText(hint.line);
    // Off the route the next frames may plan again (after a while, standing still): no hint is held.
    if (!strayed) {
        m_held = true;
        m_hint = hint;
        m_heldStation = station->id();
        m_heldTruck = truck.gameObject().id();
        m_stationVersion = station->transform().poseVersion();
        m_truckVersion = truck.poseVersion();
        m_heldPlans = m_plans;
        m_heldSettings[0] = lastStretch;
        m_heldSettings[1] = chevronSpacing;
        m_heldSettings[2] = chevronsFrom;
    }
    return hint;
}

bool RouteGuide::Unmoved(const GameObject& station, const Transform& truck) const {
    return m_held && &station == m_station && station.id() == m_heldStation &&
           truck.gameObject().id() == m_heldTruck && station.transform().poseVersion() == m_stationVersion &&
           truck.poseVersion() == m_truckVersion && m_plans == m_heldPlans &&
           lastStretch == m_heldSettings[0] && chevronSpacing == m_heldSettings[1] &&
           chevronsFrom == m_heldSettings[2];
}

void RouteGuide::Plan(const GameObject& station, const Transform& truck) {
    m_station = &station;
    m_plannedAt = time().time();
    ++m_plans;
    PlanRequest req;
    req.from = Flat(truck.position());
    Vector3 f = truck.forward();
    float n = std::hypot(f.x, f.z);
    req.heading = n > 1e-5f ? PlanePoint{f.x / n, f.z / n} : PlanePoint{0, 1};
    req.goal = Flat(station.transform().position());
    // The route keeps off the other open stations, as a driver must: a pad crossed takes the truck in.
    if (m_guide)
        for (const OilStation* s : m_guide->stations())
            if (&s->gameObject() != &station && s->gameObject().activeInHierarchy())
                req.avoid.push_back(Flat(s->transform().position()));
    m_route = {};
    if (!PlanRoute(engine().service<RoadNetwork>().graph(), req, m_route) || m_route.lanes == 0) m_route = {};
    m_progress = 0;
    m_chevronMark = m_mapMark = -1;
    m_turnFrom = -1;
    // The map line: the route cut into pieces, each a bar from its start to its end.
    m_segmentEnds.clear();
    float piece = std::max(3.0f, m_route.length() / kMapSegments);
    for (float s = 0; s < m_route.length() && m_segmentEnds.size() < m_segments.size(); s += piece)
        m_segmentEnds.push_back(std::min(s + piece, m_route.length()));
}

void RouteGuide::Follow(const Transform& truck) {
    if (m_route.empty()) return;
    PlanePoint at = Flat(truck.position());
    float s = m_route.Project(at, m_progress, kProjectWindow);
    // Put farther along than the window reaches (a reset onto the lane): the rest of the route.
    if (Distance(m_route.PointAt(s), at) > offRoute) s = m_route.Project(at, m_progress, m_route.length());
    m_progress = s;
}

void RouteGuide::DrawChevrons() {
    // Marks at fixed places along the route, like paint on the road: they move on only when the
    // truck passes one.
    int mark = static_cast<int>(std::ceil((m_progress + chevronsFrom) / chevronSpacing));
    if (mark == m_chevronMark) return;
    m_chevronMark = mark;
    for (size_t i = 0; i < m_chevrons.size(); ++i) {
        GameObject* c = m_chevrons[i].get();
        if (!c) continue;
        float s = (static_cast<float>(mark) + static_cast<float>(i)) * chevronSpacing;
        bool on = s < m_route.length() - 4;
        if (on) Place(*c, m_route.PointAt(s), kChevronHeight, RouteHeading(m_route, s));
        if (c->activeSelf() != on) c->SetActive(on);
    }
}

void RouteGuide::DrawMap() {
    // The pieces still ahead of the truck; the one it is on stays until it has passed its end.
    int first = 0;
    while (first < static_cast<int>(m_segmentEnds.size()) &&
           m_segmentEnds[static_cast<size_t>(first)] < m_progress)
        ++first;
    if (first == m_mapMark) return;
    bool fresh = m_mapMark < 0;
    m_mapMark = first;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        GameObject* seg = m_segments[i].get();
        if (!seg) continue;
        bool on = i < m_segmentEnds.size() && static_cast<int>(i) >= first;
        if (on && fresh) {
            float a = i == 0 ? 0 : m_segmentEnds[i - 1], b = m_segmentEnds[i];
            PlanePoint pa = m_route.PointAt(a), pb = m_route.PointAt(b);
            float length = Distance(pa, pb);
            Place(*seg, (pa + pb) * 0.5f, mapHeight, std::atan2(pb.x - pa.x, pb.y - pa.y) * kDegrees);
            seg->transform().SetLocalScale({1, 1, length + mapWidth});
        }
        if (seg->activeSelf() != on) seg->SetActive(on);
    }
}

RouteGuide::Hint RouteGuide::Read(const Transform& truck, const GameObject& station) {
    Hint hint;
    hint.routed = true;
    hint.remaining = std::max(0.0f, m_route.length() - m_progress);
    if (hint.remaining < lastStretch) return hint;
    PlanePoint at = Flat(truck.position());
    float crow = Distance(at, Flat(station.transform().position()));
    // The next turn stays the next one until the truck passes its start: looked for again only then
    // (beyond its end), after a new plan, or every so often on a long route without one in reach.
    // A roundabout stays the next turn until the truck has left it.
    if (m_turnFrom < 0 || (m_turn.found() && m_progress >= m_turn.at + (m_turnRound ? m_turn.length : 0)) ||
        (!m_turn.found() && m_progress - m_turnFrom > kLookAgain)) {
        float from =
            m_turn.found() && m_turnFrom >= 0 ? std::max(m_progress, m_turn.at + m_turn.length) : m_progress;
        m_turn = NextTurn(m_route, from);
        m_turnRound = AcrossRoundabout(m_route, engine().service<RoadNetwork>().graph(), m_turn);
        if (m_turnRound && m_turn.at < from) { // already on its way through
            m_turn.length -= from - m_turn.at;
            m_turn.at = from;
        }
        m_turnFrom = m_progress;
    }
    const RouteTurn& turn = m_turn;
    hint.turnAhead = turn.found();
    if (!hint.turnAhead) return hint;
    float ahead = turn.at - m_progress;
    // The arrow follows the road: toward the route a little past the truck, or into the turn.
    PlanePoint towards = m_route.PointAt(m_progress + std::clamp(ahead + 8, 8.0f, 30.0f));
    hint.bearing = GoalGuide::Bearing(truck.position(), truck.forward(), {towards.x, 0, towards.y});
    hint.line = crow < kBesideTheTruck && hint.remaining > kRoundTheBlock * crow ? "Go round the block"
                : m_turnRound ? RoundaboutLine(turn.angle, ahead)
                              : TurnLine(turn.angle, ahead);
    return hint;
}

} // namespace tk
