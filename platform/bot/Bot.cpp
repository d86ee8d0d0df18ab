#include "platform/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/bot/Overtake.h"
#include "platform/bot/RouteTurns.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {

namespace {
constexpr double kRefreshEvery = 0.5;   // seconds between looks at the places and walkers
constexpr double kStuckAfter = 2.0;     // seconds pressing on without moving
constexpr double kReverseFor = 2.5;     // seconds of backing out
constexpr int kStuckLimit = 5;          // backing out this often without arriving: give up
constexpr double kHoldLimit = 30;       // no button is held longer
constexpr float kPassBy = 14;           // a way-point is passed this far before it
constexpr double kWaitLimit = 5;        // seconds waiting for a walker before creeping on
constexpr float kCreep = 1.5f;          // units/s: slower than a vehicle that hurts
constexpr float kChaseReach = 45;       // a marked walker this near is worth chasing
constexpr float kChaseRunUp = 14;       // leave the lane this far before the walker
constexpr float kChaseOffset = 0.6f;    // and run this much further from the road than it
constexpr float kBackingRoom = 6;       // backing up needs this much free behind the vehicle, units
constexpr double kTrafficWaitLimit = 4; // seconds held by a vehicle that stands before backing away
constexpr float kCrawlPast = 2;         // units/s past a vehicle beside the way the wheel takes
constexpr float kCloseGap = 2.5f;       // but nearer than this it stands
constexpr float kSlowLeader = 7;        // units/s: a vehicle ahead this slow is worth passing
constexpr float kPassReach = 30;        // if it is this near
constexpr double kPassAfter = 2;        // seconds behind it before trying
// A new player's driving.
constexpr int kNoviceBacksUp = 2;        // stuck this often, it presses on until the game offers a reset
constexpr int kNoviceStuckLimit = 10;    // and gives up after this many
constexpr float kNoviceCruise = 12;      // units/s on a straight
constexpr float kNoviceCornering = 1.8f; // units/s² across a bend
constexpr float kNoviceSlowest = 3.5f;
constexpr float kNoviceOntoThePlace = 3;
constexpr float kTurnSeen = 25; // units before a turn a novice makes up its mind about it
constexpr double kTurnLookEvery = 0.25;

PlanePoint Flat(Vector3 v) {
    return {v.x, v.z};
}

// How far the vehicle of `body` reaches to the front and to the back (with a trailer hitched to it)
// from its origin, and half its width, from its box.
VehicleSize SizeOf(const Engine& engine, const Rigidbody* body, Ref<TrailerHitch>& trailer) {
    VehicleSize size;
    trailer = nullptr;
    if (!body) return size;
    if (Ref<BoxCollider> box = body->GetComponent<BoxCollider>()) {
        Vector3 c = box->center.get(), s = box->size.get();
        size.front = c.z + s.z / 2;
        size.rear = s.z / 2 - c.z;
        size.halfWidth = s.x / 2;
    }
    for (TrailerHitch* hitch : engine.FindObjectsOfType<TrailerHitch>()) {
        if (hitch->truck.get() != body) continue;
        trailer = hitch;
        float length = 0;
        if (Ref<BoxCollider> box = hitch->GetComponent<BoxCollider>())
            length = box->size.get().z / 2 - box->center.get().z;
        size.rear = std::max(size.rear, -hitch->truckAnchor.z + hitch->anchor.z + length);
    }
    return size;
}

// The place of an active walker, or false when it is gone or inactive.
bool WalkerAt(const BotWalker& w, PlanePoint& at) {
    const GameObject* o = w.object.get();
    if (!o || o->isDestroying() || !o->activeInHierarchy()) return false;
    at = Flat(o->transform().position());
    return true;
}
} // namespace

Bot::Bot(Engine& engine) : m_engine(engine), m_roads(engine.service<RoadNetwork>()), m_names(engine) {
}

Bot::~Bot() = default;

void Bot::SetPlayer(std::unique_ptr<BotPlayer> player) {
    m_player = std::move(player);
}

void Bot::Play() {
    m_playing = true;
}

bool Bot::endless() const {
    return m_playing && m_player && m_player->aim().empty();
}

void Bot::SetNovice(bool novice, uint64_t seed) {
    m_novice = novice;
    m_hands.Begin(seed);
}

