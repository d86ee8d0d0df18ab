#include "game/controls/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace tk {

TK_COMPONENT(ChaseCamera) {
    r.required("target", &ChaseCamera::target);
    r.field("distance", &ChaseCamera::distance);
    r.field("height", &ChaseCamera::height);
    r.field("lookAhead", &ChaseCamera::lookAhead);
    r.field("lookHeight", &ChaseCamera::lookHeight);
    r.field("positionSmoothing", &ChaseCamera::positionSmoothing);
    r.field("headingSmoothing", &ChaseCamera::headingSmoothing);
    r.field("wallMargin", &ChaseCamera::wallMargin);
    r.op("Snap", &ChaseCamera::Snap);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        for (const char* name : {"positionSmoothing", "headingSmoothing"}) {
            auto it = fields.find(name);
            if (it != fields.end() && it->second->isNumber() && it->second->asNumber() < 0)
                report(name, std::string(name) + " must not be negative", false);
        }
    });
}

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

/// The ground-plane direction of a heading: yaw 0 is +z, positive yaw turns toward +x.
Vector3 Heading(float yawDegrees) {
    float r = yawDegrees / kDegrees;
    return {std::sin(r), 0, std::cos(r)};
}

/// The share of the remaining gap a lag of `rate` per second closes in `dt` seconds.
float Closing(float rate, float dt) {
    return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt);
}

} // namespace

Vector3 ChaseCamera::PlaceFor(Vector3 at, float yawDegrees) const {
    return at - Heading(yawDegrees) * distance + Vector3::up() * height;
}

Vector3 ChaseCamera::PullIn(Vector3 pivot, Vector3 place) {
    if (!m_blockersCollected) {
        m_blockers.Collect(engine()); // the town stands still, so once is enough
        m_blockersCollected = true;
    }
    float clear = m_blockers.ClearFraction(pivot, place);
    if (clear >= 1) return place;
    float length = Vector3::Distance(pivot, place);
    float keep = length > 0 ? std::max(0.0f, clear - wallMargin / length) : 0.0f;
    return pivot + (place - pivot) * keep;
}

void ChaseCamera::LateUpdate() {
    const Transform& followed = target->transform();
    Vector3 at = followed.position();
    Vector3 forward = followed.forward();
    // A target pointing straight up or down has no heading; the camera keeps the last one.
    bool hasHeading = forward.x * forward.x + forward.z * forward.z > 1e-8f;
    float targetYaw = hasHeading ? std::atan2(forward.x, forward.z) * kDegrees : m_yaw;

    Vector3 place;
    if (!m_placed) {
        m_yaw = targetYaw;
        place = PlaceFor(at, m_yaw);
        m_placed = true;
    } else {
        float dt = time().deltaTime();
        float turn = std::remainder(targetYaw - m_yaw, 360.0f); // the short way round
        m_yaw = std::remainder(m_yaw + turn * Closing(headingSmoothing, dt), 360.0f);
        Vector3 from = transform().position();
        place = from + (PlaceFor(at, m_yaw) - from) * Closing(positionSmoothing, dt);
    }
    place = PullIn(at + Vector3::up() * lookHeight, place);
    transform().SetPosition(place);
    transform().LookAt(at + Heading(m_yaw) * lookAhead + Vector3::up() * lookHeight);
}

} // namespace tk
