/*
 * Tests the agent that plans a path over the navigation mesh and moves its object along it frame
 * by frame. Most tests use a town with one building in the middle, so a route along z = 0 has to
 * bend while one along z = -15 runs straight. Setting a destination plans the path, the following
 * frames walk it at the agent's speed in game time, and the agent then rests at its stopping
 * distance. Further tests change the conditions under way: unreachable goals, outside moves, a
 * rebuilt mesh, no mesh and a copied object.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/NavTown.h"

namespace tk {
namespace {

using test::Character;
using test::NavTown;
using test::TestEngine;

// An agent on its own, without the walker and the motion component.
NavMeshAgent& Agent(TestEngine& t, Vector3 at, float speed, float stoppingDistance = 0) {
    // The name turns up in the agent's warning, which a test below looks for.
    GameObject& o = t.Make("Agent");
    o.transform().SetLocalPosition(at);
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = speed;
    a.stoppingDistance = stoppingDistance;
    return a;
}

// The stopping distance is where the agent should end up, measured from the target, so it doubles
// as the expected result.
struct ArrivalCase {
    float speed;
    float stoppingDistance;
};

class NavAgentArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(NavAgentArrival, WalksAroundTheBuildingAndStopsAtItsStoppingDistance) {
    const ArrivalCase& c = GetParam();
    NavTown town;
    GameObject& target = town.Target({15, 0, 0});
    Character ped = town.Walker({-15, 0, 0}, &target, c.speed, c.stoppingDistance);

    // Starts at the largest float so that the first frame replaces it; afterwards it holds the
    // closest the character ever came to the building.
    float minClearance = std::numeric_limits<float>::max();
    float walked = 0;
    Vector3 last = ped.position();
    // Time for 40 units at the given speed: about 800 frames at 3 and 4800 at 0.5. That is more
    // than the way needs, so the character has come to rest when the loop ends.
    int frames = static_cast<int>(40 / c.speed * 60); // the way round is about 33 long
    for (int i = 0; i < frames; ++i) {
        town.t.Frames(1);
        minClearance = std::min(minClearance, NavTown::Clearance(ped.position()));
        // Adds up the steps of the frames, which gives the length really walked. The distance from
        // start to end would hide a detour.
        walked += NavTown::DistanceXZ(last, ped.position());
        last = ped.position();
    }
    EXPECT_GT(minClearance, 0.15f) << "kept out of the building's footprint";
    EXPECT_LT(walked, 34.0f) << "took the short way round";
    float d = NavTown::DistanceXZ(ped.position(), target.transform().position());
    EXPECT_NEAR(d, c.stoppingDistance, 1e-3f);
    EXPECT_NEAR(ped.agent->remainingDistance(), c.stoppingDistance, 1e-3f);
    EXPECT_EQ(ped.agent->velocity(), Vector3{});
    Vector3 stopped = ped.position();
    town.t.Seconds(1);
    EXPECT_EQ(ped.position(), stopped) << "stays where it stopped";
}

INSTANTIATE_TEST_SUITE_P(Cases, NavAgentArrival,
                         ::testing::Values(ArrivalCase{3, 0}, ArrivalCase{0.5f, 0.3f}, ArrivalCase{3, 1.5f}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// The expected distance is speed times time scale, as 60 frames make one second: speed 2 at scale
// 0.5 gives 1.
struct PaceCase {
    float speed;
    float timeScale;
    float expected; // world units after 60 frames of 1/60 s
};

class NavAgentPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(NavAgentPace, WalksAtItsSpeedInScaledTime) {
    const PaceCase& c = GetParam();
    NavTown town;
    NavMeshAgent& agent = Agent(town.t, {-15, 0, -15}, c.speed);
    // This route passes the building at a distance and is straight, so what remains is simply 30
    // less what was walked.
    agent.SetDestination({15, 0, -15});
    town.t.engine.time().SetTimeScale(c.timeScale);
    town.t.Frames(60);
    EXPECT_NEAR(agent.transform().position().x + 15, c.expected, 1e-3f);
    EXPECT_NEAR(agent.remainingDistance(), 30 - c.expected, 1e-3f);
    // Velocity is measured against game time, so at half scale it still reads 2 although the
    // object covers 1 per real second. At scale 0 no game time passes and it reads 0.
    EXPECT_NEAR(agent.velocity().magnitude(), c.timeScale > 0 ? c.speed : 0, 1e-3f)
        << "per second of game time";
}

INSTANTIATE_TEST_SUITE_P(Cases, NavAgentPace,
                         ::testing::Values(PaceCase{0.5f, 1, 0.5f}, PaceCase{3.5f, 1, 3.5f},
                                           PaceCase{2, 0.5f, 1}, PaceCase{2, 0, 0}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(NavAgent, RemainingDistanceIsThePathLength) {
    NavTown town;
    NavMeshAgent& agent = Agent(town.t, {-15, 0, 0}, 2);
    EXPECT_EQ(agent.remainingDistance(), 0) << "no destination yet";
    agent.SetDestination({15, 0, 0});
    // Read without a frame in between: the path must be there as soon as a destination is set, or
    // a caller that compares the remaining distance right away would take the agent for arrived.
    const auto& corners = agent.pathCorners();
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += NavTown::DistanceXZ(corners[i - 1], corners[i]);
    // The straight line is 30 long, so a greater length shows that the path bends round the
    // building.
    EXPECT_GT(length, 30.5f);
    EXPECT_NEAR(agent.remainingDistance(), length, 1e-3f) << "planned at once";
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0);
    // A second of frames after the reset shows that no leftover of the old path moves the agent.
    town.t.Seconds(1);
    EXPECT_EQ(agent.transform().position(), (Vector3{-15, 0, 0}));
}

TEST(NavAgent, DestinationOffTheMeshLeavesItStandingWithOneWarning) {
    NavTown town;
    NavMeshAgent& agent = Agent(town.t, {-15, 0, 0}, 2);
    agent.SetDestination({0, 0, 0}); // the middle of the building
    town.t.Seconds(1);
    EXPECT_EQ(agent.pathStatus(), NavPathStatus::Invalid);
    EXPECT_FALSE(agent.hasPath());
    // Infinity and not 0, since 0 would look like an arrival to code that compares it with the
    // stopping distance.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(agent.transform().position(), (Vector3{-15, 0, 0}));
    // A second goal inside the building fails too but must not warn again; the count below covers
    // both attempts.
    agent.SetDestination({0, 0, 0.5f});
    town.t.Seconds(1);
    ASSERT_EQ(town.t.log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_NE(town.t.log.Of(LogLevel::Warning)[0].find("NavMeshAgent on 'Agent': no path"),
              std::string::npos);

    // The failed goals must not block the agent: a reachable one gets a path and is walked to the
    // end.
    agent.SetDestination({15, 0, 0});
    town.t.Seconds(20);
    EXPECT_NEAR(NavTown::DistanceXZ(agent.transform().position(), {15, 0, 0}), 0, 1e-3f);
}

TEST(NavAgent, ObjectMovedBySomeoneElseWalksOnFromWhereItIs) {
    NavTown town;
    NavMeshAgent& agent = Agent(town.t, {-15, 0, 0}, 3);
    agent.SetDestination({15, 0, 0});
    town.t.Seconds(1);
    // As the pool does: switch off, move elsewhere, switch on again.
    agent.gameObject().SetActive(false);
    // Moved while switched off, so the old path starts somewhere else. The agent has to plan again
    // from (0, 0, -15); the way of about 21 units takes some 7 s at speed 3, and the loop gives it
    // 10.
    agent.transform().SetPosition({0, 0, -15});
    agent.gameObject().SetActive(true);
    float minClearance = std::numeric_limits<float>::max();
    for (int i = 0; i < 60 * 10; ++i) {
        town.t.Frames(1);
        minClearance = std::min(minClearance, NavTown::Clearance(agent.transform().position()));
    }
    EXPECT_GT(minClearance, 0.15f);
    EXPECT_NEAR(NavTown::DistanceXZ(agent.transform().position(), {15, 0, 0}), 0, 1e-3f);

    // A push off the path while it stands at its destination: it walks back.
    agent.transform().SetPosition({15, 0, 3});
    // The push is 3 units, one second at speed 3. Having arrived must not make the agent ignore
    // that it was moved.
    town.t.Seconds(2);
    EXPECT_NEAR(NavTown::DistanceXZ(agent.transform().position(), {15, 0, 0}), 0, 1e-3f);
}

TEST(NavAgent, HeightFollowsTheGround) {
    NavTown town;
    GameObject& platform = town.t.Make("Platform"); // x 10..20, top at 0.2: a step up
    platform.transform().SetLocalPosition({15, 0.1f, -10});
    platform.AddComponent<NavMeshSurface>().size = {10, 0.2f, 20};
    NavMeshAgent& agent = Agent(town.t, {-15, 1, -15}, 4); // placed a little above the ground
    agent.SetDestination({15, 0.2f, -15});
    // At speed 4, 3.75 s cover 15 units, from x = -15 to 0. The next 1.25 s add 5, and the last
    // stretch covers the 10 units up to the goal on the platform.
    town.t.Seconds(3.75); // to x = 0
    EXPECT_NEAR(agent.transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.02f);
    town.t.Seconds(1.25); // to x = 5, before the step
    EXPECT_NEAR(agent.transform().position().y, 0, 0.02f);
    town.t.Seconds(3.75);
    EXPECT_NEAR(agent.transform().position().x, 15, 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0.2f, 0.05f);
}

// With an obstacle but no surface there is nothing to build a mesh from. The two agents are there
// to show that the warning is given once for the scene.
TEST(NavAgent, WithoutANavMeshWalksStraightAtItsOwnHeight) {
    TestEngine t;
    GameObject& building = t.Make("Building"); // an obstacle, but no ground to walk on
    building.transform().SetLocalPosition({0, 5, 0});
    building.AddComponent<NavMeshObstacle>().size = {10, 10, 10};
    NavMeshAgent& a = Agent(t, {-10, 1, 0}, 4);
    NavMeshAgent& b = Agent(t, {-10, 1, 2}, 4);
    a.SetDestination({10, 0, 0});
    b.SetDestination({10, 0, 2});
    t.Seconds(2.5);
    EXPECT_NEAR(a.transform().position().x, 0, 1e-3f) << "through the building";
    // The destination lies at y = 0, yet the height stays exactly 1: without a mesh there is no
    // ground to follow, so the agent moves in x and z alone.
    EXPECT_EQ(a.transform().position().y, 1);
    t.Seconds(5);
    EXPECT_NEAR(a.transform().position().x, 10, 1e-3f);
    EXPECT_NEAR(b.transform().position().x, 10, 1e-3f);
    ASSERT_EQ(t.log.Of(LogLevel::Warning).size(), 1u) << "one warning for the scene, not per agent";
    EXPECT_EQ(t.log.Of(LogLevel::Warning)[0],
              "No navigation mesh in this scene: agents walk straight to their destinations");
}

TEST(NavAgent, RebuiltMeshGivesANewPath) {
    NavTown town;
    NavMeshAgent& agent = Agent(town.t, {-15, 0, 0}, 3);
    agent.SetDestination({15, 0, 0});
    town.t.Frames(1);
    EXPECT_GT(agent.pathCorners().size(), 2u);
    // Switching the obstacle off changes the geometry. A single frame must be enough both to
    // rebuild the mesh and to plan the path again, with no new SetDestination.
    town.building->GetComponent<NavMeshObstacle>()->SetEnabled(false);
    town.t.Frames(1);
    EXPECT_EQ(agent.pathCorners().size(), 2u) << "straight over the freed ground";
}

TEST(NavAgent, CopyTakesTheSettingsButNotThePath) {
    NavTown town;
    GameObject& target = town.Target({15, 0, 0});
    Character source = town.Walker({-15, 0, 0}, &target, 1.25f, 0.5f);
    source.motion->turnSpeed = 90;
    // Gives the walker time to hand its target to the agent, so the source has a path that the
    // copy could wrongly take over.
    town.t.Frames(2);
    ASSERT_TRUE(source.agent->hasPath());

    GameObject& copy = town.t.engine.Instantiate(*source.object);
    copy.SetActive(false); // as the pool does with each copy
    auto agent = copy.GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->speed, 1.25f);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    // The copy starts without a destination and has to plan from its own place; taking the
    // source's path would lead it along a route that begins elsewhere.
    EXPECT_FALSE(agent->hasDestination());
    // The target lies outside the copied object, so the copy refers to the same target and not to
    // a duplicate.
    EXPECT_EQ(copy.GetComponent<AIWalker>()->target.get(), &target);
    EXPECT_EQ(copy.GetComponent<CharacterMotion>()->turnSpeed, 90);
    EXPECT_TRUE(source.agent->hasPath()) << "switching the copy off leaves the source's path alone";
}

} // namespace
} // namespace tk
