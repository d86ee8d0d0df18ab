// Tilt from the browser's device-orientation readings, in the screen's axes as the game reads them.

#include <gtest/gtest.h>

#include "platform/input/OrientationTilt.h"

namespace tk {
namespace {

struct TiltCase {
    const char* what;
    float beta, gamma;
    int screenAngle;
    Vector3 expected;
};

TEST(OrientationTilt, GravityInTheScreensAxesForEachTurnOfTheScreen) {
    const float h = 0.70710678f; // sin 45
    const TiltCase cases[] = {
        {"lying flat", 0, 0, 0, {0, 0, -1}},
        {"portrait, right edge down", 0, 45, 0, {h, 0, -h}},
        {"portrait, standing up", 90, 0, 0, {0, -1, 0}},
        // Turned counter-clockwise into landscape: the device's top is the screen's left, so raising
        // the top edge (beta) lowers the screen's right side.
        {"landscape 90, top edge up", 45, 0, 90, {h, 0, -h}},
        {"landscape 90, right edge down", 0, 45, 90, {0, h, -h}},
        {"landscape 270, top edge up", 45, 0, 270, {-h, 0, -h}},
        {"landscape -90 is 270", 45, 0, -90, {-h, 0, -h}},
        {"upside down", 0, 45, 180, {-h, 0, -h}},
    };
    for (const TiltCase& c : cases) {
        Vector3 a = AccelerationFromOrientation(c.beta, c.gamma, c.screenAngle);
        EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(a.z, c.expected.z, 1e-5f) << c.what;
    }
}

} // namespace
} // namespace tk
