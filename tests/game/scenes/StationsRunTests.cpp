// Scripted headless runs of level 1 that drive the truck to its stations and play their lives,
// checked through the trace: the station events, the HUD texts and how the level ends.

#include <gtest/gtest.h>

#include <functional>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

ScriptedRun PlayLevel1(const TempDir& dir, const std::string& script, double until) {
    return Play(dir, script, {"--scene", "1", "--until", std::to_string(until)});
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

TEST(StationsRun, ATruckThatReachesTheMechanicWithOilBlowsUpAndFailsTheLevel) {
    TempDir dir;
    // Right at the crossing z = 0, and east into the mechanic with a full tank.
    std::string script = std::string(kFillAtThePickup) + R"({"t": 26.2, "key": "W", "down": false}
{"t": 26.8, "call": "MobileInput.SetSteer", "arg": 1}
{"t": 29.1, "call": "MobileInput.SetSteer", "arg": 0}
)";
    ScriptedRun r = PlayLevel1(dir, script, 44);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_EQ(StationLife(r), (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                                        "PickupStation:released", "MechanicStation:accepted",
                                                        "MechanicStation:exploded"}));
    double accepted = -1;
    for (const Value& e : OfKind(r.events, "station"))
        if (Str(e, "object") == "MechanicStation" && Str(e, "event") == "accepted") accepted = Num(e, "t");
    double exploded = TimeOf(r, "station", "event", "exploded");
    EXPECT_NEAR(exploded - accepted, 6.7, 0.05) << "6.7 s after the first step in the volume";
    EXPECT_GE(TimeOf(r, "active", "object", "Explosion"), exploded - 1e-9);
    EXPECT_NEAR(TimeOf(r, "tween", "object", "LevelFailedPanel") - exploded, 3.0, 0.05);
    EXPECT_GE(TimeOf(r, "analytics", "name", "LevelProgression:Level1LevelFailed"), exploded);
    EXPECT_LT(TimeOf(r, "tween", "object", "LevelCompletePanel"), 0);
}

TEST(StationsRun, ThroughTheDriveThroughToTheEmptyingPointThenARepairCompletesTheLevel) {
    TempDir dir;
    // Left at z = 0 through the drive-through station, left at x = -60 into the emptying point;
    // empty; south, left at z = -60, left at x = 0 past the closed pickup, right at z = 0 into the
    // mechanic with an empty tank; repair.
    std::string script = std::string(kFillAtThePickup) + R"({"t": 26.2, "key": "W", "down": false}
{"t": 26.8, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 29.3, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 29.3, "key": "W", "down": true}
{"t": 30.5, "key": "W", "down": false}
{"t": 34.0, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 36.2, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 41.5, "pointer": "EmptyButton", "down": true}
{"t": 52.0, "pointer": "EmptyButton", "down": false}
{"t": 52.1, "key": "W", "down": true}
{"t": 54.3, "key": "W", "down": false}
{"t": 55.3, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 57.35, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 58.0, "key": "W", "down": true}
{"t": 59.5, "key": "W", "down": false}
{"t": 60.0, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 60.5, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 61.8, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 64.42, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 64.5, "key": "W", "down": true}
{"t": 65.4, "key": "W", "down": false}
{"t": 70.1, "call": "MobileInput.SetSteer", "arg": 1}
{"t": 72.55, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 78.8, "pointer": "MechanicButton", "down": true}
{"t": 89.5, "pointer": "MechanicButton", "down": false}
)";
    ScriptedRun r = PlayLevel1(dir, script, 92);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_EQ(StationLife(r),
              (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                        "PickupStation:released", "DriveThroughStation:released",
                                        "EmptyStation:accepted", "EmptyStation:emptied",
                                        "MechanicStation:accepted", "MechanicStation:repaired"}));
    EXPECT_NEAR(TimeOf(r, "station", "event", "emptied"), 41.5 + 10, 0.1) << "10 s to empty a full tank";
    double repaired = TimeOf(r, "station", "event", "repaired");
    EXPECT_GE(TimeOf(r, "animator", "state", "Torch"), 0) << "the welder worked";
    EXPECT_NEAR(TimeOf(r, "tween", "object", "LevelCompletePanel") - repaired, 1.0, 0.05);
    EXPECT_LT(TimeOf(r, "station", "event", "exploded"), 0);
}

} // namespace
} // namespace tk
