// The loaded scene's road graph: read from beside the first map prefab that has one, again after each
// load, empty for a scene without one, and a faulty file logged by file and path and not used.

#include <gtest/gtest.h>

#include "platform/roads/RoadNetwork.h"
#include "platform/scene_io/BuildList.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

// Two nodes joined by one lane. The tests tell this graph apart by size: one lane means it was
// read, and two nodes distinguish it from a one-node graph handed in by code.
const char* const kGraph = R"({"version": 1,
 "nodes": [{"id": 0, "x": 0, "z": 0}, {"id": 1, "x": 10, "z": 0}],
 "lanes": [{"from": 0, "to": 1, "points": [[0, -1], [10, -1]], "width": 3}]})";

// Writes the prefabs, the graph and two scenes, then points a test engine at them. Nothing is
// loaded here, so a test can still replace a file or supply a graph before its first load. As dir
// is declared before t, it is built first and destroyed last, and the engine does not outlive its
// folder.
struct Town {
    TempDir dir;
    TestEngine t;
    Town() {
        dir.Write("scenes/prefabs/sign.json", R"({"objects": [{"id": "sign", "name": "Sign"}]})");
        dir.Write("scenes/prefabs/map.json", R"({"objects": [{"id": "map", "name": "Map"}]})");
        dir.Write("scenes/prefabs/map.roads.json", kGraph);
        // Level 1 places a sign (no graph) before its map; level 2 places no map.
        std::string one = dir.Write("scenes/one.json", R"({"objects": [{"id": "s", "prefab": "sign"},
                                                                         {"id": "m", "prefab": "map"}]})");
        std::string two = dir.Write("scenes/two.json", R"({"objects": [{"id": "s", "prefab": "sign"}]})");
        t.engine.scenes().SetBuildList({{1, "one", one}, {2, "two", two}});
        t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.File("scenes")));
    }
    RoadNetwork& roads() { return t.engine.service<RoadNetwork>(); }
};

TEST(RoadNetwork, ReadsTheGraphBesideTheMapEachSceneLoadAndNoneWithoutOne) {
    Town town;
    town.t.engine.LoadSceneNow(1);
    EXPECT_EQ(town.roads().graph().lanes.size(), 1u) << "map.roads.json, past the sign that has none";
    EXPECT_EQ(town.roads().file(), town.dir.File("scenes/prefabs/map.roads.json"));
    town.t.engine.LoadSceneNow(2);
    EXPECT_TRUE(town.roads().graph().empty());
    EXPECT_EQ(town.roads().file(), "");
    // Going back to scene 1 shows that the empty result of scene 2 does not stick.
    town.t.engine.LoadSceneNow(1);
    EXPECT_FALSE(town.roads().graph().empty()) << "found again";
    EXPECT_EQ(town.t.log.Count(LogLevel::Error), 0);
}

TEST(RoadNetwork, AFaultyGraphIsLoggedByFileAndPathAndNotUsed) {
    Town town;
    // Replaces the good graph before the first load. The width of -2 is what the expected message
    // points at.
    town.dir.Write("scenes/prefabs/map.roads.json", R"({"version": 1, "nodes": [{"id": 0, "x": 0, "z": 0}],
        "lanes": [{"from": 0, "to": 0, "points": [[0, 0], [1, 0]], "width": -2}]})");
    town.t.engine.LoadSceneNow(1);
    EXPECT_TRUE(town.roads().graph().empty());
    std::vector<std::string> errors = town.t.log.Of(LogLevel::Error);
    // Stops the test here if the count differs, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("map.roads.json: lanes[0].width: expected a positive width"), std::string::npos)
        << errors[0];
}

TEST(RoadNetwork, AGivenGraphServesEverySceneInsteadOfTheMaps) {
    Town town;
    RoadGraph given;
    // One node and no lanes, so a count of 1 cannot come from the map's two-node graph.
    given.nodes = {{0, {0, 0}, true}};
    town.roads().Use(given);
    // Scene 1 would bring a graph of its own and scene 2 would leave none; the given one must
    // outlast both loads.
    for (int scene : {1, 2}) {
        town.t.engine.LoadSceneNow(scene);
        ASSERT_EQ(town.roads().graph().nodes.size(), 1u) << scene;
        EXPECT_TRUE(town.roads().graph().nodes[0].junction);
    }
}

} // namespace
} // namespace tk
