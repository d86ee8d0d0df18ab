/*
 * Checks navigation meshes end to end: scene objects carrying surfaces and obstacles go into an
 * engine, and the service is then asked for points, paths and its build state. The parameterised
 * suites place one probe or one unusable ground per case, while the path tests compare corner
 * lists for shape, length and clearance. Ground slabs one unit thick sit at y -0.5, which puts
 * their walking surface at y 0, the height used by the probes and path ends. Rebuild tests read
 * the service's version before and after a change, so the order of edit, query and version read
 * matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/NavTown.h"

namespace tk {
namespace {

using test::NavTown;
using test::TestEngine;

// The reach of 0.05 keeps the answer local. With a generous reach, a probe inside a wall could be
// matched to mesh beside it and count as walkable. The point found is dropped, since just the yes
// or no matters here.
bool Walkable(NavMeshService& nav, Vector3 p) {
    Vector3 hit;
    return nav.SamplePosition(p, 0.05f, hit);
}

// One box on a 40 x 40 ground and one probe. The obstacle's position is its centre, its size holds
// full edge lengths, and its yaw is in degrees, so {0, 5, 0} with {10, 10, 10} stands on the
// ground and covers x and z from -5 to 5.
struct WalkableCase {
    const char* name;
    Vector3 obstacleAt;
    Vector3 obstacleSize;
    float obstacleYaw;
    Vector3 probe;
    bool walkable;
};

class NavMeshWalkable : public ::testing::TestWithParam<WalkableCase> {};

TEST_P(NavMeshWalkable, GroundIsCutByObstaclesAndWidenedByTheAgentRadius) {
    const WalkableCase& c = GetParam();
    TestEngine t;
    GameObject& ground = t.Make("Ground");
    ground.transform().SetLocalPosition({0, -0.5f, 0});
    // Centred on the object, this reaches from -20 to 20 in x and z. The 19.8 probe is therefore
    // on the slab but only 0.2 from its edge.
    ground.AddComponent<NavMeshSurface>().size = {40, 1, 40};
    GameObject& obstacle = t.Make("Obstacle");
    obstacle.transform().SetLocalPosition(c.obstacleAt);
    obstacle.transform().SetEulerAngles({0, c.obstacleYaw, 0});
    obstacle.AddComponent<NavMeshObstacle>().size = c.obstacleSize;
    EXPECT_EQ(Walkable(t.engine.service<NavMeshService>(), c.probe), c.walkable) << c.name;
}

// Numbers behind the less obvious cases: turned by 45 degrees, the box has a corner at 5 * 1.414 =
// 7.07 on the x axis, so 6.5 is inside although the unturned box ends at 5. The point (4.5, 4.5)
// lies 6.36 out along the diagonal, where the turned face is at 5, so it is free. The bridge's
// underside is at 5.5 - 0.5 = 5, the overhang's at 1.5 - 0.25 = 1.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshWalkable,
    ::testing::Values(
        WalkableCase{"inside the building", {0, 5, 0}, {10, 10, 10}, 0, {0, 0, 0}, false},
        WalkableCase{"within the agent radius of a wall", {0, 5, 0}, {10, 10, 10}, 0, {5.2f, 0, 0}, false},
        WalkableCase{"just clear of a wall", {0, 5, 0}, {10, 10, 10}, 0, {5.5f, 0, 0}, true},
        WalkableCase{
            "within the agent radius of the ground's edge", {0, 5, 0}, {10, 10, 10}, 0, {19.8f, 0, 0}, false},
        WalkableCase{"open ground", {0, 5, 0}, {10, 10, 10}, 0, {15, 0, 15}, true},
        WalkableCase{
            "inside a turned building's footprint", {0, 5, 0}, {10, 10, 10}, 45, {6.5f, 0, 0}, false},
        WalkableCase{"beside a turned building, where the unturned one would stand",
                     {0, 5, 0},
                     {10, 10, 10},
                     45,
                     {4.5f, 0, 4.5f},
                     true},
        WalkableCase{"under a bridge higher than an agent", {0, 5.5f, 0}, {10, 1, 10}, 0, {0, 0, 0}, true},
        WalkableCase{"under an overhang at head height", {0, 1.5f, 0}, {10, 0.5f, 10}, 0, {0, 0, 0}, false},
        WalkableCase{"on a kerb lower than a step", {0, 0.1f, 0}, {10, 0.2f, 10}, 0, {0, 0, 0}, false}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// Corners alone would not reveal a leg that cuts through the building, so each leg is sampled
// along its length as well as having its ends checked.
TEST(NavMesh, PathGoesAroundTheBuildingAtGroundHeight) {
    NavTown town;
    std::vector<Vector3> corners;
    ASSERT_EQ(town.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners), NavPathStatus::Complete);
    // A straight path has two corners, start and end; a third proves at least one turn.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_FLOAT_EQ(corners.front().x, -15);
    EXPECT_FLOAT_EQ(corners.back().x, 15);
    float length = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].y, 0, 1e-4f) << "corner " << i;
        if (i == 0) continue;
        length += NavTown::DistanceXZ(corners[i - 1], corners[i]);
        // Twenty-one samples, with k = 0 and k = 20 falling on the leg's own two corners.
        for (int k = 0; k <= 20; ++k) {
            Vector3 p = corners[i - 1] + (corners[i] - corners[i - 1]) * (static_cast<float>(k) / 20);
            EXPECT_GT(NavTown::Clearance(p), 0.15f) << "leg " << i << " step " << k;
        }
    }
    // Around one side, hugging the wall: the straight line is 30 long.
    EXPECT_GT(length, 30.5f);
    // The upper bound rejects a path that clears the building but swings needlessly wide.
    EXPECT_LT(length, 34.0f);
}

// The islands cover x -14 to -6 and 6 to 14, and no mesh joins them. A goal on the far island can
// still be matched to mesh, which gives Partial, whereas a goal that matches no mesh gives
// Invalid.
TEST(NavMesh, DestinationOnAnotherIslandGivesAPartialPathToItsNearestPoint) {
    TestEngine t;
    for (float x : {-10.0f, 10.0f}) {
        GameObject& g = t.Make("Island");
        g.transform().SetLocalPosition({x, -0.5f, 0});
        g.AddComponent<NavMeshSurface>().size = {8, 1, 8}; // x from 6 to 14: a gap of 12
    }
    std::vector<Vector3> corners;
    auto& nav = t.engine.service<NavMeshService>();
    ASSERT_EQ(nav.CalculatePath({-10, 0, 0}, {10, 0, 0}, corners), NavPathStatus::Partial);
    // The island ends at -6 and the mesh stops short of it by about the agent radius, hence -6.3
    // instead of -6.
    EXPECT_NEAR(corners.back().x, -6.3f, 0.2f) << "at the near island's edge";
    EXPECT_EQ(nav.CalculatePath({-10, 0, 0}, {0, 0, 0}, corners), NavPathStatus::Invalid)
        << "the middle of the gap is out of reach of both islands";
    // The vector still held the partial path's corners when the second call began, so this shows
    // that a failed query clears its output.
    EXPECT_TRUE(corners.empty());
}

// Edits are made without telling the service. The next query has to notice them by itself, and the
// version has to change with the rebuild.
TEST(NavMesh, RebuildsAfterAnObstacleIsDisabledOrEnabled) {
    NavTown town;
    std::vector<Vector3> corners;
    uint32_t v1 = town.nav().version();
    town.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_GT(corners.size(), 2u);

    town.building->GetComponent<NavMeshObstacle>()->SetEnabled(false);
    town.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_EQ(corners.size(), 2u) << "straight across the freed ground";
    uint32_t v2 = town.nav().version();
    EXPECT_NE(v2, v1);

    // Switching the whole object off and on must not bring back a component that was disabled on
    // its own.
    town.building->SetActive(false);
    town.building->SetActive(true);
    town.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_EQ(corners.size(), 2u) << "the obstacle component is still disabled";

    town.building->GetComponent<NavMeshObstacle>()->SetEnabled(true);
    town.nav().CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_GT(corners.size(), 2u);
    EXPECT_NE(town.nav().version(), v2);
    EXPECT_EQ(town.nav().version(), town.nav().version()) << "no rebuild without a change";
}

// One service reference is used across all three loads, so the service must outlive the scenes
// while its mesh is replaced or dropped with each of them.
TEST(NavMesh, FollowsTheSceneThatIsLoaded) {
    TestEngine t;
    // Serves both as the whole "field" scene and as a step of "town", whose builder captures it by
    // reference. It must therefore stay alive until the last load.
    auto ground = [](Engine& e) {
        GameObject& g = e.CreateGameObject("Ground");
        g.transform().SetLocalPosition({0, -0.5f, 0});
        g.AddComponent<NavMeshSurface>().size = {40, 1, 40};
    };
    t.engine.scenes().AddCodeScene(1, "town", [&](Engine& e) {
        ground(e);
        GameObject& b = e.CreateGameObject("Building");
        b.transform().SetLocalPosition({0, 5, 0});
        b.AddComponent<NavMeshObstacle>().size = {10, 10, 10};
    });
    t.engine.scenes().AddCodeScene(2, "field", ground);
    t.engine.scenes().AddCodeScene(3, "empty", [](Engine& e) { e.CreateGameObject("Nothing"); });
    auto& nav = t.engine.service<NavMeshService>();
    std::vector<Vector3> corners;

    t.engine.LoadSceneNow(1);
    EXPECT_TRUE(nav.hasNavMesh());
    nav.CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_GT(corners.size(), 2u);

    t.engine.LoadSceneNow(2);
    nav.CalculatePath({-15, 0, 0}, {15, 0, 0}, corners);
    EXPECT_EQ(corners.size(), 2u);

    // A scene without a surface must leave no mesh behind from the scene before it.
    t.engine.LoadSceneNow(3);
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_EQ(nav.polygonCount(), 0);
}

// No path or sample is requested here, since a query could trigger the build itself and hide a
// load that failed to do so.
TEST(NavMesh, BuildsAtSceneLoadBeforeAnyQuery) {
    TestEngine t;
    t.engine.scenes().AddCodeScene(1, "town", [](Engine& e) {
        GameObject& g = e.CreateGameObject("Ground");
        // A height of 0 is deliberate input: a flat surface must give polygons too.
        g.AddComponent<NavMeshSurface>().size = {40, 0, 40};
    });
    t.engine.LoadSceneNow(1);
    NavMeshService* nav = t.engine.findService<NavMeshService>();
    ASSERT_NE(nav, nullptr) << "the surface brings the service with it";
    EXPECT_FALSE(nav->needsRebuild()) << "built during the load, not in the first frame";
    // Exactly one build: a second one during the load would already read 2.
    EXPECT_EQ(nav->version(), 1u);
    EXPECT_GT(nav->polygonCount(), 0);
    nav->MarkDirty();
    EXPECT_TRUE(nav->needsRebuild());
}

// A ground that should yield no mesh. The roll is in degrees about z, and `logged` is a fragment
// that must occur in the single message at `level`.
struct NoMeshCase {
    const char* name;
    Vector3 size;
    float roll;
    LogLevel level;
    const char* logged;
};

class NavMeshRefused : public ::testing::TestWithParam<NoMeshCase> {};

TEST_P(NavMeshRefused, GroundThatGivesNoMeshSaysWhy) {
    const NoMeshCase& c = GetParam();
    TestEngine t;
    GameObject& g = t.Make("Ground");
    g.transform().SetEulerAngles({0, 0, c.roll});
    g.AddComponent<NavMeshSurface>().size = c.size;
    auto& nav = t.engine.service<NavMeshService>();
    EXPECT_FALSE(nav.hasNavMesh()) << c.name;
    ASSERT_EQ(t.log.Of(c.level).size(), 1u) << c.name;
    EXPECT_NE(t.log.Of(c.level)[0].find(c.logged), std::string::npos) << t.log.Of(c.level)[0];
}

// The first case ties the limit to the cell count: 400 units over 2667 cells is about 0.15 units a
// cell, rounded up to whole cells. It is an error, while grounds that merely leave nothing to
// stand on are warnings.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshRefused,
    ::testing::Values(
        NoMeshCase{"wider than one mesh may be", {400, 1, 400}, 0, LogLevel::Error, "2667 x 2667 cells"},
        NoMeshCase{"narrower than an agent", {0.5f, 1, 0.5f}, 0, LogLevel::Warning, "no room for an agent"},
        NoMeshCase{"steeper than agents climb", {10, 0, 10}, 60, LogLevel::Warning, "no room for an agent"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

} // namespace
} // namespace tk
