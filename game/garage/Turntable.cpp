/*
 * Turns an object by rewriting its local rotation each frame, which replaces any tilt.
 */
#include "game/garage/Turntable.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/values/Quaternion.h"

namespace tk {

TK_COMPONENT(Turntable) {
    r.field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::Update() {
    // Wrapping keeps the angle small, so float precision holds: 350 plus 12 becomes 2.
    m_angle = std::fmod(m_angle + degreesPerSecond * time().unscaledDeltaTime(), 360.0f);
    transform().SetLocalRotation(Quaternion::Euler(0, m_angle, 0));
}

} // namespace tk
