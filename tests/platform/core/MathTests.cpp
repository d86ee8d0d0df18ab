/*
 * Checks the conventions for rotations and the behaviour of the random numbers. Rotations are
 * mostly compared by what they do to vectors, since different angles, or a quaternion and its
 * negative, can stand for the same turn. The random test compares generators by seed, then looks
 * at the spread of many draws.
 */
#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"

namespace tk {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Quaternion, PositiveTurnAboutYTurnsForwardToTheRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // x is sin 60 and z is cos 60: the turn goes from +z towards +x.
    ExpectNear(Quaternion::Euler(0, 60, 0) * Vector3::forward(), {0.8660254f, 0, 0.5f});
    // A positive turn about x pitches the nose down.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Quaternion q = Quaternion::Euler(50, 90, 50);
    // In a product the rightmost turn reaches the vector first, so z is written last.
    Quaternion composed = Quaternion::AngleAxis(90, {0, 1, 0}) * Quaternion::AngleAxis(50, {1, 0, 0}) *
                          Quaternion::AngleAxis(50, {0, 0, 1});
    for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
        ExpectNear(q * v, composed * v);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{50, 90, 50}, Vector3{50, 30, 50}, Vector3{10, 200, 350},
                      Vector3{300, 45, 0}}) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 0, 1}})
            ExpectNear(q * v, back * v);
    }
    // A plain turn about y does come back as the same numbers.
    ExpectNear(Quaternion::Euler(0, 123, 0).eulerAngles(), {0, 123, 0}, 1e-3f);
}

TEST(Quaternion, LookRotationPointsForwardAtTheTarget) {
    for (Vector3 dir : {Vector3{3, 0, 4}, Vector3{-1, 0, 0}, Vector3{0, 0, -2}, Vector3{1, 1, 1}})
        ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir.normalized());
}

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Once differs is true, || no longer draws from c. a and b are still drawn once a round
        // and stay in step.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);

    Random r(7);
    int counts[3] = {0, 0, 0};
    float lo = 1, hi = 0;
    for (int i = 0; i < 30000; ++i) {
        // The integer range leaves out its upper end, so k is 0, 1 or 2.
        int k = r.Range(0, 3);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++counts[k];
        float f = r.Range(0.005f, 0.01f);
        ASSERT_GE(f, 0.005f);
        ASSERT_LE(f, 0.01f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    for (int n : counts)
        EXPECT_NEAR(n, 10000, 500) << "each value about a third of the time";
    // The draws must come within 0.00001 of both ends, so the whole range is in use.
    EXPECT_LT(lo, 0.00501f);
    EXPECT_GT(hi, 0.00999f);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
}

} // namespace
} // namespace tk
