// The driving bot plays the real levels headless (--bot): it completes them in the order their
// stations ask for, and its failure routes fail a level once, for the cause they aim at. Scripted
// driveTo / stopAt reach their goal, and a truck driven into a wall backs out.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

// Both the kind and the value must match exactly, so a longer name that merely contains the value
// is not counted. A count of 0 is how the tests below show that something did not happen during
// the run.
int Count(const ScriptedRun& r, const std::string& kind, const char* key, const std::string& value) {
    int n = 0;
    for (const Value& e : r.events)
        n += Str(e, "kind") == kind && Str(e, key) == value;
    return n;
}

struct LevelCase {
    int scene;
    // The test sorts only the names it collects and then compares the two lists, so these must be
    // written in alphabetical order: DeliveryStationEast before DeliveryStationSouth.
    std::vector<std::string> deliveries; // served after the pickup, in any order
};

class BotCompletes : public testing::TestWithParam<LevelCase> {};

TEST_P(BotCompletes, TheLevelFromItsStartInTheOrderItsStationsNeed) {
    const LevelCase& c = GetParam();
    TempDir dir;
    ScriptedRun r = Play(dir, "", {"--scene", std::to_string(c.scene), "--bot"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    std::vector<std::string> life = StationLife(r);
    ASSERT_GE(life.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(life.begin(), life.begin() + 3),
              (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                        "PickupStation:released"}))
        << "first the pickup";
    std::vector<std::string> served;
    for (size_t i = 3; i < life.size(); ++i)
        if (life[i].ends_with(":delivered")) served.push_back(life[i].substr(0, life[i].find(':')));
    std::sort(served.begin(), served.end());
    EXPECT_EQ(served, c.deliveries) << "then every delivery point once";
    EXPECT_EQ(Count(r, "tween", "object", "LevelCompletePanel"), 1);
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 0);
    int stored = Find(r.events, 0, Is("store", "key", "maxLevels"));
    ASSERT_GE(stored, 0);
    EXPECT_EQ(Num(r.events[stored], "value"), c.scene + 1);
    std::string level = "LevelProgression:Level" + std::to_string(c.scene);
    EXPECT_EQ(Count(r, "analytics", "name", level + "Level Complete"), 1);
    int finished = Find(r.events, 0, Is("bot", "event", "finished"));
    ASSERT_GE(finished, 0);
    EXPECT_EQ(Str(r.events[finished], "result"), "complete");
    EXPECT_GE(Count(r, "bot", "event", "planned"), 2);
    EXPECT_EQ(Count(r, "pedestrian", "event", "hit"), 0) << "the bot waits for pedestrians";
    EXPECT_NE(r.game.err.find("bot: scene " + std::to_string(c.scene) + ": complete"), std::string::npos)
        << r.game.err;
    // Heard and felt: the pouring at every station, a chime for the stations the pickup opened (not for
    // the pickup, open from the start), a pulse for each job done, and the fanfare.
    ExpectStationWorkHeard(r);
    int released = Find(r.events, 0, Is("station", "event", "released"));
    int chime = Find(r.events, 0, Is("sound", "clip", "station_chime"));
    EXPECT_GT(chime, released) << "the first chime comes when the pickup has opened the next stations";
    EXPECT_EQ(static_cast<int>(OfKind(r.events, "haptic").size()), 1 + static_cast<int>(c.deliveries.size()))
        << "a pulse for the fill and for each delivery";
    EXPECT_EQ(Sounds(r, "level_complete"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotCompletes,
                         testing::Values(LevelCase{1, {"DeliveryStation"}},
                                         LevelCase{2, {"DeliveryStationEast", "DeliveryStationSouth"}}));

// A copy of the project's scenes whose level 1 gets `change` (the level file's text in, out).
std::string ChangedLevel1(const TempDir& dir, const std::function<void(std::string&)>& change) {
    // The recursive copy creates the prefabs directory itself but not its parent, so the parent
    // must exist first.
    std::filesystem::create_directories(dir.File("scenes"));
    std::filesystem::copy(SourcePath("scenes/prefabs"), dir.File("scenes/prefabs"),
                          std::filesystem::copy_options::recursive);
    std::string level;
    // An ASSERT can't be used in a function that returns a value, so a failed read is recorded and
    // the function carries on.
    EXPECT_TRUE(ReadTextFile(SourcePath("scenes/level01.json"), level));
    change(level);
    dir.Write("scenes/level.json", level);
    // Index 1 is the only scene listed, so a run on this copy must ask for scene 1.
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 1, "name": "level01", "file": "level.json"}]})");
    return dir.File("scenes");
}

