/*
 * Each test gives a follower a short route, calls Update with a vehicle state made up by hand and
 * checks the steering and pedals that come back. Nothing moves between calls, so a result depends
 * on the route, that state and whatever the follower keeps from earlier calls.
 */
#include <gtest/gtest.h>

#include "platform/bot/PathFollower.h"

namespace tk {
namespace {

// The speed changes only at the last point, half a unit past `length`: Straight(100, 12, 0) has 12
// at 100 and 0 at 100.5.
Route Straight(float length, float speed, float endSpeed) {
    Route r;
    r.Add({0, 0}, speed);
    r.Add({0, length}, speed);
    r.Add({0, length + 0.5f}, endSpeed);
    return r;
}

VehicleState At(PlanePoint p, float speed, PlanePoint forward = {0, 1}) {
    VehicleState t;
    t.position = p;
    t.forward = forward;
    t.speed = speed;
    return t;
}

TEST(PathFollower, SteersBackOntoTheLineFromEitherSide) {
    struct Case {
        float x;
        float sign; // of the steering: right is positive
    };
    // At x = -2 the line lies to the right, so steer * 1 must be positive; at x = 2 both signs
    // flip.
    for (Case c : {Case{-2, 1}, Case{2, -1}, Case{0, 0}}) {
        PathFollower f;
        f.SetRoute(Straight(100, 10, 0));
        DriveInput in = f.Update(At({c.x, 10}, 8), {}, INFINITY);
        if (c.sign == 0)
            EXPECT_NEAR(in.steer, 0, 1e-4f);
        else
            EXPECT_GT(in.steer * c.sign, 0.05f) << c.x;
        EXPECT_GE(in.steer, -1);
        EXPECT_LE(in.steer, 1);
    }
}

TEST(PathFollower, FollowsACornerToTheRight) {
    Route r;
    r.Add({0, 0}, 8);
    r.Add({0, 20}, 8);
    r.Add({20, 20}, 8);
    r.Add({40, 20}, 0);
    PathFollower f;
    f.SetRoute(r);
    // Three units short of the corner and still heading along +y, so the steering has to come from
    // the route ahead.
    DriveInput in = f.Update(At({0, 17}, 6), {}, INFINITY);
    EXPECT_GT(in.steer, 0.2f) << "turns right into the corner";
}

TEST(PathFollower, BrakesInTimeForTheEndAndHoldsStillThere) {
    PathFollower f;
    f.SetRoute(Straight(100, 12, 0));
    DriveInput cruising = f.Update(At({0, 10}, 8), {}, INFINITY);
    EXPECT_GT(cruising.accel, 0) << "below the cruising speed far from the end";
    EXPECT_EQ(cruising.brake, 0);

    // The route's speed is still 12 at 100, so braking here means looking ahead to the 0 at 100.5.
    DriveInput late = f.Update(At({0, 95}, 12), {}, INFINITY);
    EXPECT_EQ(late.accel, 0);
    EXPECT_GT(late.brake, 0.5f) << "12 units/s with 5 to go";
    EXPECT_LT(f.wantedSpeed(), 6);

    DriveInput stopped = f.Update(At({0, 100.4f}, 0), {}, INFINITY);
    EXPECT_EQ(stopped.brake, 0) << "the brake pedal would back a standing truck up";
    EXPECT_EQ(stopped.handBrake, 1);
}

TEST(PathFollower, StopsForSomeoneInTheWay) {
    PathFollower f;
    f.SetRoute(Straight(100, 12, 0));
    // With 0 in place of INFINITY the wanted speed is 0, though the route's end is 90 units off.
    DriveInput in = f.Update(At({0, 10}, 6), {}, 0);
    EXPECT_EQ(in.accel, 0);
    EXPECT_GT(in.brake, 0);
    EXPECT_EQ(f.wantedSpeed(), 0);
}

} // namespace
} // namespace tk
