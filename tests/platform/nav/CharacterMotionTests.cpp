/*
 * Tests how a walking character turns its body and what forward speed it reports. The agent
 * decides where the character goes; the motion component turns the object toward that direction at
 * a limited rate and measures the speed along its facing, which is therefore low until the turn is
 * done.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "support/NavTown.h"

namespace tk {
namespace {

using test::Character;
using test::NavTown;

struct TurnCase {
    Vector3 destination; // from (0, 0, -15), facing +z
    float turnSpeed;
    int frames;
    float heading; // expected yaw in degrees, 0 along +z, 90 along +x
};

class MotionTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MotionTurn, TurnsTowardTheWalkingDirectionAtItsTurnSpeed) {
    const TurnCase& c = GetParam();
    NavTown town;
    GameObject& target = town.Target(c.destination);
    // Speed 1 keeps the character on its way: the longest case, 90 frames, covers 1.5 of the 15
    // units.
    Character ped = town.Walker({0, 0, -15}, &target, 1);
    ped.motion->turnSpeed = c.turnSpeed;
    town.t.Frames(c.frames);
    Vector3 f = ped.object->transform().forward();
    // With x as the first argument the angle is 0 along +z and grows toward +x, as in the table's
    // headings.
    float heading = std::atan2(f.x, f.z) * 57.2957795f;
    EXPECT_NEAR(heading, c.heading, 0.1f);
    EXPECT_NEAR(f.y, 0, 1e-5f) << "stays upright";
}

// At 90 degrees per second 30 frames turn 45 degrees, while 90 frames could turn 135 but must stop
// at 90. A turn speed of 0 leaves the heading as it was.
INSTANTIATE_TEST_SUITE_P(Cases, MotionTurn,
                         ::testing::Values(TurnCase{{15, 0, -15}, 90, 30, 45},
                                           TurnCase{{15, 0, -15}, 90, 90, 90},
                                           TurnCase{{-15, 0, -15}, 90, 30, -45},
                                           TurnCase{{-15, 0, -15}, 360, 30, -90},
                                           TurnCase{{15, 0, -15}, 0, 30, 0}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(CharacterMotion, ReportsTheForwardSpeedForTheAnimator) {
    NavTown town;
    GameObject& target = town.Target({15, 0, -15});
    Character ped = town.Walker({-15, 0, -15}, &target, 2);
    ped.motion->turnSpeed = 90;
    town.t.Frames(1);
    // One frame turns 90 / 60 = 1.5 degrees away from +z while the walk goes along +x at 2, so the
    // share along the facing is 2 * sin(1.5), about 0.05.
    EXPECT_NEAR(ped.motion->forwardSpeed(), 2 * std::sin(1.5f / 57.2957795f), 1e-3f)
        << "mostly sideways at first";
    town.t.Seconds(2);
    EXPECT_NEAR(ped.motion->forwardSpeed(), 2, 1e-3f);
    town.t.Seconds(15);
    EXPECT_EQ(ped.motion->forwardSpeed(), 0) << "arrived";
}

TEST(CharacterMotion, WithoutAnAgentWarnsOnce) {
    NavTown town;
    GameObject& o = town.t.Make("Statue");
    o.AddComponent<CharacterMotion>();
    town.t.Seconds(1);
    ASSERT_EQ(town.t.log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(town.t.log.Of(LogLevel::Warning)[0],
              "CharacterMotion on 'Statue' has no NavMeshAgent to follow");
    EXPECT_EQ(o.GetComponent<CharacterMotion>()->forwardSpeed(), 0);
}

} // namespace
} // namespace tk