bool Bot::finished() const {
    return m_playing && m_player ? m_player->Over(m_finished, m_result) : m_finished;
}

bool Bot::reachedGoal() const {
    return m_player && (m_player->aim().empty() || m_result == m_player->aim());
}

void Bot::Tap(const std::string& name) {
    m_engine.input().QueuePointer({true, name, {}, 0});
    m_engine.input().QueuePointer({false, name, {}, 0});
}

// ---- The frame ----

void Bot::BeginFrame() {
    m_now = m_engine.time().realtimeSinceStartup();
    if (!m_player) return;
    if (m_playing) m_player->TapBesidesDriving(*this);
    if (!m_inLevel || m_finished) return;
    StartNextTask();
    if (!Busy() || LevelOver()) return;
    LookWhenDue();
    // No vehicle to drive (it blew up, or the scene has none): wait for the level's end.
    if (!m_sight.vehicle) return;
    if (m_playing && !m_player->ReadyToDrive(*this)) return;
    if (HoldStill()) return;
    float cap = INFINITY;
    if (m_playing && m_player->Hunting() && m_mode != Mode::Reversing)
        Hunt();
    else if (m_mode == Mode::Driving)
        cap = WalkerCap();
    // Nobody runs into another vehicle, hunting or not.
    if (m_mode == Mode::Driving || m_mode == Mode::Reversing) cap = std::min(cap, TrafficCap());
    if (m_playing && ChoiceDue()) ChooseNext();
    if (m_mode == Mode::Driving || m_mode == Mode::Reversing) DriveFrame(cap);
}

void Bot::SceneLoaded() {
    m_names.Clear();
    m_toured.clear();
    m_sight = {};
    if (m_player) Look(true);
    m_inLevel = static_cast<bool>(m_sight.vehicle);
    m_taskRunning = false;
    m_holdWanted.clear();
    m_holdIsTask = false;
    m_mode = Mode::Idle;
    m_follower.Clear();
    m_holding = {};
    m_stuckCount = 0;
    m_stuckSince = -1;
    m_finished = false;
    if (m_inLevel) m_result.clear(); // back in a menu, the last level's result stands
    m_idleSince = m_engine.time().realtimeSinceStartup();
    m_last = {};
}

void Bot::StartNextTask() {
    // Scripted tasks run one after the other, each once the one before is done.
    if (m_taskRunning || m_tasks.empty()) return;
    BotTask task = m_tasks.front();
    m_tasks.pop_front();
    StartTask(task);
}

bool Bot::Busy() const {
    return m_playing || m_taskRunning || m_mode != Mode::Idle || !m_holding.name.empty();
}

bool Bot::LevelOver() {
    if (!m_playing) return false;
    std::string_view outcome = m_player->Outcome();
    if (outcome.empty()) return false;
    Finish(std::string(outcome));
    return true;
}

void Bot::LookWhenDue() {
    if (m_now < m_nextRefresh) return;
    Look();
    m_nextRefresh = m_now + kRefreshEvery;
}

bool Bot::HoldStill() {
    // Something holds the vehicle: hands off the pedals, on its button.
    bool held = m_player->VehicleHeld() || VehicleFrozen();
    bool pressing = KeepHolding() || PressNextButton(m_playing);
    if (!pressing && !held) return false;
    if (m_last.accel != 0 || m_last.brake != 0 || m_last.steer != 0 || m_last.handBrake != 0) Apply({});
    if (m_novice) m_hands.Release();
    if (m_mode == Mode::Driving && held && m_drive.place >= 0 && !m_drive.chase) Arrive();
    if (held) m_player->HeldAt(vehicle().position);
    m_idleSince = m_now;
    return true;
}

void Bot::Hunt() {
    PlanePoint at = vehicle().position;
    for (const BotWalker& w : m_sight.walkers) {
        PlanePoint p;
        if (!WalkerAt(w, p) || !w.marked || Vector2::Distance(at, p) > kChaseReach) continue;
        if (!m_drive.chase || m_mode != Mode::Driving) {
            Drive d;
            d.target = w.object->name;
            d.chase = true;
            d.goal = p;
            StartDrive(std::move(d));
        } else {
            m_drive.goal = p;
        }
        return;
    }
}

