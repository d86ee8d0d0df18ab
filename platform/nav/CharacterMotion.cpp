#include "platform/nav/CharacterMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavChecks.h"
#include "platform/nav/NavMeshAgent.h"

namespace tk {

namespace {
constexpr float kRadToDeg = 57.2957795f;
// Slower than this (world units per second) the character keeps its heading.
constexpr float kTurnMinSpeed = 0.01f;
// Facing within a tenth of a degree of the walking direction counts as facing it.
constexpr float kFacingCos = 0.999999f;
} // namespace

void CharacterMotion::Start() {
    m_agent = GetComponent<NavMeshAgent>();
    if (!m_agent)
        log().Warning("CharacterMotion on '" + gameObject().name + "' has no NavMeshAgent to follow");
}

void CharacterMotion::OnDisable() {
    m_forwardSpeed = 0;
}

void CharacterMotion::LateUpdate() {
    m_forwardSpeed = 0;
    const NavMeshAgent* agent = m_agent.get();
    if (!agent) return;
    Vector3 v = agent->velocity();
    v.y = 0;
    float speedXZ = v.magnitude();
    if (speedXZ < kTurnMinSpeed) return;

    Vector3 forward = transform().forward();
    forward.y = 0;
    forward = forward.normalized();
    // Most frames walk straight on: already facing the walking direction, nothing to turn.
    if (Vector3::Dot(forward, v) < speedXZ * kFacingCos) {
        float heading = std::atan2(forward.x, forward.z) * kRadToDeg;
        float wanted = std::atan2(v.x, v.z) * kRadToDeg;
        float turn = std::remainder(wanted - heading, 360.0f);
        float maxTurn = std::max(turnSpeed, 0.0f) * time().deltaTime();
        heading += std::clamp(turn, -maxTurn, maxTurn);
        transform().TurnTo(Quaternion::Euler(0, heading, 0));
        forward = {std::sin(heading / kRadToDeg), 0, std::cos(heading / kRadToDeg)};
    }
    m_forwardSpeed = Vector3::Dot(forward, v);
}

TK_COMPONENT(CharacterMotion) {
    r.field("turnSpeed", &CharacterMotion::turnSpeed);
    r.check([](const ComponentFields& f, const ComponentReport& report) {
        CheckNotNegative(f, report, "turnSpeed");
    });
}

} // namespace tk
