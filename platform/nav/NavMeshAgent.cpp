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

float DistanceXZ(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Ground-plane distance from p to the segment a-b.
float DistanceToSegmentXZ(Vector3 p, Vector3 a, Vector3 b) {
    float abx = b.x - a.x, abz = b.z - a.z;
    float len2 = abx * abx + abz * abz;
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

void NavMeshAgent::SetDestination(Vector3 destination) {
    bool had = m_hasDestination;
    m_destination = destination;
    m_hasDestination = true;
    if (!had || (destination - m_plannedDestination).sqrMagnitude() > kRepathDistance * kRepathDistance)
        Plan(transform().position());
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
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
