// A new player's hands: late by its reaction time, a wheel that overshoots what it meant and comes
// back, the accelerator in bursts, turns started early or late, all drawn from the seed.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/bot/NoviceHands.h"

namespace tk {
namespace {

constexpr float kDt = 1.0f / 60;

TEST(NoviceHands, ActOnWhatTheySawAReactionTimeAgo) {
    NoviceHands hands;
    hands.Begin(7);
    ASSERT_GE(hands.reaction(), 0.3f);
    ASSERT_LE(hands.reaction(), 0.6f);
    double now = 0;
    for (int i = 0; i < 60; ++i, now += kDt)
        hands.Drive({0, 0, 0, 0}, 0, 0, now, kDt);
    // Braking from now on: the foot comes down only a reaction time later.
    double pressed = -1;
    for (int i = 0; i < 120 && pressed < 0; ++i, now += kDt)
        if (hands.Drive({0, 0, 1, 0}, 5, 0, now, kDt).brake > 0) pressed = i * kDt;
    EXPECT_NEAR(pressed, hands.reaction(), 2 * kDt);
}

TEST(NoviceHands, TheWheelOvershootsThenSettles) {
    NoviceHands hands;
    hands.Begin(3);
    double now = 0;
    float peak = 0, last = 0;
    for (int i = 0; i < 300; ++i, now += kDt) {
        last = hands.Drive({0.5f, 0, 0, 0}, 5, 5, now, kDt).steer;
        peak = std::max(peak, last);
    }
    EXPECT_GT(peak, 0.53f) << "past what was meant";
    EXPECT_NEAR(last, 0.5f, 0.02f) << "and back";
}

TEST(NoviceHands, TheAcceleratorGoesInBursts) {
    NoviceHands hands;
    hands.Begin(11);
    double now = 0;
    int presses = 0, releases = 0;
    bool was = false;
    for (int i = 0; i < 600; ++i, now += kDt) {
        bool on = hands.Drive({0, 0.6f, 0, 0}, 5, 8, now, kDt).accel > 0;
        presses += on && !was;
        releases += !on && was;
        was = on;
    }
    EXPECT_GE(presses, 3) << "floored again and again over ten seconds";
    EXPECT_GE(releases, 2);
}

TEST(NoviceHands, TheSameSeedDrivesTheSameWayAndTurnsAreMissedByAFewUnits) {
    NoviceHands a, b, c;
    a.Begin(5);
    b.Begin(5);
    c.Begin(6);
    EXPECT_EQ(a.reaction(), b.reaction());
    EXPECT_NE(a.reaction(), c.reaction());
    bool early = false, late = false;
    for (int i = 0; i < 50; ++i) {
        float e = a.NextTurnError();
        EXPECT_EQ(e, b.NextTurnError());
        EXPECT_LE(std::fabs(e), NoviceHands::kMostTurnError);
        early |= e > 1;
        late |= e < -1;
    }
    EXPECT_TRUE(early && late);
}

} // namespace
} // namespace tk
