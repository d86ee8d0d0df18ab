#include "platform/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/bot/RoutePlanner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/services/AdsKit.h"

namespace tk {

namespace {
// The HUD's station buttons, as the player sees them.
constexpr const char* kStationButtons[] = {"OilButton", "DeliverButton", "EmptyButton", "MechanicButton"};
constexpr double kRefreshEvery = 0.5;      // seconds between looks at the stations and walkers
constexpr double kStuckAfter = 2.0;        // seconds pressing on without moving
constexpr double kReverseFor = 2.5;        // seconds of backing out
constexpr int kStuckLimit = 5;             // backing out this often without arriving: give up
constexpr double kHoldLimit = 30;          // no station job takes longer
constexpr double kIdleLimit = 60;          // seconds with nothing to drive to
constexpr float kStationReach = 6.5f;      // the truck is on a pad this close to its centre
constexpr float kDriveThroughReach = 9.0f; // half the pad's volume and half the truck
constexpr float kCrawl = 2.5f;             // a full pickup stops a faster truck dead in its volume
constexpr float kCrawlRadius = 9;
constexpr float kPassBy = 14;        // a way-point is passed this far before it
constexpr double kWaitLimit = 5;     // seconds waiting for a walker before creeping on
constexpr float kCreep = 1.5f;       // units/s: a walker is only hurt from 3 units/s on
constexpr float kChaseReach = 45;    // a marked pedestrian this near is worth chasing
constexpr float kChaseRunUp = 14;    // leave the lane this far before the walker
constexpr float kChaseOffset = 0.6f; // and run this much further from the road than it

float Distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

bool ParseBotGoal(const std::string& name, BotGoal& out) {
    static const std::pair<const char*, BotGoal> kGoals[] = {{"complete", BotGoal::Complete},
                                                             {"explode", BotGoal::Explode},
                                                             {"dry", BotGoal::Dry},
                                                             {"clock", BotGoal::Clock},
                                                             {"pedestrian", BotGoal::Pedestrian}};
    for (auto [n, g] : kGoals)
        if (name == n) return out = g, true;
    return false;
}

const char* BotGoalName(BotGoal goal) {
    switch (goal) {
    case BotGoal::Complete:
        return "complete";
    case BotGoal::Explode:
        return "explode";
    case BotGoal::Dry:
        return "dry";
    case BotGoal::Clock:
        return "clock";
    case BotGoal::Pedestrian:
        return "pedestrian";
    }
    return "?";
}

Bot::Bot(Engine& engine) : m_engine(engine), m_view(engine), m_roads(engine.service<RoadNetwork>()) {
}

void Bot::Play(BotGoal goal) {
    m_playing = true;
    m_goal = goal;
}

void Bot::PlayAllLevels() {
    Play(BotGoal::Complete);
    m_allLevels = true;
}

void Bot::TapThroughMenus() {
    if (m_now < m_nextMenuTap) return;
    std::string level = "Level" + std::to_string(m_nextLevel) + "Button";
    if (!m_inLevel && m_nextLevel > kLastLevel && m_view.Showing("LevelSelectionPanel")) {
        m_allDone = true;
        return;
    }
    // What stands between one level and the next, in the order a player meets it.
    for (const std::string& button :
         {std::string("ConsentAccept"), std::string("VideoSkip"), std::string("AdClose"),
          std::string("RateLaterButton"), std::string("NextButton"), level, std::string("PlayButton")}) {
        bool shown = button == AdsKit::kCloseTarget ? AdShowing()
                     : button == "ConsentAccept"    ? !m_consentGiven && m_view.Showing("ConsentPrompt")
                                                    : m_view.Showing(button);
        if (!shown) continue;
        if (button == "PlayButton" && m_nextLevel > kLastLevel) return;
        m_engine.input().QueuePointer({true, button, {}, 0});
        m_engine.input().QueuePointer({false, button, {}, 0});
        m_nextMenuTap = m_now + 1.0;
        m_consentGiven = m_consentGiven || button == "ConsentAccept"; // the prompt asks once a run
        return;
    }
}

bool Bot::AdShowing() const {
    return m_engine.service<AdsKit>().overlay() != AdOverlay::None;
}

bool Bot::reachedGoal() const {
    return m_goal == BotGoal::Complete ? m_result == "complete" : m_result == "failed";
}

void Bot::Emit(const char* event, const std::string& target, const std::string& reason) {
    if (!m_engine.trace().enabled()) return;
    std::vector<std::pair<std::string, TraceValue>> fields = {{"event", std::string(event)}};
    if (!target.empty()) fields.emplace_back("target", target);
    if (!reason.empty()) fields.emplace_back("reason", reason);
    if (std::string_view(event) == "planned") {
        fields.emplace_back("length", static_cast<double>(m_follower.route().length()));
        fields.emplace_back("lanes", static_cast<int64_t>(m_follower.route().lanes));
    } else if (std::string_view(event) == "finished") {
        fields.emplace_back("result", m_result);
    }
    m_engine.trace().Emit("bot", std::move(fields));
}

void Bot::Finish(const std::string& result) {
    if (m_finished) return;
    m_finished = true;
    m_result = result;
    if (m_allLevels && result == "complete") ++m_nextLevel;
    Release();
    m_follower.Clear();
    m_mode = Mode::Idle;
    Emit("finished", "");
}

void Bot::SceneLoaded() {
    m_inLevel = m_view.Refresh();
    m_taskRunning = false;
    m_holdWanted.clear();
    m_holdIsTask = false;
    m_mode = Mode::Idle;
    m_follower.Clear();
    m_holding.clear();
    m_load = 0;
    m_filled = false;
    m_lastStation = -1;
    m_stuckCount = 0;
    m_stuckSince = -1;
    m_finished = false;
    if (!m_allLevels || m_inLevel) m_result.clear(); // the menu run keeps the last level's result
    m_idleSince = m_engine.time().realtimeSinceStartup();
    m_last = {};
}

void Bot::Apply(const DriveInput& in) {
    Input& input = m_engine.input();
    input.SetAxis("Horizontal", in.steer);
    input.SetAxis("Accelerate", in.accel);
    input.SetAxis("Brake", in.brake);
    input.SetAxis("HandBrake", in.handBrake);
    m_last = in;
}

void Bot::Release() {
    Apply({});
    if (!m_holding.empty()) m_engine.input().QueuePointer({false, m_holding, {}, 0});
    m_holding.clear();
}

void Bot::TapGuidance() {
    if (m_now < m_nextTap) return;
    for (const char* button : {"CloseTutorialButton", "Next"}) {
        if (!m_view.Showing(button)) continue;
        m_engine.input().QueuePointer({true, button, {}, 0});
        m_engine.input().QueuePointer({false, button, {}, 0});
        m_nextTap = m_now + 1.0;
        return;
    }
}

bool Bot::HandleStationButtons(bool autonomous) {
    if (!m_holding.empty()) {
        bool frozen = m_view.truckFrozen();
        m_holdSawFrozen = m_holdSawFrozen || frozen;
        double held = m_now - m_holdSince;
        bool done = !m_view.Showing(m_holding) || (m_holdSawFrozen && !frozen) ||
                    (m_holdFor >= 0 && held >= m_holdFor) || held >= kHoldLimit;
        if (!done) return true;
        m_engine.input().QueuePointer({false, m_holding, {}, 0});
        if (m_holding == "OilButton") {
            m_load = 1000;
            m_filled = true;
        } else if (m_holding == "DeliverButton") {
            float required =
                m_lastStation >= 0 ? m_view.stations()[static_cast<size_t>(m_lastStation)].requiredOil : 300;
            m_load = std::max(0.0f, m_load - required);
        } else if (m_holding == "EmptyButton") {
            m_load = 0;
        }
        m_spent = m_holding;
        m_holding.clear();
        if (m_holdIsTask) m_taskRunning = false;
        m_holdIsTask = false;
        return true;
    }
    // A button let go when its job was done stays shown at some stations: not again until it hides.
    if (!m_spent.empty() && !m_view.Showing(m_spent)) m_spent.clear();
    for (const char* button : kStationButtons) {
        if (!m_view.Showing(button) || m_spent == button) continue;
        if (!autonomous && m_holdWanted != button) continue;
        m_engine.input().QueuePointer({true, button, {}, 0});
        m_holding = button;
        m_holdSince = m_now;
        m_holdIsTask = m_holdWanted == button;
        m_holdFor = m_holdIsTask ? m_holdWantedFor : -1;
        m_holdSawFrozen = m_view.truckFrozen();
        m_holdWanted.clear();
        return true;
    }
    return false;
}

int Bot::Nearest(StationKind kind, bool closedToo) const {
    TruckState t = m_view.truck();
    int best = -1;
    float bestDist = INFINITY;
    const auto& stations = m_view.stations();
    for (size_t i = 0; i < stations.size(); ++i) {
        const StationView& s = stations[i];
        // A drive-through pad fills the truck standing on it; it serves only as a pickup.
        if ((!s.active && !closedToo) || (s.driveThrough && kind != StationKind::Pickup) || s.kind != kind)
            continue;
        // Nearest by road: what the route would cost, stations passed on the way included.
        PlanRequest req;
        req.from = t.position;
        req.heading = t.forward;
        req.goal = s.position;
        req.avoid = StationsToAvoid(static_cast<int>(i));
        Route route;
        float d = PlanRoute(graph(), req, route) ? route.cost : INFINITY;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<PlanePoint> Bot::StationsToAvoid(int target) const {
    std::vector<PlanePoint> out;
    const auto& stations = m_view.stations();
    for (size_t i = 0; i < stations.size(); ++i)
        if (stations[i].active && static_cast<int>(i) != target) out.push_back(stations[i].position);
    return out;
}

bool Bot::StartDrive(Drive drive) {
    TruckState t = m_view.truck();
    PlanRequest req;
    req.from = t.position;
    req.heading = t.forward;
    req.goal = drive.goal;
    req.avoid = StationsToAvoid(drive.station);
    // Onto a pad slowly (the station brakes the truck), at a walker briskly (running it over is the
    // point of a chase, which keeps to the road until it is level with the walker).
    req.endSpeed = drive.stop ? 0 : drive.chase ? 7 : 4;
    Route route;
    bool planned = drive.chase ? PlanChase(req, route) : PlanRoute(graph(), req, route);
    if (!planned) {
        Emit("gave_up", drive.target, "no route");
        return false;
    }
    // A chase replans all the time: only a new drive starts the stuck watch afresh.
    if (!drive.chase || !m_drive.chase || m_mode != Mode::Driving) m_stuckSince = -1;
    m_follower.SetRoute(std::move(route));
    m_drive = std::move(drive);
    m_mode = Mode::Driving;
    m_lastReplan = m_now;
    if (!m_drive.chase) Emit("planned", m_drive.target);
    return true;
}

bool Bot::PlanChase(PlanRequest req, Route& out) const {
    // Along the lane beside the walker, running the truck's way: onto the walker's line a little
    // before it, so that the truck runs along the pavement rather than into the houses behind it.
    PlanePoint walker = req.goal;
    int best = -1;
    float bestDist = INFINITY, bestS = 0;
    for (size_t i = 0; i < graph().lanes.size(); ++i) {
        float d = 0;
        float s = graph().lanes[i].Project(walker, d);
        PlanePoint dir = graph().lanes[i].DirectionAt(s);
        if (dir.x * req.heading.x + dir.y * req.heading.y < 0.3f || d >= bestDist) continue;
        bestDist = d;
        best = static_cast<int>(i);
        bestS = s;
    }
    if (best < 0) return PlanRoute(RoadGraph{}, req, out);
    const RoadLane& lane = graph().lanes[static_cast<size_t>(best)];
    PlanePoint dir = lane.DirectionAt(bestS);
    float truckDist = 0;
    float truckS = lane.Project(req.from, truckDist);
    // The walker's line, a little further from the road than the walker, clear of the kerb's posts.
    PlanePoint lanePoint = lane.PointAt(bestS);
    PlanePoint side = walker - lanePoint;
    float sideLength = std::hypot(side.x, side.y);
    PlanePoint line = sideLength > 0.5f ? walker + side * (kChaseOffset / sideLength) : walker;
    bool onApproach = truckDist < 6 && truckS > bestS - kChaseRunUp && truckS < bestS - 2;
    if (onApproach) {
        out = {};
        out.Add(req.from, req.endSpeed);
    } else {
        req.goal = lane.PointAt(std::max(0.0f, bestS - kChaseRunUp));
        req.endSpeed = req.endSpeed + 2;
        if (!PlanRoute(graph(), req, out)) return false;
    }
    out.Add(line - dir * 4, req.endSpeed);
    out.Add(line + dir * 12, req.endSpeed);
    return true;
}

void Bot::Command(const BotTask& task) {
    if (!m_inLevel) SceneLoaded();
    m_tasks.push_back(task);
}

void Bot::StartTask(const BotTask& task) {
    m_taskRunning = true;
    if (task.kind == BotTask::Kind::Hold) {
        m_holdWanted = task.target;
        m_holdWantedFor = task.holdFor;
        return;
    }
    Drive d;
    d.stop = task.kind == BotTask::Kind::StopAt;
    if (task.hasPoint) {
        d.goal = task.point;
        char name[64];
        std::snprintf(name, sizeof name, "[%g, %g]", static_cast<double>(task.point.x),
                      static_cast<double>(task.point.y));
        d.target = name;
    } else {
        d.target = task.target;
        if (!m_view.PositionOf(task.target, d.goal)) {
            m_engine.log().Warning("bot: no object '" + task.target + "' to drive to");
            Emit("gave_up", task.target, "no such object");
            m_taskRunning = false;
            return;
        }
        const auto& stations = m_view.stations();
        for (size_t i = 0; i < stations.size(); ++i)
            if (stations[i].name == task.target) d.station = static_cast<int>(i);
    }
    m_scriptDrive = true;
    m_stuckCount = 0;
    if (!StartDrive(std::move(d))) m_taskRunning = false;
}

void Bot::ChooseNext() {
    // What a job just finished changed (a station switched off, the next one on) shows now.
    m_nextRefresh = m_now + kRefreshEvery;
    if (!m_view.Refresh()) return;
    auto go = [&](int station) {
        if (station < 0) return false;
        const StationView& s = m_view.stations()[static_cast<size_t>(station)];
        Drive d;
        d.target = s.name;
        d.goal = s.position;
        d.station = station;
        return StartDrive(std::move(d));
    };
    auto park = [&] {
        m_mode = Mode::Parked;
        Apply({0, 0, 0, 1});
    };
    int pickup = Nearest(StationKind::Pickup);
    switch (m_goal) {
    case BotGoal::Complete: {
        int delivery = Nearest(StationKind::Delivery);
        float need = delivery >= 0 ? m_view.stations()[static_cast<size_t>(delivery)].requiredOil : 0;
        if (delivery >= 0) {
            if (m_load >= need && m_filled) {
                go(delivery);
            } else if (!go(pickup)) {
                Emit("gave_up", "", "no pickup to fill at");
                Finish("gave_up");
            }
            return;
        }
        int emptying = Nearest(StationKind::Emptying);
        int mechanic = Nearest(StationKind::Mechanic);
        if (m_load > 0 && go(emptying)) return;
        if (m_load <= 0 && go(mechanic)) return;
        if (!m_filled && go(pickup)) return;
        break;
    }
    case BotGoal::Explode: {
        if (m_load <= 0) {
            if (!go(pickup)) {
                Emit("gave_up", "", "no oil to carry to the mechanic");
                Finish("gave_up");
            }
            return;
        }
        // The mechanic may open only once the truck has left the pickup: head there all the same.
        if (go(Nearest(StationKind::Mechanic, true))) return;
        break;
    }
    case BotGoal::Dry:
        if (m_load <= 0 && go(pickup)) return;
        // Off the pad first: what leaks may open only once the truck has left the pickup.
        if (OnAnOpenPad() && DriveToAJunction()) return;
        park();
        return;
    case BotGoal::Clock:
        park();
        return;
    case BotGoal::Pedestrian:
        // Round the junctions of the map until a marked pedestrian comes near.
        if (DriveToAJunction()) return;
        break;
    }
    // The station the truck stands on closes only once the truck has left it, and the next ones
    // open after it: drive off the pad.
    if (OnAnOpenPad() && DriveToAJunction()) return;
    if (m_now - m_idleSince > kIdleLimit) {
        Emit("gave_up", "", "nothing left to drive to");
        Finish("gave_up");
    }
    park();
}

bool Bot::DriveToAJunction() {
    if (graph().nodes.empty()) return false;
    TruckState truck = m_view.truck();
    PlanePoint at = truck.position;
    int best = -1;
    float bestScore = INFINITY;
    for (size_t i = 0; i < graph().nodes.size(); ++i) {
        const RoadNode& n = graph().nodes[i];
        if (!n.junction) continue;
        // Ahead of the truck: one behind it is reached only round the block.
        PlanePoint to = n.position - at;
        if (to.x * truck.forward.x + to.y * truck.forward.y < 0) continue;
        float d = Distance(at, n.position);
        float score = d < 30 ? INFINITY
                             : d + static_cast<float>((i * 37 + static_cast<size_t>(m_stuckCount) * 11) % 50);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return false;
    Drive d;
    d.target = "junction " + std::to_string(best);
    d.goal = graph().nodes[static_cast<size_t>(best)].position;
    d.stop = false;
    // Done on the lane into it, so that the next route takes the junction on its own curve.
    d.passBy = true;
    return StartDrive(std::move(d));
}

bool Bot::OnAnOpenPad() const {
    PlanePoint at = m_view.truck().position;
    for (const StationView& s : m_view.stations())
        if (s.active && Distance(at, s.position) < (s.driveThrough ? kDriveThroughReach : kStationReach))
            return true;
    return false;
}

float Bot::PedestrianCap(const TruckState& truck) const {
    float cap = INFINITY;
    PlanePoint f = truck.forward, right{f.y, -f.x};
    float speed = std::fabs(truck.speed);
    float reach = 4.5f + speed * speed / (2 * 3.0f) + 3;
    for (const PedestrianView& p : m_view.Pedestrians()) {
        PlanePoint rel = p.position - truck.position;
        float along = rel.x * f.x + rel.y * f.y;
        float lat = rel.x * right.x + rel.y * right.y;
        if (along < 0 || along > reach + 8 || std::fabs(lat) > 2.8f) continue;
        cap = std::min(cap, along < reach ? 0.0f : 4.0f);
    }
    return cap;
}

void Bot::DriveFrame(float& speedCap) {
    TruckState t = m_view.truck();
    if (m_mode == Mode::Reversing) {
        if (m_now < m_reverseUntil) {
            Apply({m_reverseSteer, 0, 1, 0});
            return;
        }
        Drive d = m_drive;
        if (!StartDrive(std::move(d))) {
            Finish("gave_up");
            return;
        }
    }
    if (m_drive.chase && m_now - m_lastReplan > 0.5) {
        Drive d = m_drive;
        StartDrive(std::move(d));
    }
    if (m_lastStation >= 0) {
        const StationView& s = m_view.stations()[static_cast<size_t>(
            std::min(m_lastStation, static_cast<int>(m_view.stations().size()) - 1))];
        if (Distance(t.position, s.position) < kCrawlRadius) speedCap = std::min(speedCap, kCrawl);
    }
    // A walker is only hurt by a truck doing 3 units/s or more.
    DriveInput in = m_follower.Update(t, m_view.limits(), speedCap, m_drive.chase ? 6.0f : 3.0f);

    float toGoal = Distance(t.position, m_drive.goal);
    bool arrived = m_drive.stop ? (m_follower.remaining() < 2.0f && std::fabs(t.speed) < 0.4f)
                   : m_drive.passBy
                       ? m_follower.remaining() < kPassBy
                       : (m_follower.remaining() < 1.0f || (m_drive.station >= 0 && toGoal < 3.0f));
    if (arrived && !m_drive.chase) {
        Arrive();
        m_idleSince = m_now;
        Apply(m_playing ? DriveInput{0, 0, 0, 1} : DriveInput{});
        return;
    }

    // Pressing on without moving: something is in the way. Back out, turned the other way.
    if (in.accel > 0.3f && speedCap > 0.5f && std::fabs(t.speed) < 0.4f) {
        if (m_stuckSince < 0) m_stuckSince = m_now;
        if (m_now - m_stuckSince > kStuckAfter) {
            Emit("stuck", m_drive.target);
            m_stuckSince = -1;
            if (++m_stuckCount > kStuckLimit) {
                Emit("gave_up", m_drive.target, "stuck");
                Finish("gave_up");
                return;
            }
            m_mode = Mode::Reversing;
            m_reverseUntil = m_now + kReverseFor;
            m_reverseSteer = in.steer > 0 ? -1.0f : 1.0f;
            Apply({m_reverseSteer, 0, 1, 0});
            return;
        }
    } else if (std::fabs(t.speed) > 1.0f) {
        m_stuckSince = -1;
    }
    Apply(in);
}

void Bot::Arrive() {
    Emit("arrived", m_drive.target);
    m_mode = Mode::Idle;
    m_follower.Clear();
    if (m_scriptDrive) m_taskRunning = false;
    m_scriptDrive = false;
    m_stuckCount = 0;
}

void Bot::BeginFrame() {
    m_now = m_engine.time().realtimeSinceStartup();
    // Between levels the menus; in a level only a full-screen ad (the level's own buttons are the
    // bot's play, one tap a frame).
    if (m_allLevels && (!m_inLevel || m_finished || AdShowing())) TapThroughMenus();
    if (!m_inLevel || m_finished) return;
    // Scripted tasks run one after the other, each once the one before is done.
    if (!m_taskRunning && !m_tasks.empty()) {
        BotTask task = m_tasks.front();
        m_tasks.pop_front();
        StartTask(task);
    }
    bool busy = m_playing || m_taskRunning || m_mode != Mode::Idle || !m_holding.empty();
    if (!busy) return;
    if (m_playing) {
        if (m_view.Showing("LevelCompletePanel")) return Finish("complete");
        if (m_view.Showing("LevelFailedPanel")) return Finish("failed");
    }
    if (m_now >= m_nextRefresh) {
        m_view.Refresh();
        m_nextRefresh = m_now + kRefreshEvery;
    }
    // No truck to drive (it blew up, or the scene has none): wait for the level's end.
    if (!m_view.hasTruck()) return;
    if (m_playing) {
        TapGuidance();
        if (m_view.Showing("TutorialPanel")) return;
    }

    // A station holds the truck: hands off the pedals, on its button.
    bool held = !m_view.Showing("CarController") || m_view.truckFrozen();
    if (HandleStationButtons(m_playing) || held) {
        if (m_last.accel != 0 || m_last.brake != 0 || m_last.steer != 0 || m_last.handBrake != 0) Apply({});
        if (m_mode == Mode::Driving && held && m_drive.station >= 0 && !m_drive.chase) {
            Arrive();
        }
        if (held) {
            // The station nearest the truck is the one that has it.
            PlanePoint at = m_view.truck().position;
            const auto& stations = m_view.stations();
            for (size_t i = 0; i < stations.size(); ++i)
                if (Distance(at, stations[i].position) < kStationReach) m_lastStation = static_cast<int>(i);
            // A drive-through pad holds the truck wherever on its volume it stopped: it is filling.
            for (const StationView& s : stations)
                if (s.driveThrough && s.active && Distance(at, s.position) < kDriveThroughReach) {
                    m_load = 1000;
                    m_filled = true;
                }
        }
        m_idleSince = m_now;
        return;
    }

    float cap = INFINITY;
    if (m_playing && m_goal == BotGoal::Pedestrian && m_mode != Mode::Reversing) {
        TruckState t = m_view.truck();
        for (const PedestrianView& p : m_view.Pedestrians()) {
            if (!p.marked || Distance(t.position, p.position) > kChaseReach) continue;
            if (!m_drive.chase || m_mode != Mode::Driving) {
                Drive d;
                d.target = p.name;
                d.chase = true;
                d.goal = p.position;
                StartDrive(std::move(d));
            } else {
                m_drive.goal = p.position;
            }
            break;
        }
    } else if (m_mode == Mode::Driving) {
        cap = PedestrianCap(m_view.truck());
        // Someone stays in the way: after a while creep on, slower than a truck that hurts.
        if (cap > 0.5f) {
            m_waitSince = -1;
        } else if (m_waitSince < 0) {
            m_waitSince = m_now;
        } else if (m_now - m_waitSince > kWaitLimit) {
            cap = kCreep;
        }
    }

    bool parkedAWhile = m_mode == Mode::Parked && m_now >= m_nextChoice;
    if (m_playing && (m_mode == Mode::Idle || parkedAWhile)) {
        m_nextChoice = m_now + kRefreshEvery;
        ChooseNext();
    }
    if (m_mode == Mode::Driving || m_mode == Mode::Reversing) DriveFrame(cap);
}

} // namespace tk