float Bot::WalkerCap() {
    VehicleState v = vehicle();
    // Anyone near the path within the stopping distance stops the vehicle; further ahead, slows it.
    float cap = INFINITY;
    PlanePoint f = v.forward, right{f.y, -f.x};
    float speed = std::fabs(v.speed);
    // A driver who reacts late must look that much further ahead.
    float reaction = m_novice ? m_hands.reaction() : 0.0f;
    float reach = 4.5f + speed * speed / (2 * 3.0f) + 3 + speed * reaction;
    for (const BotWalker& w : m_sight.walkers) {
        PlanePoint p;
        if (!WalkerAt(w, p)) continue;
        PlanePoint rel = p - v.position;
        float along = rel.x * f.x + rel.y * f.y;
        float lat = rel.x * right.x + rel.y * right.y;
        // A new player's line wanders: anyone nearer the road makes it wary.
        if (along < 0 || along > reach + 8 || std::fabs(lat) > (m_novice ? 4.0f : 2.8f)) continue;
        cap = std::min(cap, along < reach ? 0.0f : 4.0f);
    }
    // Someone stays in the way: after a while creep on.
    if (cap > 0.5f) {
        m_waitSince = -1;
    } else if (m_waitSince < 0) {
        m_waitSince = m_now;
    } else if (m_now - m_waitSince > kWaitLimit) {
        cap = kCreep;
    }
    return cap;
}

float Bot::TrafficCap() {
    m_obstacles.clear();
    m_player->Obstacles(m_obstacles);
    if (m_obstacles.empty() || m_mode != Mode::Driving) {
        m_trafficHeldSince = -1;
        return INFINITY;
    }
    VehicleState v = vehicle();
    float speed = std::fabs(v.speed);
    float reach = std::clamp(speed * speed / (2 * PathFollower::kComfortBrake) + 30, 30.0f, 150.0f);
    ObstacleAhead ahead =
        FindObstacleAhead(m_follower.route(), m_follower.progress(), v, m_size, m_obstacles, reach);
    float cap = SpeedBehind(ahead, speed);
    if (Overtake(ahead, v)) return INFINITY;
    // And where the vehicle goes on its own, should it stray from the route (a wide turn, a turn that ends
    // sooner than it began): turning as it turns now, as its wheel is turned now, or straight on. What
    // stands there only slows it to a crawl until it is close: the wheel turns it away, as a rule.
    float turning = 0;
    if (const Rigidbody* rb = m_body.get()) turning = rb->angularVelocity().y;
    VehicleLimits l = limits();
    float share = std::clamp(speed / std::max(l.topSpeed, 1.0f), 0.0f, 1.0f);
    float lock = (l.maxSteerAngle + (l.minSteerAngle - l.maxSteerAngle) * share) * 0.01745329f;
    float wheel = std::max(speed, 1.0f) * std::tan(m_last.steer * lock) / std::max(l.wheelBase, 1.0f);
    float stopping = std::clamp(speed * speed / (2 * PathFollower::kComfortBrake) + 4, 6.0f, 40.0f);
    for (float turn : {turning, wheel, 0.0f}) {
        Route sweep = SweepAhead(v, turn, stopping);
        ObstacleAhead near = FindObstacleAhead(sweep, 0, v, m_size, m_obstacles, sweep.length());
        if (near.index < 0) continue;
        float crawl = near.gap < kCloseGap ? 0 : std::max(SpeedBehind(near, speed), kCrawlPast);
        if (crawl < cap) {
            cap = crawl;
            ahead = near;
        }
    }
    // Held by a vehicle that stands too (each may wait for the other): noted, to back away in time. One
    // on the move (turning round, backing off) is making room.
    bool held = cap < 0.3f && speed < 0.4f && ahead.index >= 0 &&
                std::fabs(m_obstacles[static_cast<size_t>(ahead.index)].speed) < 0.5f;
    if (!held)
        m_trafficHeldSince = -1;
    else if (m_trafficHeldSince < 0)
        m_trafficHeldSince = m_now;
    return cap;
}

