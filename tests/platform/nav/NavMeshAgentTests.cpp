/*
 * Sends nav mesh agents across a small town with one building in the middle and checks where they
 * end up, how long their way is and what they report about it. The first tests drive a bare agent
 * through SetDestination or a full walker that is given a target object; the later ones add a
 * capsule and a rigid body, so that something can stand in a walker's way. The usual order is to
 * build the scene, give the destination, advance the engine, then read positions. Frames last 1/60
 * s, so speed times seconds gives the distance to expect.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/NavTown.h"

namespace tk {
namespace {

using test::Character;
using test::NavTown;
using test::TestEngine;

// An agent on its own, without the walker and the motion component.
NavMeshAgent& Agent(TestEngine& t, Vector3 at, float speed, float stoppingDistance = 0) {
    GameObject& o = t.Make("Agent");
    o.transform().SetLocalPosition(at);
    auto& a = o.AddComponent<NavMeshAgent>();
    a.speed = speed;
    a.stoppingDistance = stoppingDistance;
    return a;
}

struct ArrivalCase {
    float speed;
    float stoppingDistance;
};

class NavAgentArrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(NavAgentArrival, WalksAroundTheBuildingAndStopsAtItsStoppingDistance) {
    const ArrivalCase& c = GetParam();
    NavTown town;
    GameObject& target = town.Target({15, 0, 0});
    // No SetDestination here: the ped has only the target object to go by, so the way from target
    // to agent is tested along with the walk.
    Character ped = town.Walker({-15, 0, 0}, &target, c.speed, c.stoppingDistance);

    float minClearance = std::numeric_limits<float>::max();
    float walked = 0;
    Vector3 last = ped.position();
    // Frames for 40 units of walking: at speed 0.5 that is 80 s, or 4800 frames. What is left
    // after the way round shows that the agent has really stopped.
    int frames = static_cast<int>(40 / c.speed * 60); // the way round is about 33 long
    for (int i = 0; i < frames; ++i) {
        town.t.Frames(1);
        minClearance = std::min(minClearance, NavTown::Clearance(ped.position()));
        walked += NavTown::DistanceXZ(last, ped.position());
        last = ped.position();
    }
    EXPECT_GT(minClearance, 0.15f) << "kept out of the building's footprint";
    EXPECT_LT(walked, 34.0f) << "took the short way round";
    // The gap is read twice, from the positions and from the agent's own figure, so the two cannot
    // drift apart. With a stopping distance of 1.5 both must read 1.5.
    float d = NavTown::DistanceXZ(ped.position(), target.transform().position());
    EXPECT_NEAR(d, c.stoppingDistance, 1e-3f);
    EXPECT_NEAR(ped.agent->remainingDistance(), c.stoppingDistance, 1e-3f);
    EXPECT_EQ(ped.agent->velocity(), Vector3{});
    Vector3 stopped = ped.position();
    town.t.Seconds(1);
    EXPECT_EQ(ped.position(), stopped) << "stays where it stopped";
}

// Test names may hold only letters, digits and underscores, hence Case0, Case1 and so on instead
// of the float values.
INSTANTIATE_TEST_SUITE_P(Cases, NavAgentArrival,
                         ::testing::Values(ArrivalCase{3, 0}, ArrivalCase{0.5f, 0.3f}, ArrivalCase{3, 1.5f}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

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
    agent.SetDestination({15, 0, -15});
    // Set after the destination. With a scale of 0 the agent must keep its path without using it
    // up, so 30 units still remain.
    town.t.engine.time().SetTimeScale(c.timeScale);
    town.t.Frames(60);
    EXPECT_NEAR(agent.transform().position().x + 15, c.expected, 1e-3f);
    EXPECT_NEAR(agent.remainingDistance(), 30 - c.expected, 1e-3f);
    // At speed 2 and scale 0.5 the agent covers 1 unit in 60 frames but still reports 2, as only
    // 0.5 s of game time went by. At scale 0 no game time passes and it reports 0.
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
    const auto& corners = agent.pathCorners();
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        length += NavTown::DistanceXZ(corners[i - 1], corners[i]);
    // The straight line is 30 long, so a length above 30.5 means that the path bends round the
    // building.
    EXPECT_GT(length, 30.5f);
    EXPECT_NEAR(agent.remainingDistance(), length, 1e-3f) << "planned at once";
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0);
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
    // Infinity and not 0, so that code comparing it with a stopping distance does not take a
    // failed path for an arrival.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(agent.transform().position(), (Vector3{-15, 0, 0}));
    // Another spot half a unit away, which has no path either. It adds no second warning, so the
    // count below stays at 1.
    agent.SetDestination({0, 0, 0.5f});
    town.t.Seconds(1);
    ASSERT_EQ(town.t.log.Of(LogLevel::Warning).size(), 1u);
    EXPECT_NE(town.t.log.Of(LogLevel::Warning)[0].find("NavMeshAgent on 'Agent': no path"),
              std::string::npos);

    // The failures before do not stick. 20 s at speed 2 allow 40 units, more than the way round
    // needs.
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
    // By now about 3 units of the old path are behind it. The rest of that path starts somewhere
    // else, so the agent has to go on from its new place.
    agent.transform().SetPosition({0, 0, -15});
    agent.gameObject().SetActive(true);
    float minClearance = std::numeric_limits<float>::max();
    // 600 frames at speed 3 allow 30 units, and the straight line from here is about 21.2.
    // Clearance is watched all the way, since heading for a corner of the old path could cut
    // through the building.
    for (int i = 0; i < 60 * 10; ++i) {
        town.t.Frames(1);
        minClearance = std::min(minClearance, NavTown::Clearance(agent.transform().position()));
    }
    EXPECT_GT(minClearance, 0.15f);
    EXPECT_NEAR(NavTown::DistanceXZ(agent.transform().position(), {15, 0, 0}), 0, 1e-3f);

    // A push off the path while it stands at its destination: it walks back.
    agent.transform().SetPosition({15, 0, 3});
    // 2 s at speed 3 are enough for the 3 units back. The agent has to keep its destination after
    // arriving, or it would stay where it was pushed.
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
    // 15 units at speed 4. The starting height of 1 must be gone by then, because y comes from the
    // mesh and not from where the object was placed.
    town.t.Seconds(3.75); // to x = 0
    EXPECT_NEAR(agent.transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.02f);
    town.t.Seconds(1.25); // to x = 5, before the step
    EXPECT_NEAR(agent.transform().position().y, 0, 0.02f);
    town.t.Seconds(3.75);
    EXPECT_NEAR(agent.transform().position().x, 15, 1e-3f);
    EXPECT_NEAR(agent.transform().position().y, 0.2f, 0.05f);
}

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
    // The destination lies at height 0, yet y stays exactly 1: without a mesh the agent is steered
    // in x and z only.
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
    // No new SetDestination follows: the agent has to notice the changed mesh by itself within one
    // frame and plan again.
    town.building->GetComponent<NavMeshObstacle>()->SetEnabled(false);
    town.t.Frames(1);
    EXPECT_EQ(agent.pathCorners().size(), 2u) << "straight over the freed ground";
}

TEST(NavAgent, CopyTakesTheSettingsButNotThePath) {
    NavTown town;
    GameObject& target = town.Target({15, 0, 0});
    Character source = town.Walker({-15, 0, 0}, &target, 1.25f, 0.5f);
    source.motion->turnSpeed = 90;
    town.t.Frames(2);
    ASSERT_TRUE(source.agent->hasPath());

    GameObject& copy = town.t.engine.Instantiate(*source.object);
    copy.SetActive(false); // as the pool does with each copy
    auto agent = copy.GetComponent<NavMeshAgent>();
    EXPECT_EQ(agent->speed, 1.25f);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    EXPECT_FALSE(agent->hasDestination());
    // The target lies outside the copied object, so the copy points at the same one and not at a
    // duplicate.
    EXPECT_EQ(copy.GetComponent<AIWalker>()->target.get(), &target);
    EXPECT_EQ(copy.GetComponent<CharacterMotion>()->turnSpeed, 90);
    EXPECT_TRUE(source.agent->hasPath()) << "switching the copy off leaves the source's path alone";
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// A walker with a body, as the pedestrians have: a capsule and a dynamic, upright rigid body.
test::Character BodyWalker(NavTown& town, Vector3 at, GameObject& target, const std::string& name) {
    test::Character c = town.Walker(at, &target, 1.2f, 0.3f);
    c.object->name = name;
    auto& capsule = c.object->AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& body = c.object->AddComponent<Rigidbody>();
    body.mass = 60;
    body.freezeRotation = true;
    return c;
}

// The longest time, in seconds, that the character stays within 5 cm of one place while it is short
// of its destination, over `seconds` of frames.
double LongestStall(NavTown& town, const test::Character& c, double seconds) {
    double longest = 0, since = 0;
    Vector3 anchor = c.position();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        town.t.Frames(1);
        double now = (i + 1) / 60.0;
        // The extra 0.05 keeps a character that has arrived from counting as stuck. An agent whose
        // path is invalid has an infinite distance left and does count.
        bool walking = c.agent->remainingDistance() > c.agent->stoppingDistance + 0.05f;
        // The anchor moves on once the character has left its 5 cm circle or is not walking. At
        // 1.2 a second, 0.02 a frame, that takes about three frames, so free walking never adds up
        // to a real stall.
        if (!walking || NavTown::DistanceXZ(c.position(), anchor) > 0.05f) {
            anchor = c.position();
            since = now;
        }
        longest = std::max(longest, now - since);
    }
    return longest;
}

struct BlockCase {
    const char* name;
    bool oncoming; ///< another walker comes the other way on the same line, else a figure stands on it
};

class NavAgentBlocked : public ::testing::TestWithParam<BlockCase> {};

TEST_P(NavAgentBlocked, StepsAsideWithinTwoSecondsAndWalksOn) {
    const BlockCase& c = GetParam();
    NavTown town;
    GameObject& east = town.Target({15, 0, -12}, "East");
    GameObject& west = town.Target({-15, 0, -12}, "West");
    test::Character walker = BodyWalker(town, {-15, 0, -12}, east, "Walker");
    test::Character other;
    if (c.oncoming) {
        other = BodyWalker(town, {15, 0, -12}, west, "Oncoming");
    } else {
        GameObject& figure = town.t.Make("Figure");
        figure.transform().SetLocalPosition({0, 0, -12});
        figure.AddComponent<CapsuleCollider>().radius = 0.35f;
        // Kinematic, so the walker cannot push the figure along in front of it and has to go
        // round.
        figure.AddComponent<Rigidbody>().isKinematic = true;
    }
    // 29.7 units at 1.2 a second take 24.75 s, which leaves about 5 s for stepping aside. Both
    // walkers move during the call, but only this one is timed.
    double stall = LongestStall(town, walker, 30);
    EXPECT_LE(stall, 2.0) << "stood pressed against it";
    EXPECT_NEAR(NavTown::DistanceXZ(walker.position(), east.transform().position()), 0.3f, 0.05f)
        << "got there";
    if (c.oncoming) {
        EXPECT_NEAR(NavTown::DistanceXZ(other.position(), west.transform().position()), 0.3f, 0.05f);
    }
    // The count is back at 0 once the way is free; in the wall test below it stays up because
    // nothing frees the walker.
    EXPECT_EQ(walker.agent->sideSteps(), 0) << "walks freely again";
}

INSTANTIATE_TEST_SUITE_P(Cases, NavAgentBlocked,
                         ::testing::Values(BlockCase{"Oncoming", true}, BlockCase{"StandingFigure", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(NavAgent, BlockedForGoodTellsItsOwnerWithinTwoSeconds) {
    NavTown town;
    GameObject& east = town.Target({15, 0, -12}, "East");
    test::Character walker = BodyWalker(town, {-15, 0, -12}, east, "Walker");
    // A wall across the ground the mesh does not know of: stepping aside does not get round it.
    GameObject& wall = town.t.Make("Wall");
    // The near face is at x = -12.25. From -15, with a capsule radius of 0.3, that leaves 2.45 to
    // walk.
    wall.transform().SetLocalPosition({-12, 1, -12});
    // A collider without a NavMeshObstacle: physics stops the walker while its path still leads
    // straight through. The wall runs from z = -20 to -4, 8 to each side of the walker's line.
    wall.AddComponent<BoxCollider>().size = {0.5f, 2, 16};
    // -1 means never told. It would pass the time check below, which is why told is asserted
    // first.
    double toldAt = -1;
    int told = 0;
    walker.agent->onBlocked = [&] {
        if (told++ == 0) toldAt = town.t.engine.time().time();
    };
    // The latest time allowed is about 4.04 s, so a call that comes somewhat late is still
    // recorded and fails on its time, not as missing.
    town.t.Seconds(6);
    ASSERT_GT(told, 0);
    // It meets the wall (2.45 away at 1.2 a second) after 2.04 s.
    EXPECT_LT(toldAt, 2.04 + 2.0);
    EXPECT_GE(walker.agent->sideSteps(), 2);
}

} // namespace
} // namespace tk
