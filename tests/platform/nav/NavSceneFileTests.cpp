/*
 * Tests navigation components as they arrive from JSON scene files, first through the checker
 * alone and then through a real load. The negative cases build a minimal file around one component
 * and compare the reported problem word for word. The level test passes its file through the same
 * checker, loads it by build list and file source, and runs frames until the character has walked
 * round a building to its goal. Files live in a temporary directory that must outlast the load.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/SceneFile.h"
#include "support/NavTown.h"
#include "support/TempDir.h"

namespace tk {
namespace {

using test::NavTown;
using test::TempDir;
using test::TestEngine;

// `type` is spliced in as a JSON string but `fields` as raw JSON, so it has to be a complete
// object in itself.
struct NegativeCase {
    const char* type;
    const char* fields;
    const char* expected; // the problem after the file name
};

class NavSceneChecks : public ::testing::TestWithParam<NegativeCase> {};

TEST_P(NavSceneChecks, NegativeValuesAreRefused) {
    const NegativeCase& c = GetParam();
    TempDir dir;
    // With a single object holding a single component, the reported path starts with
    // objects[0].components[0] in each case.
    std::string file =
        dir.Write("scene.json", std::string(R"({"objects": [{"id": "a", "name": "A", "components": [)") +
                                    R"({"type": ")" + c.type + R"(", "fields": )" + c.fields + "}]}]}");
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(), file + c.expected);
    EXPECT_FALSE(problems[0].warning);
}

// Some cases put a valid field beside the bad one. As exactly one problem is expected, the valid
// neighbour must not be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSceneChecks,
    ::testing::Values(
        NegativeCase{"NavMeshAgent", R"({"speed": -1})",
                     ": objects[0].components[0].fields.speed: speed must not be negative"},
        NegativeCase{
            "NavMeshAgent", R"({"speed": 1, "stoppingDistance": -0.3})",
            ": objects[0].components[0].fields.stoppingDistance: stoppingDistance must not be negative"},
        NegativeCase{"CharacterMotion", R"({"turnSpeed": -90})",
                     ": objects[0].components[0].fields.turnSpeed: turnSpeed must not be negative"},
        NegativeCase{"NavMeshSurface", R"({"size": [40, -1, 40]})",
                     ": objects[0].components[0].fields.size: size must not have a negative component"},
        NegativeCase{"NavMeshObstacle", R"({"center": [0, 5, 0], "size": [-10, 10, 10]})",
                     ": objects[0].components[0].fields.size: size must not have a negative component"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(NavSceneFile, ALevelFileMarksGroundAndBuildingsAndWalksACharacter) {
    TempDir dir;
    // The ground sets no size and relies on its transform's scale for its 40 x 40 extent. The
    // shop's object stands at y 0, and the obstacle's centre offset lifts the 10-high box to span
    // 0 to 10.
    std::string file = dir.Write("level.json", R"({"objects": [
  {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [40, 1, 40]},
   "components": [{"type": "NavMeshSurface"}]},
  {"id": "shop", "name": "Shop", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "NavMeshObstacle", "fields": {"center": [0, 5, 0], "size": [10, 10, 10]}}]},
  {"id": "goal", "name": "Goal", "transform": {"position": [15, 0, 0]}},
  {"id": "ped", "name": "Ped", "transform": {"position": [-15, 0, 0]},
   "components": [
     {"type": "NavMeshAgent", "fields": {"speed": 3, "stoppingDistance": 0.3, "isStopped": false}},
     {"type": "AIWalker", "fields": {"target": {"ref": "goal"}}},
     {"type": "CharacterMotion", "fields": {"turnSpeed": 180}}]}
]})");
    ASSERT_TRUE(CheckSceneFile(file, dir.File("prefabs")).empty());
    TestEngine t;
    t.engine.scenes().SetBuildList({{1, "level", file}});
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(1);
    // The [0] is evaluated only when the assertion fails, so an empty error list is never indexed.
    ASSERT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error)[0];
    GameObject* ped = t.engine.Find("Ped");
    ASSERT_NE(ped, nullptr);
    EXPECT_EQ(ped->GetComponent<CharacterMotion>()->turnSpeed, 180);
    // A starting value larger than the clearances expected on this ground, so that the first frame
    // replaces it.
    float minClearance = 100;
    // 900 frames, 15 seconds at 60 a second. The straight distance of 30 takes 10 seconds at speed
    // 3, which leaves time for the detour and for stopping.
    for (int i = 0; i < 60 * 15; ++i) {
        t.Frames(1);
        // Measured after each frame, because the final position alone could not show that the
        // walker had gone through the shop.
        minClearance = std::min(minClearance, NavTown::Clearance(ped->transform().position()));
    }
    EXPECT_GT(minClearance, 0.15f) << "the shop's box, offset from its object, is in the way";
    // The walker halts short of the goal by its stoppingDistance of 0.3, not on the goal itself.
    EXPECT_NEAR(NavTown::DistanceXZ(ped->transform().position(), {15, 0, 0}), 0.3f, 1e-3f);
}

} // namespace
} // namespace tk