bool Bot::Overtake(const ObstacleAhead& ahead, const VehicleState& v) {
    if (m_follower.progress() < m_passEnd) return false; // passing now
    bool slow = ahead.index >= 0 && ahead.gap < kPassReach && ahead.speed < kSlowLeader;
    if (!slow) {
        m_slowLeaderSince = -1;
        return false;
    }
    if (m_slowLeaderSince < 0) m_slowLeaderSince = m_now;
    if (m_now - m_slowLeaderSince < kPassAfter || m_now < m_nextPassTry) return false;
    m_nextPassTry = m_now + kRefreshEvery;
    OvertakeRequest req;
    req.route = &m_follower.route();
    req.progress = m_follower.progress();
    req.vehicle = v;
    req.size = m_size;
    req.obstacles = &m_obstacles;
    req.leader = ahead.index;
    req.leaderGap = ahead.gap;
    req.avoid = PlacesToAvoid(m_drive.place);
    Route pass;
    float passEnd = 0;
    if (!PlanOvertake(graph(), req, pass, passEnd)) return false;
    m_follower.SetRoute(std::move(pass));
    m_passEnd = passEnd;
    m_slowLeaderSince = -1;
    Emit("overtaking", m_drive.target);
    return true;
}

bool Bot::ChoiceDue() const {
    return m_mode == Mode::Idle || (m_mode == Mode::Parked && m_now >= m_nextChoice);
}

void Bot::ChooseNext() {
    m_nextChoice = m_now + kRefreshEvery;
    // What a job just finished changed (a place closed, the next one opened) shows now.
    m_nextRefresh = m_now + kRefreshEvery;
    Look();
    if (!m_sight.vehicle) return;
    m_orders.clear();
    m_player->Next(*this, m_orders);
    for (const BotOrder& order : m_orders)
        if (Carry(order)) return;
}

bool Bot::Carry(const BotOrder& order) {
    switch (order.kind) {
    case BotOrder::Kind::DriveTo: {
        if (order.place < 0 || order.place >= static_cast<int>(m_sight.places.size())) return false;
        const BotPlace& p = m_sight.places[static_cast<size_t>(order.place)];
        Drive d;
        d.target = p.name;
        d.goal = p.position;
        d.place = order.place;
        return StartDrive(std::move(d));
    }
    case BotOrder::Kind::Roam:
        return DriveToAJunction();
    case BotOrder::Kind::Tour:
        return TourTheJunctions();
    case BotOrder::Kind::Park:
        Park();
        return true;
    case BotOrder::Kind::GiveUp:
        Emit("gave_up", "", order.reason);
        Finish("gave_up");
        return false;
    }
    return false;
}

void Bot::DriveFrame(float speedCap) {
    VehicleState v = vehicle();
    if (ReverseFrame()) return;
    if (m_drive.chase && m_now - m_lastReplan > 0.5) {
        Drive d = m_drive;
        StartDrive(std::move(d));
    }
    if (m_drive.guided) {
        FollowGuidance();
        // Late hands look further ahead to make up for it; each turn is started early or late.
        m_follower.SetBias(std::fabs(v.speed) * m_hands.reaction() + m_turnBias);
    }
    speedCap = std::min(speedCap, m_player->SpeedLimit(v.position));
    // A walker is only hurt by a vehicle doing 3 units/s or more.
    DriveInput in = m_follower.Update(v, limits(), speedCap, m_drive.chase ? 6.0f : 3.0f);
    if (m_novice) {
        float dt = static_cast<float>(std::max(0.0, m_now - m_lastFrame));
        in = m_hands.Drive(in, std::fabs(v.speed), m_follower.wantedSpeed(), m_now, dt);
    }
    m_lastFrame = m_now;
    if (Arrived(v) && !m_drive.chase) {
        Arrive();
        m_idleSince = m_now;
        Apply(m_playing ? DriveInput{0, 0, 0, 1} : DriveInput{});
        return;
    }
    WatchForStuck(in, speedCap, v);
}

bool Bot::ReverseFrame() {
    if (m_mode != Mode::Reversing) return false;
    // A vehicle behind: stop backing up and plan again from here.
    if (m_now < m_reverseUntil && ObstacleBehind(vehicle(), m_size, m_obstacles, kBackingRoom))
        m_reverseUntil = m_now;
    if (m_now < m_reverseUntil) {
        Apply({m_reverseSteer, 0, 1, 0});
        return true;
    }
    // Backed out: plan again from here.
    Drive d = m_drive;
    if (!StartDrive(std::move(d))) {
        Finish("gave_up");
        return true;
    }
    return false;
}

