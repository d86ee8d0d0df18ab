/*
 * Both setters store their value and call Apply, which rebuilds rotation and velocity from the two
 * fields, so changing one keeps the other.
 */
#include "game/demo/StandInDriver.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace tk {

TK_COMPONENT(StandInDriver) {
    r.field("speed", &StandInDriver::speed);
    r.field("heading", &StandInDriver::heading);
    r.op("SetSpeed", &StandInDriver::SetSpeed);
    r.op("SetHeading", &StandInDriver::SetHeading);
}

void StandInDriver::SetSpeed(float unitsPerSecond) {
    speed = unitsPerSecond;
    Apply();
}

void StandInDriver::SetHeading(float degrees) {
    heading = degrees;
    Apply();
}

void StandInDriver::Apply() {
    Rigidbody& body = *GetComponent<Rigidbody>();
    float yaw = heading * 3.14159265f / 180;
    body.SetRotation(Quaternion::Euler({0, heading, 0}));
    // Replaces the whole velocity, vertical part included; speed 8 at heading 90 gives about (8,
    // 0, 0).
    body.SetVelocity({std::sin(yaw) * speed, 0, std::cos(yaw) * speed});
}

} // namespace tk
