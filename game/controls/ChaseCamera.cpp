#include "game/controls/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace tk {

/// {"distance": 11, "height": 4.5, "lookAhead": 7, "lookHeight": 1.8}; a key left out keeps the
/// view's default.
template <>
struct FieldTraits<ChaseView> {
    static constexpr const char* kKeys[] = {"distance", "height", "lookAhead", "lookHeight"};
    static std::string Name() { return "camera view"; }
    static void Check(const Value& v, const FieldCheck& c) {
        if (!v.isObject()) {
            c.Error(std::string("expected a camera view {\"distance\", \"height\", \"lookAhead\", "
                                "\"lookHeight\"}, found ") +
                    Value::KindName(v.kind()));
            return;
        }
        for (const auto& [key, member] : v.members()) {
            bool known = false;
            for (const char* k : kKeys)
                known = known || key == k;
            if (!known)
                c.Error("unknown key \"" + key +
                        "\" in a camera view (distance, height, lookAhead, lookHeight)");
            else if (!member.isNumber())
                c.At("." + key).Error("expected a number");
        }
    }
    static void Assign(ChaseView& f, const Value& v, const FieldAssign&) {
        float* slots[] = {&f.distance, &f.height, &f.lookAhead, &f.lookHeight};
        for (size_t i = 0; i < std::size(kKeys); ++i)
            if (const Value* m = v.find(kKeys[i])) *slots[i] = static_cast<float>(m->asNumber());
    }
};

TK_COMPONENT(ChaseCamera) {
    r.required("target", &ChaseCamera::target);
    r.field("distance", &ChaseCamera::distance);
    r.field("height", &ChaseCamera::height);
    r.field("lookAhead", &ChaseCamera::lookAhead);
    r.field("lookHeight", &ChaseCamera::lookHeight);
    r.field("positionSmoothing", &ChaseCamera::positionSmoothing);
    r.field("headingSmoothing", &ChaseCamera::headingSmoothing);
    r.field("turnLead", &ChaseCamera::turnLead);
    r.field("mostLead", &ChaseCamera::mostLead);
    r.field("wallMargin", &ChaseCamera::wallMargin);
    r.field("closeView", &ChaseCamera::closeView);
    r.field("topView", &ChaseCamera::topView);
    r.field("view", &ChaseCamera::view);
    r.field("viewBlend", &ChaseCamera::viewBlend);
    r.op("Snap", &ChaseCamera::Snap);
    r.op("SetView", &ChaseCamera::SetView);
    r.check([](const ComponentFields& fields, const ComponentReport& report) {
        for (const char* name :
             {"positionSmoothing", "headingSmoothing", "viewBlend", "turnLead", "mostLead"}) {
            auto it = fields.find(name);
            if (it != fields.end() && it->second->isNumber() && it->second->asNumber() < 0)
                report(name, std::string(name) + " must not be negative", false);
        }
    });
}

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kJump = 10; // degrees of heading in one frame: no truck turns that fast

/// The ground-plane direction of a heading: yaw 0 is +z, positive yaw turns toward +x.
Vector3 Heading(float yawDegrees) {
    float r = yawDegrees / kDegrees;
    return {std::sin(r), 0, std::cos(r)};
}

/// The share of the remaining gap a lag of `rate` per second closes in `dt` seconds.
float Closing(float rate, float dt) {
    return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt);
}

int Wrapped(int index) {
    return ((index % ChaseCamera::kViewCount) + ChaseCamera::kViewCount) % ChaseCamera::kViewCount;
}

} // namespace

void ChaseCamera::SetView(int index) {
    view = Wrapped(index);
}

ChaseView ChaseCamera::ViewAt(int index) const {
    switch (static_cast<View>(Wrapped(index))) {
    case View::Close:
        return closeView;
    case View::TopDown:
        return topView;
    case View::Chase:
        break;
    }
    return {distance, height, lookAhead, lookHeight};
}

Vector3 ChaseCamera::PlaceFor(const ChaseView& shape, Vector3 at, float yawDegrees) {
    return at - Heading(yawDegrees) * shape.distance + Vector3::up() * shape.height;
}

Vector3 ChaseCamera::AimFor(const ChaseView& shape, Vector3 at, float yawDegrees) {
    return at + Heading(yawDegrees) * shape.lookAhead + Vector3::up() * shape.lookHeight;
}

Vector3 ChaseCamera::PlaceFor(Vector3 at, float yawDegrees) const {
    return PlaceFor(ViewAt(view), at, yawDegrees);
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

void ChaseCamera::FollowHeading(float targetYaw, float dt) {
    float turn = std::remainder(targetYaw - m_yaw, 360.0f); // the short way round
    m_yaw = std::remainder(m_yaw + turn * Closing(headingSmoothing, dt), 360.0f);
}

void ChaseCamera::BlendView(float dt) {
    ChaseView goal = ViewAt(view);
    if (m_current == goal) return;
    float share = Closing(viewBlend, dt);
    m_current.distance += (goal.distance - m_current.distance) * share;
    m_current.height += (goal.height - m_current.height) * share;
    m_current.lookAhead += (goal.lookAhead - m_current.lookAhead) * share;
    m_current.lookHeight += (goal.lookHeight - m_current.lookHeight) * share;
}

void ChaseCamera::LateUpdate() {
    const Transform& followed = target->transform();
    Vector3 at = followed.position();
    Vector3 forward = followed.forward();
    // A target the physics lost (not a finite place) is not followed: the camera stays where it was.
    if (!std::isfinite(at.x + at.y + at.z + forward.x + forward.y + forward.z)) return;
    // A target pointing straight up or down has no heading; the camera keeps the last one.
    bool hasHeading = forward.x * forward.x + forward.z * forward.z > 1e-8f;
    float targetYaw = hasHeading ? std::atan2(forward.x, forward.z) * kDegrees : m_yaw;

    Vector3 place;
    if (!m_placed) {
        m_yaw = targetYaw;
        m_lastTargetYaw = targetYaw;
        m_turnRate = 0;
        m_current = ViewAt(view);
        place = PlaceFor(m_current, at, m_yaw);
        m_placed = true;
    } else {
        float dt = time().deltaTime();
        // The cab's turn, smoothed a little: the camera heads where the cab is about to head.
        // A jump of the heading in one frame is the target set somewhere else, not a turn.
        float turned = std::remainder(targetYaw - m_lastTargetYaw, 360.0f);
        if (std::fabs(turned) > kJump)
            m_turnRate = 0;
        else if (dt > 0)
            m_turnRate += (turned / dt - m_turnRate) * Closing(4, dt);
        m_lastTargetYaw = targetYaw;
        float lead = std::clamp(m_turnRate * turnLead, -mostLead, mostLead);
        FollowHeading(targetYaw + lead, dt);
        BlendView(dt);
        Vector3 from = transform().position();
        place = from + (PlaceFor(m_current, at, m_yaw) - from) * Closing(positionSmoothing, dt);
    }
    place = PullIn(at + Vector3::up() * m_current.lookHeight, place);
    transform().SetPosition(place);
    transform().LookAt(AimFor(m_current, at, m_yaw));
}

} // namespace tk