bool Bot::Arrived(const VehicleState& v) const {
    if (m_drive.stop) return m_follower.remaining() < 2.0f && std::fabs(v.speed) < 0.4f;
    if (m_drive.passBy) return m_follower.remaining() < kPassBy;
    return m_follower.remaining() < 1.0f ||
           (m_drive.place >= 0 && Vector2::Distance(v.position, m_drive.goal) < 3.0f);
}

void Bot::WatchForStuck(const DriveInput& in, float speedCap, const VehicleState& v) {
    // Held for long by a vehicle, which may wait for this one: back away a little, straight, to give it
    // room.
    if (m_trafficHeldSince >= 0 && m_now - m_trafficHeldSince > kTrafficWaitLimit &&
        !ObstacleBehind(v, m_size, m_obstacles, kBackingRoom)) {
        m_trafficHeldSince = -1;
        Emit("stuck", m_drive.target);
        if (++m_stuckCount > kStuckLimit) {
            Emit("gave_up", m_drive.target, "stuck");
            Finish("gave_up");
            return;
        }
        m_mode = Mode::Reversing;
        m_reverseUntil = m_now + kReverseFor;
        m_reverseSteer = 0;
        Apply({0, 0, 1, 0});
        return;
    }
    // Pressing on without moving: something is in the way. Back out, turned the other way.
    if (in.accel > 0.3f && speedCap > 0.5f && std::fabs(v.speed) < 0.4f) {
        if (m_stuckSince < 0) m_stuckSince = m_now;
        if (m_now - m_stuckSince > kStuckAfter) {
            // Not backing into a vehicle behind: wait for it to go instead.
            if (ObstacleBehind(v, m_size, m_obstacles, kBackingRoom)) {
                m_stuckSince = m_now;
                Apply({0, 0, 0, 1});
                return;
            }
            Emit("stuck", m_drive.target);
            m_stuckSince = -1;
            if (m_novice && ++m_stuckCount <= kNoviceStuckLimit && m_stuckCount > kNoviceBacksUp) {
                // Backing up did not help: pressing on, the game offers its reset (the player taps it).
                m_stuckSince = m_now;
                Apply(in);
                return;
            }
            if (m_novice ? m_stuckCount > kNoviceStuckLimit : ++m_stuckCount > kStuckLimit) {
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
    } else if (std::fabs(v.speed) > 1.0f || speedCap <= 0.5f) {
        // Moving, or standing on purpose (for a walker, a vehicle): the time it stood is no time stuck.
        m_stuckSince = -1;
    }
    Apply(in);
}

// ---- Buttons ----

bool Bot::Showing(const Button& button) {
    if (const GameObject* o = button.object.get()) return o->activeInHierarchy() && !o->isDestroying();
    return m_names.Showing(button.name);
}

bool Bot::KeepHolding() {
    if (m_holding.name.empty()) return false;
    bool frozen = VehicleFrozen();
    m_holdSawFrozen = m_holdSawFrozen || frozen;
    double held = m_now - m_holdSince;
    bool done = !Showing(m_holding) || (m_holdSawFrozen && !frozen) ||
                (m_holdFor >= 0 && held >= m_holdFor) || held >= kHoldLimit;
    if (!done) return true;
    m_engine.input().QueuePointer({false, m_holding.name, {}, 0});
    m_player->Released(m_holding.name);
    m_spent = std::move(m_holding);
    m_holding = {};
    if (m_holdIsTask) m_taskRunning = false;
    m_holdIsTask = false;
    return true;
}

bool Bot::PressNextButton(bool autonomous) {
    // A button let go when its job was done may stay shown: not again until it hides.
    if (!m_spent.name.empty() && !Showing(m_spent)) m_spent = {};
    if (!autonomous) {
        if (m_holdWanted.empty() || m_spent.name == m_holdWanted || !m_names.Showing(m_holdWanted))
            return false;
        Press({m_holdWanted, {}});
        return true;
    }
    for (const Ref<GameObject>& ref : m_sight.buttons) {
        const GameObject* o = ref.get();
        if (!o || m_spent.name == o->name || !o->activeInHierarchy() || o->isDestroying()) continue;
        Press({o->name, ref});
        return true;
    }
    return false;
}

void Bot::Press(Button button) {
    m_engine.input().QueuePointer({true, button.name, {}, 0});
    m_holdIsTask = m_holdWanted == button.name;
    m_holding = std::move(button);
    m_holdSince = m_now;
    m_holdFor = m_holdIsTask ? m_holdWantedFor : -1;
    m_holdSawFrozen = VehicleFrozen();
    m_holdWanted.clear();
}

// ---- Driving ----

void Bot::Look(bool newScene) {
    m_player->Look(m_sight, newScene);
    GameObject* v = m_sight.vehicle.get();
    Ref<Rigidbody> body = v ? v->GetComponent<Rigidbody>() : Ref<Rigidbody>();
    if (body != m_body) m_size = SizeOf(m_engine, body.get(), m_trailer);
    m_body = body;
    m_physics = v ? v->GetComponent<VehiclePhysics>() : Ref<VehiclePhysics>();
}

VehicleState Bot::vehicle() const {
    VehicleState s;
    const GameObject* v = m_sight.vehicle.get();
    if (!v) return s;
    const Transform& t = v->transform();
    s.position = Flat(t.position());
    Vector3 f = t.forward();
    float n = std::hypot(f.x, f.z);
    s.forward = n > 1e-5f ? PlanePoint{f.x / n, f.z / n} : PlanePoint{0, 1};
    if (const Rigidbody* rb = m_body.get()) {
        Vector3 vel = rb->velocity();
        s.speed = vel.x * s.forward.x + vel.z * s.forward.y;
    }
    return s;
}

VehicleLimits Bot::limits() const {
    const VehiclePhysics* vp = m_physics.get();
    return vp ? VehicleLimits::Of(*vp) : VehicleLimits{};
}

bool Bot::VehicleFrozen() const {
    const Rigidbody* rb = m_body.get();
    return rb && rb->isKinematic;
}

float Bot::RouteCost(int place) const {
    VehicleState v = vehicle();
    PlanRequest req;
    req.from = v.position;
    req.heading = v.forward;
    req.goal = m_sight.places[static_cast<size_t>(place)].position;
    req.avoid = PlacesToAvoid(place);
    Route route;
    return PlanRoute(graph(), req, route) ? route.cost : INFINITY;
}

std::vector<PlanePoint> Bot::PlacesToAvoid(int target) const {
    std::vector<PlanePoint> out;
    for (size_t i = 0; i < m_sight.places.size(); ++i)
        if (m_sight.places[i].open && static_cast<int>(i) != target)
            out.push_back(m_sight.places[i].position);
    return out;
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
        // A place not open yet (one that opens once an earlier one is done) is still there.
        GameObject* o = m_names.FirstActive(task.target);
        if (!o)
            for (const Ref<GameObject>& ref : m_names.Find(task.target))
                if ((o = ref.get())) break;
        if (!o) {
            m_engine.log().Warning("bot: no object '" + task.target + "' to drive to");
            Emit("gave_up", task.target, "no such object");
            m_taskRunning = false;
            return;
        }
        d.goal = Flat(o->transform().position());
        for (size_t i = 0; i < m_sight.places.size(); ++i)
            if (m_sight.places[i].name == task.target) d.place = static_cast<int>(i);
    }
    m_scriptDrive = true;
    m_stuckCount = 0;
    if (!StartDrive(std::move(d))) m_taskRunning = false;
}

bool Bot::StartDrive(Drive drive) {
    VehicleState v = vehicle();
    PlanRequest req;
    req.from = v.position;
    req.heading = v.forward;
    req.goal = drive.goal;
    req.avoid = PlacesToAvoid(drive.place);
    // Onto a place slowly (it may brake the vehicle), at a walker briskly (running it over is the point
    // of a chase, which keeps to the road until it is level with the walker).
    req.endSpeed = drive.stop ? 0 : drive.chase ? 7 : 4;
    Route route;
    // A new player drives the way the game shows, or straight at the place without one.
    drive.guided = m_novice && m_playing && drive.place >= 0 && !drive.chase;
    m_guidance.version = -1;
    bool planned = drive.chase    ? PlanChase(req, route)
                   : drive.guided ? GuidedRoute(drive.place, route) || PlanRoute(RoadGraph{}, req, route)
                                  : PlanRoute(graph(), req, route);
    if (!planned) {
        Emit("gave_up", drive.target, "no route");
        return false;
    }
    // A chase replans all the time: only a new drive starts the stuck watch afresh.
    if (!drive.chase || !m_drive.chase || m_mode != Mode::Driving) m_stuckSince = -1;
    m_follower.SetRoute(std::move(route));
    m_passEnd = 0;
    m_drive = std::move(drive);
    m_mode = Mode::Driving;
    m_lastReplan = m_now;
    if (!m_drive.chase) Emit("planned", m_drive.target);
    return true;
}

bool Bot::GuidedRoute(int place, Route& out) {
    if (!m_player->Guidance(place, m_guidance) || m_guidance.points.size() < 2) return false;
    m_guidanceVersion = m_guidance.version;
    // From the vehicle's place on: the part of the route it has driven already is behind it.
    Route shown;
    for (PlanePoint p : m_guidance.points)
        shown.Add(p, kNoviceCruise);
    PlanePoint at = vehicle().position;
    float from = shown.Project(at, 0, shown.length());
    out = {};
    out.Add(at, kNoviceCruise);
    for (size_t i = 0; i < shown.points.size(); ++i)
        if (shown.along[i] > from + 1) out.Add(shown.points[i], kNoviceCruise);
    if (out.empty()) return false;
    // A new player's speeds: brisk on the straights, slow through bends, creeping onto the place.
    for (size_t i = 1; i + 1 < out.points.size(); ++i) {
        PlanePoint a = out.points[i] - out.points[i - 1], b = out.points[i + 1] - out.points[i];
        float turn = std::fabs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y));
        float span = 0.5f * (std::hypot(a.x, a.y) + std::hypot(b.x, b.y));
        float curvature = turn / std::max(span, 0.5f);
        out.speed[i] = std::clamp(std::sqrt(kNoviceCornering / std::max(curvature, 1e-4f)), kNoviceSlowest,
                                  kNoviceCruise);
    }
    out.speed.back() = kNoviceOntoThePlace;
    return true;
}