// The text goes in after the first match, and the anchor must match the level file character for
// character, spacing included. The ASSERT leaves only this function: when the anchor is missing
// the test is marked failed, but the caller goes on with the text unchanged.
void InsertAfter(std::string& text, const std::string& at, const std::string& what) {
    size_t p = text.find(at);
    ASSERT_NE(p, std::string::npos) << at;
    text.insert(p + at.size(), what);
}

// Level 1 with a leaking emptying point, which opens (and starts leaking) once the pickup is done.
std::string LeakingLevelScenes(const TempDir& dir) {
    return ChangedLevel1(dir, [](std::string& level) {
        // The anchor ends with the brace that closes an inner object, so the inserted text starts
        // with a comma and becomes the next member of the object around it.
        InsertAfter(
            level, R"("truck": "truck", "camera": "camera"})",
            R"(, "overrides": {"empty": {"components": {"OilFill": {"fields": {"leakage_work": true}}}}})");
    });
}

// Level 1 with a wall across the avenue ahead of the truck.
std::string WalledLevelScenes(const TempDir& dir) {
    return ChangedLevel1(dir, [](std::string& level) {
        // The wall becomes the first entry of the list, and its trailing comma separates it from
        // the object that used to be first. At z = -58 it stands between the truck's start at z =
        // -80 and the test's goal at z = -45.
        InsertAfter(level, R"("objects": [)",
                    R"({"id": "wall", "name": "TestWall", "transform": {"position": [0, 1, -58]},
                       "components": [{"type": "BoxCollider", "fields": {"size": [30, 2, 1]}}]},)");
    });
}

struct FailureCase {
    const char* goal;
    int scene;
    /// The trace shows the cause of the failure before the failed panel.
    std::function<bool(const Value&)> cause;
    /// The clip heard at the cause, with a pulse; none for a quiet cause.
    const char* clip = nullptr;
};

class BotFailureRoute : public testing::TestWithParam<FailureCase> {};

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique within the suite, which limits what a goal may be called.
std::string GoalName(const testing::TestParamInfo<FailureCase>& p) {
    return p.param.goal;
}

