#include "platform/physics/PlaneMath.h"

#include <cmath>

namespace tk::plane {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
}

float Yaw(const Quaternion& rotation) {
    // Forward stays level under roll, right stays level under pitch: read the heading from whichever
    // lies flatter, so that a truck tipped on its nose or side still has a heading.
    Vector3 f = rotation * Vector3::forward();
    Vector3 r = rotation * Vector3::right();
    if (f.x * f.x + f.z * f.z >= r.x * r.x + r.z * r.z) return std::atan2(f.x, f.z);
    return std::atan2(-r.z, r.x);
}

Quaternion WithYaw(const Quaternion& rotation, float yaw) {
    return TurnedBy(rotation, yaw - Yaw(rotation));
}

Quaternion TurnedBy(const Quaternion& rotation, float turn) {
    return (Quaternion::AngleAxis(turn * kRadToDeg, Vector3::up()) * rotation).normalized();
}

Vector3 Forward(float yaw) {
    return {std::sin(yaw), 0, std::cos(yaw)};
}

Vector3 Right(float yaw) {
    return {std::cos(yaw), 0, -std::sin(yaw)};
}

} // namespace tk::plane
