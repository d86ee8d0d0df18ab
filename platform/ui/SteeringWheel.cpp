#include "platform/ui/SteeringWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tk {

TK_COMPONENT_BASE(SteeringWheel, Selectable) {
    r.field("maxAngle", &SteeringWheel::maxAngle);
    r.field("returnSpeed", &SteeringWheel::returnSpeed);
}

namespace {
constexpr float kPi = 3.14159265358979f;
// A finger this close to the centre gives no usable direction, pixels.
constexpr float kDeadRadius = 4;
} // namespace

float SteeringWheel::AngleAround(Vector2 p) const {
    Vector2 c = engine().service<UiSystem>().ScreenRect(gameObject()).center();
    // Screen y points down, so "up" is -y and clockwise is toward +x.
    return std::atan2(p.x - c.x, c.y - p.y) * 180.0f / kPi;
}

void SteeringWheel::OnPointerDown(Vector2 position) {
    m_held = true;
    m_finger = position;
    m_fingerAngle = AngleAround(position);
}

void SteeringWheel::OnPointerUp(Vector2 /*position*/, bool /*over*/) {
    m_held = false;
}

void SteeringWheel::Update() {
    if (m_held) {
        // The finger that pressed is the held one nearest to where it was last seen.
        const HeldPointer* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const HeldPointer& h : input().heldPointers()) {
            float dx = h.position.x - m_finger.x, dy = h.position.y - m_finger.y;
            float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = &h;
            }
        }
        if (nearest) {
            Vector2 c = engine().service<UiSystem>().ScreenRect(gameObject()).center();
            float dx = nearest->position.x - c.x, dy = nearest->position.y - c.y;
            if (dx * dx + dy * dy > kDeadRadius * kDeadRadius) {
                float a = AngleAround(nearest->position);
                float delta = std::remainder(a - m_fingerAngle, 360.0f);
                m_angle = std::clamp(m_angle + delta, -maxAngle, maxAngle);
                m_fingerAngle = a;
            }
            m_finger = nearest->position;
        }
    } else {
        // Toward the other device's angle, or back to straight; both at the spring's pace.
        float target = m_device * maxAngle;
        float step = returnSpeed * time().unscaledDeltaTime();
        m_angle = m_angle > target ? std::max(target, m_angle - step) : std::min(target, m_angle + step);
    }
    Apply();
}

void SteeringWheel::SetDeviceValue(float value) {
    m_device = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void SteeringWheel::OnDisable() {
    m_held = false;
    m_angle = 0;
    m_device = 0;
    Apply();
}

void SteeringWheel::Apply() {
    if (RectTransform* rt = m_rect.Of(&gameObject())) rt->rotation = m_angle;
}

} // namespace tk
