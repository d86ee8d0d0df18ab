#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

// The level-complete panel's Next in level 1, tapped twice while its fade runs: the panel closes
// once, the event goes once, the menu loads once. A load of an index with no scene is refused and
// level 1 goes on.
TEST(DoubleTapRun, NextTappedTwiceActsOnceAndAnUnknownIndexLeavesTheLevelStanding) {
    TempDir dir;
    std::string script = dir.Write("taps.jsonl", R"({"t": 0.5, "load": 99}
{"t": 1, "call": "UIController.LevelComplete"}
{"t": 2, "tap": "AdClose"}
{"t": 3, "tap": "NextButton"}
{"t": 3.3, "tap": "NextButton"}
)");
    GameRun r = RunGame({"--headless", "--scene", "1", "--script", script, "--until", "7", "--trace",
                         dir.File("t.jsonl"), "--data-dir", dir.File("data")},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text;
    ASSERT_TRUE(ReadTextFile(dir.File("t.jsonl"), text));
    std::vector<Value> events = ReadTrace(text);

    int nextEvents = 0, panelCloses = 0;
    std::vector<int> scenes;
    bool refused = false;
    for (const Value& e : events) {
        if (Str(e, "kind") == "analytics" && Str(e, "name") == "LevelDesignEvents:Level1NextLevelCAll")
            ++nextEvents;
        if (Str(e, "kind") == "tween" && Str(e, "object") == "LevelCompletePanel" && e.find("open") &&
            !e.find("open")->asBool())
            ++panelCloses;
        if (Str(e, "kind") == "scene") scenes.push_back(static_cast<int>(Num(e, "index")));
        refused = refused || (Str(e, "kind") == "sceneRefused" && Num(e, "index") == 99);
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(nextEvents, 1);
    EXPECT_EQ(panelCloses, 1) << "the second tap must not reopen the panel";
    EXPECT_EQ(scenes, (std::vector<int>{1, 0})) << "level 1 stood through the refused load, then the menu";
}

} // namespace
} // namespace tk
