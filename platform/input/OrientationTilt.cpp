#include "platform/input/OrientationTilt.h"

#include <cmath>
#include <numbers>

namespace tk {

Vector3 AccelerationFromOrientation(float beta, float gamma, int screenAngle) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    float b = beta * kRadians, g = gamma * kRadians;
    // Gravity in the device's own axes.
    float x = std::cos(b) * std::sin(g);
    float y = -std::sin(b);
    float z = -std::cos(b) * std::cos(g);
    // Into the screen's axes: the screen turned counter-clockwise by the angle turns the reading back.
    switch (((screenAngle % 360) + 360) % 360) {
    case 90:
        return {-y, x, z};
    case 180:
        return {-x, -y, z};
    case 270:
        return {y, -x, z};
    default:
        return {x, y, z};
    }
}

} // namespace tk
