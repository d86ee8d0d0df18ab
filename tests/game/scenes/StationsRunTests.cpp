// Scripted headless runs of level 1 that drive the truck to its stations and play their lives,
// checked through the trace: the station events, the HUD texts and how the level ends.

#include <gtest/gtest.h>

#include <functional>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

struct ScriptedRun {
    GameRun game;
    std::vector<Value> events;
};

ScriptedRun PlayLevel1(const TempDir& dir, const std::string& script, double until) {
    std::vector<std::string> args = {"--headless",
                                     "--scenes",
                                     SourcePath("scenes"),
                                     "--scene",
                                     "1",
                                     "--script",
                                     dir.Write("script.jsonl", script),
                                     "--trace",
                                     dir.File("trace.jsonl"),
                                     "--data-dir",
                                     dir.File("data"),
                                     "--until",
                                     std::to_string(until)};
    ScriptedRun r;
    r.game = RunGame(args, dir);
    std::string text;
    ReadTextFile(dir.File("trace.jsonl"), text);
    r.events = ReadTrace(text);
    return r;
}

/// "Object:event" for every station event, in order.
std::vector<std::string> StationLife(const ScriptedRun& r) {
    std::vector<std::string> out;
    for (const Value& e : OfKind(r.events, "station"))
        out.push_back(Str(e, "object") + ":" + Str(e, "event"));
    return out;
}

/// Seconds of the first event of `kind` whose `key` is `value`, or -1.
double TimeOf(const ScriptedRun& r, const std::string& kind, const char* key, const std::string& value) {
    for (const Value& e : r.events)
        if (Str(e, "kind") == kind && Str(e, key) == value) return Num(e, "t");
    return -1;
}

void ExpectNoErrorsOrWarnings(const ScriptedRun& r) {
    for (const Value& e : OfKind(r.events, "log"))
        EXPECT_EQ(Str(e, "level"), "info") << Str(e, "message");
}

// From the start, north on the road x = 0 into the pickup; the buttons mode so that the script
// steers with MobileInput.SetSteer; fill for 10 s; out and north again.
const char* const kFillAtThePickup = R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "call": "UIController.SwitchSteering"}
{"t": 2.6, "key": "W", "down": true}
{"t": 7.5, "key": "W", "down": false}
{"t": 10.5, "pointer": "OilButton", "down": true}
{"t": 20.7, "pointer": "OilButton", "down": false}
{"t": 21.0, "key": "W", "down": true}
)";

TEST(StationsRun, TheRoadOfOneDeliveryFromThePickupToTheLevelsEnd) {
    TempDir dir;
    // Coast north to the crossing at z = 60, turn left and roll west into the delivery point.
    std::string script = std::string(kFillAtThePickup) + R"({"t": 27.0, "key": "W", "down": false}
{"t": 33.3, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 35.6, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 41.0, "pointer": "DeliverButton", "down": true}
{"t": 51.5, "pointer": "DeliverButton", "down": false}
)";
    ScriptedRun r = PlayLevel1(dir, script, 55);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_EQ(StationLife(r), (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                                        "PickupStation:released", "DeliveryStation:accepted",
                                                        "DeliveryStation:delivered"}));
    double accepted = TimeOf(r, "station", "event", "accepted");
    double filled = TimeOf(r, "station", "event", "filled");
    EXPECT_NEAR(filled - accepted, 2.5 + 0.55 + 10, 0.1) << "the cut-scene, the press, 10 s of filling";
    EXPECT_GE(TimeOf(r, "text", "value", "Oil is less than the requirement"), accepted);
    EXPECT_GE(TimeOf(r, "text", "value", "Oil is full"), filled - 0.02);

    double delivered = TimeOf(r, "station", "event", "delivered");
    EXPECT_NEAR(TimeOf(r, "text", "value", "Oil is successfully delivered"), delivered, 1e-9);
    EXPECT_NEAR(TimeOf(r, "text", "value", "1/1"), delivered, 1e-9);
    double complete = TimeOf(r, "tween", "object", "LevelCompletePanel");
    EXPECT_NEAR(complete - delivered, 2.0, 0.05) << "2 s of game time after the last point";
    EXPECT_GE(TimeOf(r, "analytics", "name", "LevelProgression:Level1Level Complete"), complete);
    EXPECT_GE(TimeOf(r, "active", "object", "DeliverButton"), 0);
}

} // namespace
} // namespace tk