void Bot::FollowGuidance() {
    // The game drew a new route (the truck left the old one, or the goal moved on).
    int shown = m_guidance.version;
    if (m_player->Guidance(m_drive.place, m_guidance) && m_guidance.version != m_guidanceVersion) {
        m_guidance.version = shown; // have GuidedRoute take it
        Route route;
        if (GuidedRoute(m_drive.place, route)) {
            m_follower.SetRoute(std::move(route));
            m_turnEnd = -1;
            m_turnBias = 0;
        }
    }
    // Each turn started a little early or late, decided as it comes into view.
    if (m_now < m_nextTurnLook) return;
    m_nextTurnLook = m_now + kTurnLookEvery;
    float s = m_follower.progress();
    if (m_turnEnd >= 0 && s > m_turnEnd) {
        m_turnEnd = -1;
        m_turnBias = 0;
    }
    RouteTurn turn = NextTurn(m_follower.route(), s);
    if (!turn.found() || turn.at - s > kTurnSeen) return;
    PlanePoint at = m_follower.route().PointAt(turn.at);
    if (m_turnEnd >= 0 && Vector2::Distance(at, m_turnPoint) < 6) return;
    m_turnPoint = at;
    m_turnEnd = turn.at + turn.length;
    m_turnBias = m_hands.NextTurnError();
}

