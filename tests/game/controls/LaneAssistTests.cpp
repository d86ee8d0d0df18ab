// The steering assist on the project's level 1: a slow truck let run beside its lane's centre line is
// brought onto it with the assist on, keeps its line with it off, and a player who steers is not
// overruled.

#include <cmath>

#include <gtest/gtest.h>

#include "game/controls/MobileInputGet.h"
#include "game/menu/PlayerSettings.h"
#include "platform/core/Input.h"
#include "support/PlayLevel.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

// Level 1's truck 1.5 units right of the avenue's northbound lane (its centre line is x = 3) halfway
// between two crossings, rolling north at a part throttle for `seconds`; where it ends up across the road.
float SideAfter(bool assist, float steer, double seconds) {
    TestEngine t;
    WriteSetting(t.engine.store(), Setting::SteeringAssist, assist ? 1 : 0);
    PlayLevel(t, 1);
    FindNamed(t.engine, "OilTruck")->transform().SetPosition({4.5f, 0, -52});
    FindNamed(t.engine, "Trailer")->transform().SetPosition({4.5f, 0, -59.5f});
    t.engine.input().SetAxis("Accelerate", 0.35f);
    t.engine.input().SetAxis("Horizontal", steer);
    t.Seconds(seconds);
    EXPECT_TRUE(FindNamed(t.engine, "OilTruck")->GetComponent<MobileInputGet>()->assist == assist);
    return FindNamed(t.engine, "OilTruck")->transform().position().x;
}

TEST(LaneAssist, BringsASlowTruckOntoItsLaneAndLeavesItAloneWhenOff) {
    EXPECT_NEAR(SideAfter(true, 0, 8), 3, 0.5f) << "on the centre line";
    EXPECT_NEAR(SideAfter(false, 0, 8), 4.5f, 0.4f) << "where it was let run";
}

TEST(LaneAssist, SpeedingUpThroughItLeavesTheTruckStraightOnTheRoad) {
    // Level 2's truck starts on the avenue's centre line, between its lanes, and is driven off at full
    // throttle: the assist eases it toward its lane and does not leave it swinging into the houses.
    TestEngine t;
    PlayLevel(t, 2);
    t.engine.input().SetAxis("Accelerate", 1);
    t.Seconds(8);
    const Transform& truck = FindNamed(t.engine, "OilTruck")->transform();
    EXPECT_GT(truck.position().z, 0) << "up the avenue, not stopped against a house";
    EXPECT_GT(truck.position().x, 0) << "toward its lane, right of the centre line";
    EXPECT_LT(truck.position().x, 6);
    EXPECT_LT(std::fabs(truck.forward().x), std::sin(4 * 3.14159f / 180)) << "and straight along it";
}

TEST(LaneAssist, APlayerWhoSteersIsNotOverruled) {
    // A steady turn to the right: the same path with the assist as without it.
    float turned = SideAfter(false, 0.5f, 5);
    EXPECT_GT(turned, 4.7f) << "it turned right, off the lane";
    EXPECT_NEAR(SideAfter(true, 0.5f, 5), turned, 0.02f);
}

} // namespace
} // namespace tk
