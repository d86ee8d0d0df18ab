/*
 * Checks rotations by what they do to vectors rather than by their components, so q and -q, which
 * turn vectors alike, both pass. The tests build a rotation from Euler angles, an axis or a
 * direction, and ExpectNear compares the outcome coordinate by coordinate.
 */
#include <gtest/gtest.h>

#include "platform/values/Quaternion.h"

namespace tk {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Quaternion, PositiveTurnAboutYTurnsForwardToTheRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 60, 0) * Vector3::forward(), {0.8660254f, 0, 0.5f});
    // A positive turn about x pitches the nose down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(50, 90, 50);
    // The rightmost factor acts on the vector first: z, then x, then y.
    Quaternion composed = Quaternion::AngleAxis(90, {0, 1, 0}) * Quaternion::AngleAxis(50, {1, 0, 0}) *
                          Quaternion::AngleAxis(50, {0, 0, 1});
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
        ExpectNear(q * v, composed * v);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{50, 90, 50}, Vector3{50, 30, 50}, Vector3{10, 200, 350},
                      Vector3{300, 45, 0}}) {
        Quaternion q = Quaternion::Euler(e);
        // Rotations are compared, not angles, as 300 and -60 degrees are the same turn.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 0, 1}})
            ExpectNear(q * v, back * v);
    }
    // Euler (180, 303, 180) is the same rotation, so this fixes which form comes back.
    ExpectNear(Quaternion::Euler(0, 123, 0).eulerAngles(), {0, 123, 0}, 1e-3f);
}

TEST(Quaternion, LookRotationPointsForwardAtTheTarget) {
    // Lengths differ from 1: {3, 0, 4} must give {0.6, 0, 0.8}.
    for (Vector3 dir : {Vector3{3, 0, 4}, Vector3{-1, 0, 0}, Vector3{0, 0, -2}, Vector3{1, 1, 1}})
        ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir.normalized());
}

} // namespace
} // namespace tk