bool Bot::PlanChase(PlanRequest req, Route& out) const {
    // Along the lane beside the walker, running the vehicle's way: onto the walker's line a little
    // before it, so that the vehicle runs along the pavement rather than into the houses behind it.
    const RoadGraph& roads = graph();
    PlanePoint walker = req.goal;
    int best = -1;
    float bestDist = INFINITY, bestS = 0;
    for (size_t i = 0; i < roads.lanes.size(); ++i) {
        float d = 0;
        float s = roads.lanes[i].Project(walker, d);
        PlanePoint dir = roads.lanes[i].DirectionAt(s);
        if (dir.x * req.heading.x + dir.y * req.heading.y < 0.3f || d >= bestDist) continue;
        bestDist = d;
        best = static_cast<int>(i);
        bestS = s;
    }
    if (best < 0) return PlanRoute(RoadGraph{}, req, out);
    const RoadLane& lane = roads.lanes[static_cast<size_t>(best)];
    PlanePoint dir = lane.DirectionAt(bestS);
    float vehicleDist = 0;
    float vehicleS = lane.Project(req.from, vehicleDist);
    // The walker's line, a little further from the road than the walker, clear of the kerb's posts.
    PlanePoint lanePoint = lane.PointAt(bestS);
    PlanePoint side = walker - lanePoint;
    float sideLength = std::hypot(side.x, side.y);
    PlanePoint line = sideLength > 0.5f ? walker + side * (kChaseOffset / sideLength) : walker;
    bool onApproach = vehicleDist < 6 && vehicleS > bestS - kChaseRunUp && vehicleS < bestS - 2;
    if (onApproach) {
        out = {};
        out.Add(req.from, req.endSpeed);
    } else {
        req.goal = lane.PointAt(std::max(0.0f, bestS - kChaseRunUp));
        req.endSpeed = req.endSpeed + 2;
        if (!PlanRoute(roads, req, out)) return false;
    }
    out.Add(line - dir * 4, req.endSpeed);
    out.Add(line + dir * 12, req.endSpeed);
    return true;
}

