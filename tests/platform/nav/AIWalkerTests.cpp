/*
 * Tests the walker that sends a character's agent after a target, together with the agent and the
 * motion component that do the moving. Each test sets up a town, places a target and a character,
 * lets simulated time run and then compares positions. Most expectations are distances worked out
 * from speed and time, so the chosen durations matter: they must leave enough time to arrive.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/NavTown.h"

namespace tk {
namespace {

using test::Character;
using test::NavTown;

// One way to halt a character and the step that undoes it. The two must mirror each other, since
// the test expects normal walking right after resume.
struct StopCase {
    const char* name;
    std::function<void(Character&)> stop;
    std::function<void(Character&)> resume;
};

class WalkerStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(WalkerStop, StopsTheCharacterAndWalksOnWhenUndone) {
    const StopCase& c = GetParam();
    NavTown town;
    GameObject& target = town.Target({15, 0, -15});
    Character ped = town.Walker({-15, 0, -15}, &target, 2, 0.3f);
    town.t.Seconds(1);
    // At speed 2 the character should be near x = -13 after one second. Without this check a
    // character that never moved would pass the standstill test below.
    ASSERT_GT(ped.position().x, -13.5f) << "walking";

    c.stop(ped);
    // Taken right after the stop with no frame in between, so even one late step in the next two
    // seconds breaks the exact comparison.
    Vector3 held = ped.position();
    town.t.Seconds(2);
    EXPECT_EQ(ped.position(), held) << c.name;
    EXPECT_EQ(ped.motion->forwardSpeed(), 0) << c.name;

    c.resume(ped);
    town.t.Seconds(1);
    // One second at speed 2 must give 2 units: no frame is lost on waking, and the two seconds of
    // standstill are not made up for.
    EXPECT_NEAR(NavTown::DistanceXZ(held, ped.position()), 2, 1e-3f)
        << c.name << ": walks again at its speed";
    // About 4 of the 30 units are walked by now. The remaining 26 less the stopping distance of
    // 0.3 take some 13 s at speed 2, so 15 s are enough.
    town.t.Seconds(15);
    EXPECT_NEAR(NavTown::DistanceXZ(ped.position(), target.transform().position()), 0.3f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkerStop,
    ::testing::Values(StopCase{"agent disabled", [](Character& p) { p.agent->SetEnabled(false); },
                               [](Character& p) { p.agent->SetEnabled(true); }},
                      StopCase{"walker disabled", [](Character& p) { p.walker->SetEnabled(false); },
                               [](Character& p) { p.walker->SetEnabled(true); }},
                      StopCase{"motion disabled", [](Character& p) { p.motion->SetEnabled(false); },
                               [](Character& p) { p.motion->SetEnabled(true); }},
                      // As the sight volume freezes and wakes a character: the three together, in its order.
                      StopCase{"all three disabled",
                               [](Character& p) {
                                   p.agent->SetEnabled(false);
                                   p.motion->SetEnabled(false);
                                   p.walker->SetEnabled(false);
                               },
                               [](Character& p) {
                                   p.agent->SetEnabled(true);
                                   p.motion->SetEnabled(true);
                                   p.walker->SetEnabled(true);
                               }},
                      StopCase{"agent stopped", [](Character& p) { p.agent->isStopped = true; },
                               [](Character& p) { p.agent->isStopped = false; }},
                      StopCase{"object switched off", [](Character& p) { p.object->SetActive(false); },
                               [](Character& p) { p.object->SetActive(true); }}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(AIWalker, DeadCharacterStaysWhereItFell) {
    NavTown town;
    GameObject& target = town.Target({15, 0, -15});
    Character ped = town.Walker({-15, 0, -15}, &target, 2);
    town.t.Seconds(1);
    // A pedestrian's death: walker off, agent speed 0, agent off; the motion component stays on.
    ped.walker->SetEnabled(false);
    ped.agent->speed = 0;
    ped.agent->SetEnabled(false);
    // Read after the three switches and before the next frame; the motion component that stays on
    // must not carry the body any further.
    Vector3 fell = ped.position();
    town.t.Seconds(5);
    EXPECT_EQ(ped.position(), fell);
}

TEST(AIWalker, FollowsAMovingTarget) {
    NavTown town;
    GameObject& target = town.Target({-8, 0, -15});
    Character ped = town.Walker({-15, 0, -15}, &target, 2, 0.3f);
    // The target walks at 1 along x = -8 from z = -15 to z = 15, past the building.
    for (int i = 0; i < 60 * 30; ++i) {
        Vector3 at = target.transform().localPosition();
        // Computed from the frame number instead of added up, so rounding does not build up: i =
        // 59 gives z = -14, and i = 1799 reaches the end at 15.
        at.z = std::min(15.0f, -15 + static_cast<float>(i + 1) / 60);
        target.transform().SetLocalPosition(at);
        town.t.Frames(1);
        // The destination may trail the target by up to 0.1, so the walker need not set a new one
        // for each small move of the target.
        ASSERT_LE(NavTown::DistanceXZ(ped.agent->destination(), target.transform().position()), 0.1f + 1e-4f)
            << "the destination keeps up with the target, frame " << i;
    }
    // The target stands still by now, which gives the character time to close up. It may still aim
    // at a destination up to 0.1 old, hence the wide tolerance on the 0.3 below.
    town.t.Seconds(3);
    EXPECT_NEAR(NavTown::DistanceXZ(ped.position(), target.transform().position()), 0.3f, 0.1f + 1e-3f);
}

TEST(AIWalker, NewTargetTurnsTheCharacterAround) {
    NavTown town;
    GameObject& east = town.Target({15, 0, -15}, "East");
    GameObject& west = town.Target({-15, 0, 15}, "West");
    Character ped = town.Walker({0, 0, -15}, &east, 3);
    town.t.Seconds(1);
    // One second at speed 3 from x = 0 ends near 3, which shows that it was really heading east
    // before the target changes.
    EXPECT_GT(ped.position().x, 2.9f);
    ped.walker->SetTarget(&west);
    town.t.Seconds(20);
    EXPECT_NEAR(NavTown::DistanceXZ(ped.position(), west.transform().position()), 0, 1e-3f);
}

TEST(AIWalker, WithoutTargetTheAgentKeepsItsDestination) {
    NavTown town;
    GameObject& target = town.Target({15, 0, -15});
    Character ped = town.Walker({-15, 0, -15}, &target, 3);
    town.t.Seconds(1);
    town.t.engine.Destroy(target); // reads as none from the next frame on
    // Some 27 units are left, 9 s at speed 3. The walker now runs without a target, which must
    // neither clear the agent's destination nor log an error.
    town.t.Seconds(15);
    EXPECT_NEAR(NavTown::DistanceXZ(ped.position(), {15, 0, -15}), 0, 1e-3f) << "walks on to where it was";
    EXPECT_EQ(town.t.log.Count(LogLevel::Error), 0);
}

TEST(AIWalker, WithoutAnAgentLogsOneError) {
    NavTown town;
    GameObject& target = town.Target({15, 0, -15});
    GameObject& lone = town.t.Make("Lone");
    lone.AddComponent<AIWalker>().target = &target;
    // A second holds many frames, so a count of one shows that the error is not repeated with each
    // update.
    town.t.Seconds(1);
    ASSERT_EQ(town.t.log.Of(LogLevel::Error).size(), 1u);
    EXPECT_EQ(town.t.log.Of(LogLevel::Error)[0],
              "AIWalker on 'Lone' needs a NavMeshAgent on the same object");
}

} // namespace
} // namespace tk