TEST_P(BotFailureRoute, FailsTheLevelOnceForItsCause) {
    const FailureCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> args = {"--scene", std::to_string(c.scene), "--bot-goal", c.goal};
    if (std::string(c.goal) == "dry") args.insert(args.end(), {"--scenes", LeakingLevelScenes(dir)});
    ScriptedRun r = Play(dir, "", args);
    ASSERT_EQ(r.game.exitCode, 0) << "the goal was reached: " << r.game.err;
    int cause = Find(r.events, 0, c.cause);
    ASSERT_GE(cause, 0) << "the cause of the failure";
    int failed = Find(r.events, static_cast<size_t>(cause), Is("tween", "object", "LevelFailedPanel"));
    ASSERT_GE(failed, 0);
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 1) << "the level fails once";
    EXPECT_EQ(Count(r, "tween", "object", "LevelCompletePanel"), 0);
    EXPECT_EQ(
        Count(r, "analytics", "name", "LevelProgression:Level" + std::to_string(c.scene) + "LevelFailed"), 1);
    int finished = Find(r.events, static_cast<size_t>(failed), Is("bot", "event", "finished"));
    ASSERT_GE(finished, 0);
    EXPECT_EQ(Str(r.events[finished], "result"), "failed");
    // No other cause got there first.
    if (std::string(c.goal) != "explode") {
        EXPECT_EQ(Count(r, "station", "event", "exploded"), 0);
    }
    if (std::string(c.goal) != "pedestrian") {
        EXPECT_EQ(Count(r, "pedestrian", "event", "hit"), 0);
    }
    // The cause and the end are heard (and the hard ones felt): the low tone once, after the cause.
    EXPECT_EQ(Sounds(r, "level_failed"), 1);
    EXPECT_GT(Find(r.events, 0, Is("sound", "clip", "level_failed")), cause);
    EXPECT_EQ(Sounds(r, "level_complete"), 0);
    if (c.clip) {
        int heard = Find(r.events, static_cast<size_t>(cause), Is("sound", "clip", c.clip));
        EXPECT_GE(heard, 0) << c.clip;
        bool felt = false;
        for (size_t i = static_cast<size_t>(cause); i < r.events.size(); ++i)
            felt = felt || (Str(r.events[i], "kind") == "haptic" && Num(r.events[i], "ms") >= 250);
        EXPECT_TRUE(felt) << "a long pulse for the " << c.clip;
    }
    if (std::string(c.goal) == "explode") {
        EXPECT_GE(Find(r.events, 0, Is("sound", "clip", "welding")), 0) << "the welder was heard at work";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Goals, BotFailureRoute,
    testing::Values(FailureCase{"explode", 1, Is("station", "event", "exploded"), "explosion"},
                    FailureCase{"dry", 1, Is("station", "event", "leak_failed")},
                    FailureCase{"clock", 2, Is("log", "message", "Timer")},
                    FailureCase{"pedestrian", 2,
                                [](const Value& e) {
                                    return Str(e, "kind") == "pedestrian" && Str(e, "event") == "hit" &&
                                           Str(e, "object").rfind("MarkedWalker", 0) == 0;
                                },
                                "pedestrian_hit"}),
    GoalName);