bool Bot::DriveToAJunction() {
    const RoadGraph& roads = graph();
    if (roads.nodes.empty()) return false;
    VehicleState truck = vehicle();
    PlanePoint at = truck.position;
    int best = -1;
    float bestScore = INFINITY;
    for (size_t i = 0; i < roads.nodes.size(); ++i) {
        const RoadNode& n = roads.nodes[i];
        if (!n.junction) continue;
        // Ahead of the truck: one behind it is reached only round the block.
        PlanePoint to = n.position - at;
        if (to.x * truck.forward.x + to.y * truck.forward.y < 0) continue;
        float d = Vector2::Distance(at, n.position);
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
    d.goal = roads.nodes[static_cast<size_t>(best)].position;
    d.stop = false;
    // Done on the lane into it, so that the next route takes the junction on its own curve.
    d.passBy = true;
    return StartDrive(std::move(d));
}

bool Bot::TourTheJunctions() {
    const RoadGraph& roads = graph();
    if (roads.nodes.empty()) return false;
    m_toured.resize(roads.nodes.size(), 0);
    VehicleState truck = vehicle();
    int best = -1;
    float bestScore = INFINITY;
    for (size_t i = 0; i < roads.nodes.size(); ++i) {
        const RoadNode& n = roads.nodes[i];
        float d = Vector2::Distance(truck.position, n.position);
        if (!n.junction || d < 30) continue;
        // The least visited first, then ahead of the truck before behind it, then the nearest.
        PlanePoint to = n.position - truck.position;
        bool behind = to.x * truck.forward.x + to.y * truck.forward.y < 0;
        float score = static_cast<float>(m_toured[i]) * 1e6f + (behind ? 1e5f : 0) + d;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    if (best < 0) return false;
    ++m_toured[static_cast<size_t>(best)];
    Drive d;
    d.target = "junction " + std::to_string(best);
    d.goal = roads.nodes[static_cast<size_t>(best)].position;
    d.passBy = true;
    return StartDrive(std::move(d));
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
    if (!m_holding.name.empty()) m_engine.input().QueuePointer({false, m_holding.name, {}, 0});
    m_holding = {};
}

void Bot::Arrive() {
    Emit("arrived", m_drive.target);
    // On a place: stand a moment before choosing again, so that it can take the vehicle in (a drive
    // planned at once would arrive at once, frame after frame).
    m_mode = m_drive.place >= 0 ? Mode::Parked : Mode::Idle;
    m_nextChoice = m_now + kRefreshEvery;
    m_follower.Clear();
    if (m_scriptDrive) m_taskRunning = false;
    m_scriptDrive = false;
    m_stuckCount = 0;
}

void Bot::Park() {
    m_mode = Mode::Parked;
    Apply({0, 0, 0, 1});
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
    m_player->LevelEnded(result);
    Release();
    m_follower.Clear();
    m_mode = Mode::Idle;
    Emit("finished", "");
}

} // namespace tk
