// A scripted headless run of the pedestrians with a stand-in truck (tests/scenes/pedestrian-run.json,
// over the level's own pedestrian and sight prefabs): the truck drives up the road and onto the east
// pavement; pedestrians appear at the nodes that enter its sight volume, walk, go back to the pool
// when they leave it, and running over a marked one fails the level one second later.

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

struct PedestrianRun {
    TempDir dir;
    GameRun game;
    std::vector<Value> events;

    explicit PedestrianRun(const std::string& script) {
        // A scenes folder of its own: the test scene beside a copy of the game's prefabs.
        std::filesystem::create_directories(dir.File("scenes"));
        std::filesystem::copy(SourcePath("scenes/prefabs"), dir.File("scenes/prefabs"),
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(SourcePath("tests/scenes/pedestrian-run.json"),
                                   dir.File("scenes/run.json"));
        dir.Write("scenes/build.json",
                  R"({"scenes": [{"index": 1, "name": "pedestrian-run", "file": "run.json"}]})");
        game = RunGame({"--headless", "--scenes", dir.File("scenes"), "--scene", "1", "--script",
                        dir.Write("script.jsonl", script), "--trace", dir.File("trace.jsonl"), "--data-dir",
                        dir.File("data"), "--until", "12"},
                       dir);
        std::string text;
        ReadTextFile(dir.File("trace.jsonl"), text);
        events = ReadTrace(text);
    }
};

// Up the road from the start, over to the east pavement (x = 7.5) and north along it.
constexpr const char* kDrive = R"({"t": 0.5, "call": "StandInDriver.SetSpeed", "arg": 6}
{"t": 2.0, "call": "StandInDriver.SetHeading", "arg": 30}
{"t": 4.5, "call": "StandInDriver.SetHeading", "arg": 0}
)";

TEST(PedestrianRun, PedestriansAppearWalkGoBackAndTheMarkedOneFailsTheLevel) {
    PedestrianRun r(kDrive);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    for (const Value& e : OfKind(r.events, "log"))
        EXPECT_EQ(Str(e, "level"), "info") << Str(e, "message");

    // Placed exactly on the node named, at nodes all along both pavements.
    std::map<std::string, std::vector<double>> placedAt;
    std::map<std::string, int> placings;
    int returned = 0, walkedThenReturned = 0;
    std::set<std::string> nodes;
    for (const Value& e : OfKind(r.events, "pedestrian")) {
        std::string who = Str(e, "object"), what = Str(e, "event");
        if (what == "placed") {
            ASSERT_TRUE(StartsWith(Str(e, "node"), "Node_")) << Str(e, "node");
            nodes.insert(Str(e, "node"));
            placedAt[who] = Position(e);
            ++placings[who];
        } else if (what == "returned") {
            ++returned;
            ASSERT_TRUE(placedAt.count(who)) << who << " returned before it was placed";
            std::vector<double> from = placedAt[who], to = Position(e);
            if (std::hypot(to[0] - from[0], to[2] - from[2]) > 0.3) ++walkedThenReturned;
        }
    }
    EXPECT_GE(nodes.size(), 8u);
    EXPECT_GE(returned, 4);
    EXPECT_GE(walkedThenReturned, 3) << "returned away from the node they were placed on";
    int placedTwice = 0;
    for (const auto& [who, n] : placings)
        placedTwice += n > 1;
    EXPECT_GE(placedTwice, 1) << "a returned pedestrian is placed again";
    EXPECT_LE(placings.size(), 8u) << "the pool holds eight";

    // Hits: an unmarked pedestrian only dies; the marked one stops the truck, shows the warning and
    // fails the level one second of game time later.
    const auto& ev = r.events;
    int markedHit = -1;
    for (size_t i = 0; i < ev.size(); ++i) {
        if (Str(ev[i], "kind") != "pedestrian" || Str(ev[i], "event") != "hit") continue;
        if (StartsWith(Str(ev[i], "object"), "MarkedWalker_")) {
            markedHit = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GE(markedHit, 0) << "the truck ran over a marked pedestrian";
    const Value& hit = ev[static_cast<size_t>(markedHit)];
    // In the same step: the warning, the failed panel's reason, then the hit animation and the death.
    std::vector<std::string> after;
    for (size_t i = static_cast<size_t>(markedHit) + 1; i < ev.size() && after.size() < 5; ++i)
        after.push_back(Str(ev[i], "kind") + " " + Str(ev[i], "object") + " " + Str(ev[i], "event") +
                        Str(ev[i], "trigger") + Str(ev[i], "param"));
    const std::string who = Str(hit, "object");
    EXPECT_EQ(after, (std::vector<std::string>{"active PedestrainText ", "text LevelFailedReason ",
                                               "animator " + who + " GetHit", "animator " + who + " Dead",
                                               "pedestrian " + who + " died"}));
    int failed = -1, died = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
        if (Str(ev[i], "kind") == "pedestrian" && Str(ev[i], "event") == "died") ++died;
        if (Str(ev[i], "kind") == "tween" && Str(ev[i], "object") == "LevelFailedPanel") {
            failed = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GT(failed, markedHit);
    EXPECT_NEAR(Num(ev[static_cast<size_t>(failed)], "t") - Num(hit, "t"), 1.0, 0.02);
    EXPECT_GE(died, 2) << "an unmarked pedestrian died before, and the level went on";
    int panels = 0;
    for (const Value& e : OfKind(ev, "tween"))
        panels += Str(e, "object") == "LevelFailedPanel";
    EXPECT_EQ(panels, 1);
    bool failEvent = false;
    for (const Value& e : OfKind(ev, "analytics"))
        failEvent |= Str(e, "name") == "LevelProgression:Level1LevelFailed";
    EXPECT_TRUE(failEvent);
}

} // namespace
} // namespace tk
