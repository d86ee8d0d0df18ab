#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavChecks.h"

namespace tk {

namespace {
// A destination that moves less than this keeps the current plan.
constexpr float kRepathDistance = 0.1f;
// An object pushed or placed farther than this from its path gets a new plan.
constexpr float kOffPathTolerance = 0.25f;
// A watch that finds the agent moved less than this share of what it tried finds it blocked.
constexpr float kBlockedShare = 0.3f;
// A side-step goes this far to the side of the walking direction, and this far ahead.
constexpr float kSideStep = 0.8f;
constexpr float kSideStepAhead = 0.2f;
// A side point counts as on the mesh when the mesh is this near to it.
constexpr float kSideStepSample = 0.3f;
// After a side-step, walking this far unhindered counts as having got by.
constexpr float kFreeAgain = 1.5f;

float DistanceXZ(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Ground-plane distance from p to the segment a-b.
float DistanceToSegmentXZ(Vector3 p, Vector3 a, Vector3 b) {
    float abx = b.x - a.x, abz = b.z - a.z;
    float len2 = abx * abx + abz * abz;
    // A leg of almost no length would divide by about zero, so t stays 0 and the distance is taken
    // to a.
    float t = len2 > 1e-12f ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return DistanceXZ(p, {a.x + abx * t, 0, a.z + abz * t});
}

std::string Describe(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}
} // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other), speed(other.speed), stoppingDistance(other.stoppingDistance),
      isStopped(other.isStopped) {
}

NavMeshService& NavMeshAgent::Nav() {
    if (!m_nav) m_nav = &engine().service<NavMeshService>();
    return *m_nav;
}

void NavMeshAgent::Start() {
    m_walker = GetComponent<AIWalker>();
    m_motion = GetComponent<CharacterMotion>();
}

void NavMeshAgent::OnDisable() {
    m_velocity = {};
    m_replan = true; // the object may be moved while the agent is off
}

// Compares with the destination of the last plan, not the last one set, so small moves add up: two
// moves of 0.06 the same way make 0.12, which is over 0.1 and plans again.
void NavMeshAgent::SetDestination(Vector3 destination) {
    bool had = m_hasDestination;
    m_destination = destination;
    m_hasDestination = true;
    if (!had || (destination - m_plannedDestination).sqrMagnitude() > kRepathDistance * kRepathDistance)
        Plan(transform().position());
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    m_watchSeconds = 0;
    m_tried = 0;
    m_blockedWatches = 0;
    m_sideSteps = 0;
    m_freeWalk = 0;
    m_status = NavPathStatus::Invalid;
    m_corners.clear();
    m_lengthAfter.clear();
    m_next = 0;
    m_velocity = {};
}

void NavMeshAgent::Plan(Vector3 position) {
    m_replan = false;
    m_plannedDestination = m_destination;
    m_status = Nav().CalculatePath(position, m_destination, m_corners);
    m_planVersion = Nav().version();
    m_next = 0;
    m_legStart = position;
    m_lengthAfter.clear();
    if (m_status == NavPathStatus::Invalid) {
        if (!m_warnedInvalid)
            log().Warning("NavMeshAgent on '" + gameObject().name + "': no path from " + Describe(position) +
                          " to " + Describe(m_destination) + ": too far from the navigation mesh");
        m_warnedInvalid = true;
        return;
    }
    m_warnedInvalid = false;
    m_lengthAfter.resize(m_corners.size());
    // Relies on a status other than Invalid coming with at least one corner. The loop then sums
    // from the end: three corners, 3 and then 4 units apart, give the lengths 7, 4 and 0.
    m_lengthAfter.back() = 0;
    for (size_t i = m_corners.size() - 1; i-- > 0;)
        m_lengthAfter[i] = m_lengthAfter[i + 1] + DistanceXZ(m_corners[i], m_corners[i + 1]);
}

bool NavMeshAgent::OffPath(Vector3 position) const {
    // Without a path, moving away from where planning failed is worth another try.
    if (m_corners.empty()) return DistanceXZ(position, m_legStart) > kOffPathTolerance;
    return DistanceToSegmentXZ(position, m_legStart, m_corners[m_next]) > kOffPathTolerance;
}

float NavMeshAgent::RemainingFrom(Vector3 position) const {
    if (!m_hasDestination) return 0;
    if (m_status == NavPathStatus::Invalid) return std::numeric_limits<float>::infinity();
    return DistanceXZ(position, m_corners[m_next]) + m_lengthAfter[m_next];
}

float NavMeshAgent::remainingDistance() const {
    return RemainingFrom(transform().position());
}

bool NavMeshAgent::MotionAllowed() const {
    const CharacterMotion* motion = m_motion.get();
    return !motion || motion->enabled();
}

void NavMeshAgent::Update() {
    m_velocity = {};
    if (const AIWalker* walker = m_walker.get(); walker && walker->enabled())
        if (const GameObject* goal = walker->target.get()) SetDestination(goal->transform().position());
    if (!m_hasDestination) return;
    Vector3 position = transform().position();
    if (m_replan || m_planVersion != Nav().version() || OffPath(position)) Plan(position);
    if (m_status == NavPathStatus::Invalid || isStopped || !(speed > 0) || !MotionAllowed()) return;
    float dt = time().deltaTime();
    if (!(dt > 0)) return;
    float allowed = RemainingFrom(position) - std::max(stoppingDistance, 0.0f);
    if (!(allowed > 0)) return;
    WatchProgress(position, dt);
    if (m_status == NavPathStatus::Invalid || m_corners.empty()) return;
    allowed = RemainingFrom(position) - std::max(stoppingDistance, 0.0f);

    // Walk the step along the corners; the height follows the path toward each corner.
    float step = std::min(speed * dt, allowed);
    Vector3 p = position;
    while (step > 0) {
        const Vector3& corner = m_corners[m_next];
        float d = DistanceXZ(p, corner);
        if (d > step) {
            p += (corner - p) * (step / d);
            break;
        }
        p = corner;
        step -= d;
        if (m_next + 1 >= m_corners.size()) break;
        m_legStart = corner;
        ++m_next;
    }
    transform().MoveTo(p); // a walk: a body on the object is carried, not set there
    m_velocity = (p - position) / dt;
    m_tried += DistanceXZ(p, position);
}

void NavMeshAgent::WatchProgress(Vector3 position, float dt) {
    // `position` is where the steps since the watch began left the agent, after physics had its say.
    if (m_watchSeconds == 0) {
        m_watchFrom = position;
        m_tried = 0;
    }
    m_watchSeconds += dt;
    if (m_watchSeconds < kWatchSeconds) return;
    m_watchSeconds = 0;
    float got = DistanceXZ(position, m_watchFrom);
    if (!(m_tried > 0) || got >= kBlockedShare * m_tried) {
        // Sliding along what blocks it is not getting by: only a free walk ends the side-steps.
        m_blockedWatches = 0;
        m_freeWalk += got;
        if (m_freeWalk >= kFreeAgain) m_sideSteps = 0;
        return;
    }
    m_freeWalk = 0;
    // Blocked again after a side-step: one watch is enough.
    if (++m_blockedWatches < (m_sideSteps > 0 ? 1 : kBlockedWindows)) return;
    m_blockedWatches = 0;
    // Blocked: the first side-step to the right; then the owner is told, and the sides alternate.
    bool right = m_sideSteps % 2 == 0;
    ++m_sideSteps;
    // A new destination from the owner takes over at the next update.
    if (m_sideSteps > 1 && onBlocked) onBlocked();
    if (!StepAside(position, right)) StepAside(position, !right);
}

bool NavMeshAgent::StepAside(Vector3 position, bool right) {
    if (m_corners.empty() || m_next >= m_corners.size()) return false;
    Vector3 ahead = m_corners[m_next] - position;
    ahead.y = 0;
    float length = ahead.magnitude();
    if (length < 1e-3f) return false;
    ahead = ahead / length;
    Vector3 side = right ? Vector3{ahead.z, 0, -ahead.x} : Vector3{-ahead.z, 0, ahead.x};
    Vector3 point = position + side * kSideStep + ahead * std::min(kSideStepAhead, length);
    if (Nav().hasNavMesh() && !Nav().SamplePosition(point, kSideStepSample, point)) return false;
    m_corners.insert(m_corners.begin() + static_cast<std::ptrdiff_t>(m_next), point);
    m_lengthAfter.insert(m_lengthAfter.begin() + static_cast<std::ptrdiff_t>(m_next),
                         m_lengthAfter[m_next] + DistanceXZ(point, m_corners[m_next + 1]));
    m_legStart = position;
    return true;
}

TK_COMPONENT(NavMeshAgent) {
    r.field("speed", &NavMeshAgent::speed);
    r.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    r.field("isStopped", &NavMeshAgent::isStopped);
    r.op("ResetPath", &NavMeshAgent::ResetPath);
    r.check([](const ComponentFields& f, const ComponentReport& report) {
        CheckNotNegative(f, report, "speed");
        CheckNotNegative(f, report, "stoppingDistance");
    });
}

} // namespace tk