TEST(BotNovice, DrivesTheRouteTheHudDrawsToWhereTheGoalLinePointsAndCompletesTheLevel) {
    TempDir dir;
    ScriptedRun r = Play(dir, "", {"--scene", "1", "--bot-skill", "novice", "--seed", "3"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    int finished = Find(r.events, 0, Is("bot", "event", "finished"));
    ASSERT_GE(finished, 0);
    EXPECT_EQ(Str(r.events[finished], "result"), "complete");
    // Its drives to the stations follow the route the HUD shows, not a plan of its own on the lanes.
    int drives = 0;
    for (const Value& e : r.events)
        if (Str(e, "kind") == "bot" && Str(e, "event") == "planned" &&
            Str(e, "target").ends_with("Station")) {
            ++drives;
            EXPECT_EQ(Num(e, "lanes"), 0) << Str(e, "target");
            EXPECT_GT(Num(e, "length"), 5) << Str(e, "target");
        }
    EXPECT_GE(drives, 2) << "to the pickup and to the delivery";
    EXPECT_EQ(Count(r, "pedestrian", "event", "hit"), 0);
}

TEST(BotGoals, TheCommandLineTakesTheGamesGoalsAndNamesThemWhenOneIsWrong) {
    TempDir dir;
    GameRun wrong = RunGame({"--headless", "--bot-goal", "win"}, dir);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(
        wrong.err.find("--bot-goal: expected complete, explode, dry, clock, pedestrian or roam, got 'win'"),
        std::string::npos)
        << wrong.err;
    GameRun help = RunGame({"--help"}, dir);
    EXPECT_NE(help.out.find("[--bot-goal complete|explode|dry|clock|pedestrian|roam]"), std::string::npos)
        << help.out;
}

TEST(BotScript, StopAtDrivesByRoadAndStopsOnThePoint) {
    TempDir dir;
    // From the start at (0, -80) facing north, round the first corner to the east.
    ScriptedRun r = Play(dir, R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "stopAt": [40, -63]}
)",
                         {"--scene", "1", "--until", "40", "--trace-truck"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    int planned = Find(r.events, 0, Is("bot", "event", "planned"));
    ASSERT_GE(planned, 0);
    EXPECT_EQ(Num(r.events[planned], "lanes"), 2) << "up the avenue, then the road east";
    int arrived = Find(r.events, static_cast<size_t>(planned), Is("bot", "event", "arrived"));
    ASSERT_GE(arrived, 0);
    // Truck samples are in the trace because of --trace-truck. The last one is taken at the end of
    // the run, not on arrival, so it also shows that the truck did not roll on.
    std::vector<Value> samples = OfKind(r.events, "truck");
    ASSERT_FALSE(samples.empty());
    EXPECT_NEAR(Num(samples.back(), "speed"), 0, 0.3) << "it stays stopped";
    std::vector<double> at = Position(samples.back());
    ASSERT_EQ(at.size(), 3u);
    // The script gives x and z, and height is ignored. A truck at x = 41, z = -62 is about 1.41
    // away and passes.
    EXPECT_LT(std::hypot(at[0] - 40, at[2] + 63), 2.5) << at[0] << ", " << at[2];
    EXPECT_EQ(Count(r, "bot", "event", "stuck"), 0);
}

TEST(BotScript, ATruckDrivenIntoAWallBacksOutAndTriesAgain) {
    TempDir dir;
    ScriptedRun r =
        Play(dir, R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "stopAt": [3, -45]}
)",
             {"--scenes", WalledLevelScenes(dir), "--scene", "1", "--until", "30", "--trace-truck"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    int stuck = Find(r.events, 0, Is("bot", "event", "stuck"));
    ASSERT_GE(stuck, 0);
    // Backing out: the truck's speed turns negative after it got stuck.
    double slowest = 0;
    // Looks at the three seconds of trace time after the truck got stuck. The minimum starts at 0,
    // so only negative speeds change it: 0.2, -0.4, -1.1 gives -1.1.
    for (size_t i = static_cast<size_t>(stuck);
         i < r.events.size() && Num(r.events[i], "t") < Num(r.events[stuck], "t") + 3; ++i)
        if (Str(r.events[i], "kind") == "truck") slowest = std::min(slowest, Num(r.events[i], "speed"));
    EXPECT_LT(slowest, -0.5) << "reversing";
    EXPECT_GE(Find(r.events, static_cast<size_t>(stuck), Is("bot", "event", "planned")), 0)
        << "a new route from where it backed out to";
    EXPECT_EQ(Count(r, "bot", "event", "arrived"), 0) << "the wall stays";
}

TEST(BotScript, TracesAreTheSameBytesForTheSameRun) {
    // Each run gets its own directory, so the second can't overwrite or pick up what the first
    // left behind.
    TempDir a, b;
    std::string text[2];
    for (int i = 0; i < 2; ++i) {
        const TempDir& dir = i ? b : a;
        ScriptedRun r = Play(dir, "", {"--scene", "1", "--bot", "--trace-truck", "--until", "15"});
        // A bot run cut off by --until before its level is decided exits with 4, whereas the
        // scripted runs above reach their time limit and exit with 0.
        ASSERT_EQ(r.game.exitCode, 4) << "the level is not over at 15 s";
        ASSERT_TRUE(ReadTextFile(dir.File("trace.jsonl"), text[i]));
    }
    EXPECT_EQ(text[0], text[1]);
    // Two traces without truck samples would also be equal, so this makes sure the comparison
    // covered the driving.
    EXPECT_NE(text[0].find("\"kind\":\"truck\""), std::string::npos);
}

} // namespace
} // namespace tk
