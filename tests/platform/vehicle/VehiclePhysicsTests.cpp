/*
 * Drives a truck, alone or with a trailer on its hitch, step by step through the physics and
 * checks how it speeds up, brakes, steers, grips and pulls. Most tests build a fresh PhysicsTest
 * world with a Rig in it, set inputs on the vehicle, run steps and read back speeds, headings and
 * the gap at the hitch. Inputs hold until they are set again, so a test has to let go of the
 * throttle before it brakes or coasts. A step lasts 0.02 s, so 50 steps make a second.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/PlaneMath.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/PhysicsFixture.h"

namespace tk {
namespace {

using test::PhysicsTest;

constexpr float kRadToDeg = 57.2957795f;

// The player's rig as the level builds it: a 7-unit truck and, optionally, a 9-unit trailer
// hitched 3 units behind the truck's centre.
struct Rig {
    // The body is added before the vehicle, which needs a Rigidbody on the same object. The
    // trailer stays inactive until the hitch has its truck, anchors and axle, so that it hitches
    // with all of them in place.
    explicit Rig(PhysicsTest& t, bool withTrailer = false) : truck(t.Object("Truck", {0, 1, 0})) {
        body = &t.Body(truck, false, 10);
        t.Box(truck, {2.5f, 3, 7});
        vehicle = &truck.AddComponent<VehiclePhysics>();
        // Without a trailer the last three pointers stay null, so TrailerHeading and Gap may be
        // called only on a rig built with one.
        if (!withTrailer) return;
        trailer = &t.Object("Trailer", {0, 1, -7.5f});
        trailer->tag = "Trailer";
        trailer->SetActive(false); // set up as a scene would, then shown
        trailerBody = &t.Body(*trailer, false, 8);
        t.Box(*trailer, {2.5f, 3, 9});
        hitch = &trailer->AddComponent<TrailerHitch>();
        hitch->truck = body;
        // Both anchors meet at z = -3: the truck's at 0 - 3, the trailer's at -7.5 + 4.5. The rig
        // therefore starts with no gap.
        hitch->truckAnchor = {0, 0, -3};
        hitch->anchor = {0, 0, 4.5f};
        hitch->axle = {0, 0, -3};
        trailer->SetActive(true);
    }
    [[nodiscard]] float Heading() const { return plane::Yaw(truck.transform().rotation()) * kRadToDeg; }
    [[nodiscard]] float TrailerHeading() const {
        return plane::Yaw(trailer->transform().rotation()) * kRadToDeg;
    }
    // Sideways speed, positive to the truck's right: the body's velocity projected on its
    // right-hand direction. It is zero when the truck moves exactly where it points.
    [[nodiscard]] float Side() const {
        return Vector3::Dot(body->velocity(), plane::Right(plane::Yaw(truck.transform().rotation())));
    }
    // How far the hitch has come apart: the two anchor points coincide at 0.
    [[nodiscard]] float Gap() const {
        return Vector3::Distance(hitch->TruckHitchPoint(), hitch->TrailerHitchPoint());
    }
    // Drives at full throttle until the truck does `speed` (or 30 s pass).
    void RunUpTo(PhysicsTest& t, float speed) {
        // The throttle is still at 1 on return. A speed out of reach ends the loop after its 1500
        // steps.
        vehicle->SetAccelerator(1);
        for (int i = 0; i < 1500 && vehicle->forwardSpeed() < speed; ++i)
            t.Steps(1);
    }

    GameObject& truck;
    Rigidbody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    GameObject* trailer = nullptr;
    Rigidbody* trailerBody = nullptr;
    TrailerHitch* hitch = nullptr;
};

// The smaller angle between two headings, 0 to 180: remainder takes off the nearest whole turn, so
// 350 and 10 are 20 apart, not 340.
float AngleBetween(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

TEST(VehiclePhysics, FullThrottleReachesTheTopSpeedLikeAHeavyTruckAndNeverPassesIt) {
    PhysicsTest t;
    Rig rig(t);
    rig.vehicle->SetAccelerator(1);
    float fastest = 0;
    // -1 marks "not reached yet"; if 20 is never reached, it fails the lower bound below.
    double secondsTo20 = -1;
    for (int i = 0; i < 1500; ++i) {
        t.Steps(1);
        fastest = std::max(fastest, rig.vehicle->forwardSpeed());
        // Step i ends at (i + 1) * 0.02 s, so i = 249 counts as 5 s. Only the first crossing is
        // kept.
        if (secondsTo20 < 0 && rig.vehicle->forwardSpeed() >= 20) secondsTo20 = (i + 1) * 0.02;
    }
    EXPECT_LE(fastest, 25.0f);
    EXPECT_GT(rig.vehicle->forwardSpeed(), 24.0f);
    EXPECT_GT(secondsTo20, 4.0) << "a loaded truck takes its time";
    EXPECT_LT(secondsTo20, 10.0);
    EXPECT_NEAR(rig.truck.transform().position().x, 0, 1e-3) << "straight on";
    EXPECT_FLOAT_EQ(rig.truck.transform().position().y, 1);
}

TEST(VehiclePhysics, BoostIsALittleFasterAndLettingGoSettlesBack) {
    PhysicsTest t;
    Rig rig(t);
    rig.vehicle->boost = true;
    // 40 is more than even a boosted truck reaches, so this runs the full 30 s and leaves it at
    // its boosted top speed.
    rig.RunUpTo(t, 40);
    float boosted = rig.vehicle->forwardSpeed();
    EXPECT_GT(boosted, 28.0f);
    EXPECT_LE(boosted, 30.0f);
    rig.vehicle->boost = false;
    // The throttle is still down from RunUpTo: the speed has to sink to the ordinary top and hold
    // there, not fade away.
    t.StepSeconds(20);
    EXPECT_LE(rig.vehicle->forwardSpeed(), 25.0f);
    EXPECT_GT(rig.vehicle->forwardSpeed(), 24.0f);
}

TEST(VehiclePhysics, TheBrakeStopsFromTopSpeedInASaneDistanceThenReverses) {
    PhysicsTest t;
    Rig rig(t);
    rig.RunUpTo(t, 24);
    rig.vehicle->SetAccelerator(0);
    rig.vehicle->SetBrake(1);
    float startZ = rig.truck.transform().position().z;
    int steps = 0;
    // Stops counting just above zero, because a brake held any longer drives the truck backward.
    // The step limit ends the loop if the truck does not slow down.
    while (rig.vehicle->forwardSpeed() > 0.3f && steps < 1000) {
        t.Steps(1);
        ++steps;
    }
    float distance = rig.truck.transform().position().z - startZ;
    // For scale, a steady 8 units/s² would stop the truck from 24 in 3 s and 36 units, inside both
    // ranges.
    EXPECT_GT(distance, 20.0f);
    EXPECT_LT(distance, 45.0f);
    EXPECT_GT(steps * 0.02, 2.0);
    EXPECT_LT(steps * 0.02, 4.0);
    // Held at a standstill, the brake drives backward, up to the reverse top speed.
    t.StepSeconds(8);
    EXPECT_LT(rig.vehicle->forwardSpeed(), -5.0f);
    EXPECT_GE(rig.vehicle->forwardSpeed(), -6.0f);
    // The accelerator brakes a reversing truck before it drives forward again.
    rig.vehicle->SetBrake(0);
    rig.vehicle->SetAccelerator(1);
    // Short enough that the truck still rolls backward, yet it must already have lost over 1
    // unit/s: from below -5 to above -4.
    t.StepSeconds(0.3);
    EXPECT_LT(rig.vehicle->forwardSpeed(), 0.0f);
    EXPECT_GT(rig.vehicle->forwardSpeed(), -4.0f);
}

TEST(VehiclePhysics, SteeringTurnsAMovingTruckLessTheFasterItGoesAndAStandingOneNotAtAll) {
    struct Case {
        float speed;
        float minTurn, maxTurn; // degrees in 2 s at full lock
    };
    // The moving cases must stay in order of rising speed, since each turn is compared with that
    // of the slower case before it.
    const Case cases[] = {{0, 0, 0.5f}, {10, 50, 80}, {15, 30, 60}, {24, 20, 35}};
    float previous = 1e9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        PhysicsTest t;
        Rig rig(t);
        // Sets the speed directly instead of running up to it; the truck heads along z, so this is
        // all forward speed.
        if (c.speed > 0) rig.body->SetVelocity({0, 0, c.speed});
        t.Steps(1);
        float before = rig.Heading();
        // Hold the speed with the throttle as a driver would; at standstill no throttle.
        rig.vehicle->SetSteering(1);
        for (int i = 0; i < 100; ++i) {
            rig.vehicle->SetAccelerator(rig.vehicle->forwardSpeed() < c.speed ? 1.0f : 0.0f);
            t.Steps(1);
            // Speed times yaw rate is the sideways acceleration of a turn: 10 units/s at 0.5 rad/s
            // gives 5.
            float lateral = rig.vehicle->forwardSpeed() * std::fabs(rig.body->angularVelocity().y);
            ASSERT_LE(lateral, rig.vehicle->maxLateralAcceleration * 1.05f) << "within the grip";
        }
        float turned = AngleBetween(rig.Heading(), before);
        EXPECT_GE(turned, c.minTurn);
        EXPECT_LE(turned, c.maxTurn);
        if (c.speed > 0) {
            // A plain signed difference will do here, as the heading starts near 0 and turns by 80
            // degrees at most.
            EXPECT_GT(rig.Heading() - before, 0) << "steering right turns right";
        }
        // The standing case is left out: its turn of about 0 stored in `previous` would fail every
        // later comparison.
        if (c.speed >= 10) {
            EXPECT_LT(turned, previous);
            previous = turned;
        }
    }
}

TEST(VehiclePhysics, TyresGripSidewaysInsteadOfSlidingLikeIce) {
    PhysicsTest t;
    Rig rig(t);
    t.Steps(1);
    // The truck heads along z, so a velocity along x is purely sideways.
    rig.body->SetVelocity({8, 0, 0}); // shoved sideways
    t.StepSeconds(1.5);
    EXPECT_LT(std::fabs(rig.Side()), 0.3f);
    // The counter-check: with the vehicle off, the body must keep over 7 of its 8 units/s, which
    // shows that the grip comes from VehiclePhysics and not from the body's own damping.
    rig.vehicle->SetEnabled(false); // without the vehicle the same body slides on
    rig.body->SetVelocity({8, 0, 0});
    t.StepSeconds(1.5);
    EXPECT_GT(std::fabs(rig.Side()), 7.0f);

    // In a full-lock turn at top speed the truck goes where it points.
    PhysicsTest t2;
    Rig fast(t2);
    fast.RunUpTo(t2, 24);
    fast.vehicle->SetSteering(-1);
    float worst = 0;
    for (int i = 0; i < 300; ++i) {
        t2.Steps(1);
        // Sideways over forward speed is the tangent of the slip angle; 0.05 is about 2.9 degrees.
        // The floor of 1 keeps a very low speed from blowing up the ratio.
        worst = std::max(worst, std::fabs(fast.Side()) / std::max(1.0f, fast.vehicle->forwardSpeed()));
    }
    EXPECT_LT(worst, 0.05f) << "slip angle under 3 degrees";
    EXPECT_GT(fast.vehicle->forwardSpeed(), 20.0f) << "a turn does not eat the speed";
    // The hand brake loosens the grip: the tail swings out.
    fast.vehicle->SetHandBrake(1);
    float slid = 0;
    for (int i = 0; i < 50; ++i) {
        t2.Steps(1);
        slid = std::max(slid, std::fabs(fast.Side()));
    }
    // `worst` is a ratio, so times 24 it is roughly the sideways speed of the gripping turn; the
    // hand brake must at least double that. A ratio of 0.02 would ask for more than 0.96.
    EXPECT_GT(slid, worst * 24 * 2);
}

TEST(VehiclePhysics, InputsAreClampedAndTiltInputsDoNotSteerOnTheGround) {
    PhysicsTest t;
    Rig rig(t);
    VehiclePhysics& v = *rig.vehicle;
    v.SetAccelerator(1.7f);
    v.SetBrake(-0.2f);
    v.SetSteering(-3);
    // NaN needs a case of its own: it compares false with both limits, so a plain clamp would let
    // it through. It has to come out as 0.
    v.SetHandBrake(NAN);
    v.SetYaw(0.4f);
    v.SetPitch(-2);
    EXPECT_FLOAT_EQ(v.accelerator(), 1);
    EXPECT_FLOAT_EQ(v.brake(), 0);
    EXPECT_FLOAT_EQ(v.steering(), -1);
    EXPECT_FLOAT_EQ(v.handBrake(), 0);
    EXPECT_FLOAT_EQ(v.yaw(), 0.4f);
    EXPECT_FLOAT_EQ(v.pitch(), -1);
    // The accelerator is still at 1 from the clamping above, so the truck drives off with the
    // wheel centred and only the tilt inputs at full.
    v.SetSteering(0);
    v.SetYaw(1);
    v.SetPitch(1);
    t.StepSeconds(5);
    EXPECT_NEAR(rig.Heading(), 0, 1e-3) << "a tilted phone in wheel mode must not turn the truck";
    EXPECT_GT(v.forwardSpeed(), 10);
}

TEST(VehiclePhysics, AFrozenTruckIgnoresItsInputsAndIsReleasedStanding) {
    PhysicsTest t;
    Rig rig(t);
    rig.RunUpTo(t, 10);
    // The throttle stays at 1 through the freeze, so a truck that still obeyed its inputs would
    // move.
    rig.body->isKinematic = true;
    t.Steps(1);
    float z = rig.truck.transform().position().z;
    t.StepSeconds(2);
    EXPECT_FLOAT_EQ(rig.truck.transform().position().z, z);
    // With the throttle released first, any speed after the thaw could only be left over from the
    // 10 units/s before it.
    rig.vehicle->SetAccelerator(0);
    rig.body->isKinematic = false;
    t.StepSeconds(1);
    EXPECT_FLOAT_EQ(rig.vehicle->forwardSpeed(), 0);
}

TEST(VehiclePhysics, AStandingTruckAndTrailerFallAsleepAndWakeWhenDriven) {
    PhysicsTest t;
    Rig rig(t, true);
    rig.RunUpTo(t, 5);
    rig.vehicle->SetAccelerator(0);
    rig.vehicle->SetBrake(1);
    // Ends at the first step without forward motion, so that the brake is let go before it backs
    // the truck up.
    while (rig.vehicle->forwardSpeed() > 0)
        t.Steps(1);
    rig.vehicle->SetBrake(0);
    t.StepSeconds(6); // the last creep dies away under the rolling resistance
    EXPECT_TRUE(rig.body->isSleeping()) << "the trailer's grip no longer wakes the pair every step";
    EXPECT_TRUE(rig.trailerBody->isSleeping());
    float z = rig.trailer->transform().position().z;
    rig.vehicle->SetAccelerator(1);
    t.StepSeconds(1);
    EXPECT_FALSE(rig.trailerBody->isSleeping()) << "woken through the hitch";
    EXPECT_GT(rig.trailer->transform().position().z, z + 0.5f);
    EXPECT_LT(rig.Gap(), 0.1f);
}

TEST(VehiclePhysics, TheTrailerFollowsThroughTurnsWithoutComingApart) {
    PhysicsTest t;
    Rig rig(t, true);
    ASSERT_TRUE(rig.hitch->hitched());
    rig.RunUpTo(t, 15);
    EXPECT_NEAR(rig.trailerBody->velocity().z, rig.vehicle->forwardSpeed(), 0.2f) << "pulled along";
    float worstGap = 0;
    float widest = 0;
    // A right-hand quarter turn, then straight on.
    rig.vehicle->SetSteering(1);
    while (AngleBetween(rig.Heading(), 0) < 90) {
        t.Steps(1);
        worstGap = std::max(worstGap, rig.Gap());
        widest = std::max(widest, AngleBetween(rig.Heading(), rig.TrailerHeading()));
    }
    rig.vehicle->SetSteering(0);
    t.StepSeconds(4);
    worstGap = std::max(worstGap, rig.Gap());
    EXPECT_LT(worstGap, 0.1f);
    EXPECT_GT(widest, 5.0f) << "the trailer cuts the corner behind the truck";
    EXPECT_LT(widest, rig.hitch->maxAngle);
    EXPECT_LT(AngleBetween(rig.Heading(), rig.TrailerHeading()), 3.0f) << "lined up again";
    // The rig now points about 90 degrees away from z, so the trailer's whole speed is compared,
    // not its z part as before the turn.
    EXPECT_NEAR(rig.trailerBody->velocity().magnitude(), rig.vehicle->forwardSpeed(), 0.3f);
}

TEST(VehiclePhysics, ReversingSteersTheTrailerTheOtherWayAndItFoldsNoFurtherThanItsHitch) {
    for (float wheel : {1.0f, -1.0f}) {
        SCOPED_TRACE(wheel);
        PhysicsTest t;
        Rig rig(t, true);
        // Backing up with the wheel turned: the trailer's tail swings the other way, as a real one's.
        rig.vehicle->SetBrake(1);
        float widest = 0;
        float first = 0;
        float backing = 0;
        for (int i = 0; i < 50 * 12; ++i) {
            t.Steps(1);
            // One second of straight backing comes first, so the wheel turns on a rig already in
            // motion.
            if (i == 50) rig.vehicle->SetSteering(wheel);
            if (i == 50 * 3) backing = rig.vehicle->forwardSpeed();
            // Signed fold, positive when the trailer points right of the cab: headings of 10 and
            // 350 give 20.
            float fold = std::remainder(rig.TrailerHeading() - rig.Heading(), 360.0f);
            // Keeps the first fold past 3 degrees, so small wobbles do not decide the side; 0
            // means none yet.
            if (first == 0 && std::fabs(fold) > 3) first = fold;
            widest = std::max(widest, std::fabs(fold));
        }
        EXPECT_LT(backing, -1) << "backing up";
        // Multiplying by the wheel lets one check serve both sides: wheel -1 with a fold of -3.1
        // gives 3.1.
        EXPECT_GT(first * wheel, 0) << "wheel right: the trailer turns right of the cab, its tail goes left";
        // Held on full lock it jackknifes, as a real one would, but only as far as its hitch.
        EXPECT_GT(widest, 45);
        EXPECT_LE(widest, rig.hitch->maxAngle + 2) << "no further than the hitch allows";
        EXPECT_LT(rig.Gap(), 0.15f) << "still hitched";
    }
}

TEST(VehiclePhysics, BackingUpStraightKeepsTheTrailerStraight) {
    // The way out the stuck hint gives: hold reverse with the wheel in the middle. A trailer slightly
    // off line to start with stays in line rather than folding.
    PhysicsTest t;
    Rig rig(t, true);
    // Turning the trailer about its own centre also shifts its hitch point sideways by about 0.31
    // (4.5 * sin 4°), so the pair starts slightly apart as well.
    rig.trailer->transform().SetLocalRotation(Quaternion::Euler(0, 4, 0));
    rig.vehicle->SetBrake(1);
    float widest = 0;
    for (int i = 0; i < 50 * 4; ++i) {
        t.Steps(1);
        widest = std::max(widest, std::fabs(std::remainder(rig.TrailerHeading() - rig.Heading(), 360.0f)));
    }
    EXPECT_LT(rig.vehicle->forwardSpeed(), -2) << "backing up";
    EXPECT_LT(widest, 12) << "it has not folded";
}

TEST(VehiclePhysics, MinutesOfHardDrivingWithATrailerStayStable) {
    PhysicsTest t;
    Rig rig(t, true);
    float worstGap = 0;
    float fastest = 0;
    for (int i = 0; i < 3 * 60 * 50; ++i) {
        float s = i * 0.02f;
        // Throttle with brake stabs, a weaving wheel, boost and hand brake now and then, and
        // stretches of reversing.
        int phase = (i / 500) % 6;
        // A phase lasts 500 steps (10 s) and the six repeat every minute, three rounds in all.
        // Step 2300 is in phase 4, the reversing one.
        rig.vehicle->SetAccelerator(phase == 4 ? 0.0f : 1.0f);
        // Outside phase 4 the stabs last 40 of every 400 steps, with the throttle still down.
        rig.vehicle->SetBrake(phase == 4 || (i % 400) < 40 ? 1.0f : 0.0f);
        // The sine swings the wheel from side to side about every 9 s, to full lock only in phase
        // 2.
        rig.vehicle->SetSteering(std::sin(s * 0.7f) * (phase == 2 ? 1.0f : 0.6f));
        rig.vehicle->boost = phase == 1;
        rig.vehicle->SetHandBrake(phase == 3 && (i % 200) < 30 ? 1.0f : 0.0f);
        t.Steps(1);
        Vector3 p = rig.truck.transform().position();
        Vector3 q = rig.trailer->transform().position();
        // Checked before the maxima, because std::max(worstGap, NaN) keeps the old value and would
        // hide a broken position.
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(q.x) && std::isfinite(q.z))
            << "step " << i;
        worstGap = std::max(worstGap, rig.Gap());
        fastest = std::max(fastest, rig.body->velocity().magnitude());
        ASSERT_LT(AngleBetween(rig.Heading(), rig.TrailerHeading()), rig.hitch->maxAngle + 3) << "step " << i;
    }
    EXPECT_LT(worstGap, 0.3f);
    EXPECT_LE(fastest, 30.5f);
    EXPECT_TRUE(rig.hitch->hitched());
}

TEST(VehiclePhysics, ATruckSetSomewhereElseTakesItsTrailerAlong) {
    PhysicsTest t;
    Rig rig(t, true);
    t.Steps(5);
    rig.body->isKinematic = true; // a station freezes it and sets it onto its spot
    // Only the truck is moved; the trailer has to be brought along by the hitch, to 7.5 straight
    // behind it.
    rig.truck.transform().SetPosition({6, 1, 4});
    t.Steps(1);
    EXPECT_LT(rig.Gap(), 0.05f);
    EXPECT_NEAR(rig.trailer->transform().position().x, 6, 0.05f);
    EXPECT_NEAR(rig.trailer->transform().position().z, 4 - 7.5f, 0.05f);
    t.StepSeconds(2);
    EXPECT_LT(rig.trailerBody->velocity().magnitude(), 0.01f) << "and it comes to rest there";
}

TEST(VehiclePhysics, HiddenTrailerUnhitchesAndShowingItHitchesAgain) {
    PhysicsTest t;
    Rig rig(t, true);
    t.Steps(2);
    rig.trailer->SetActive(false);
    // No step runs in between: hiding the trailer must unhitch it at once, and showing it must
    // hitch it at once.
    EXPECT_FALSE(rig.hitch->hitched());
    rig.RunUpTo(t, 10); // the truck drives off alone
    rig.trailer->SetActive(true);
    EXPECT_TRUE(rig.hitch->hitched());
    t.Steps(1);
    EXPECT_LT(rig.Gap(), 0.05f) << "brought back to the hitch";
    t.StepSeconds(2);
    EXPECT_LT(rig.Gap(), 0.1f);
}

TEST(VehiclePhysics, MissingPartsAreReportedOnce) {
    PhysicsTest t;
    GameObject& lonely = t.Object("Lonely", {});
    lonely.AddComponent<VehiclePhysics>().SetAccelerator(1);
    GameObject& trailer = t.Object("Trailer", {});
    t.Body(trailer);
    trailer.AddComponent<TrailerHitch>();
    t.Steps(10);
    // One error for each of the two components after ten steps; reporting on every step would give
    // far more.
    EXPECT_EQ(t.log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(t.log.Contains("VehiclePhysics on 'Lonely' needs a Rigidbody on the same object"));
    EXPECT_TRUE(t.log.Contains("field 'truck' of TrailerHitch on 'Trailer'"));
}

} // namespace
} // namespace tk
