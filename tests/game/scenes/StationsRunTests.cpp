// Scripted headless runs of level 1 that drive the truck to its stations and play their lives,
// checked through the trace: the station events, the HUD texts and how the level ends.

#include <functional>

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

ScriptedRun PlayLevel1(const TempDir& dir, const std::string& script, double until) {
    return Play(dir, script, {"--scene", "1", "--until", std::to_string(until)});
}

/// Seconds of the first event of `kind` whose `key` is `value`, or -1.
double TimeOf(const ScriptedRun& r, const std::string& kind, const char* key, const std::string& value) {
    for (const Value& e : r.events)
        if (Str(e, "kind") == kind && Str(e, key) == value) return Num(e, "t");
    return -1;
}

// From the start, by road into the pickup, where the fill button is held until the station lets the
// truck go with a full tank. Each later task starts when the one before is done.
const char* const kFillAtThePickup = R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "driveTo": "PickupStation"}
{"t": 2.5, "hold": "OilButton"}
)";

/// When the object of `name` was last shown before `before` seconds, or -1.
double ShownAt(const ScriptedRun& r, const std::string& name, double before) {
    double at = -1;
    for (const Value& e : OfKind(r.events, "active"))
        if (Str(e, "object") == name && e.find("value") && e.find("value")->asBool() && Num(e, "t") <= before)
            at = Num(e, "t");
    return at;
}

TEST(StationsRun, TheRoadOfOneDeliveryFromThePickupToTheLevelsEnd) {
    TempDir dir;
    std::string script = std::string(kFillAtThePickup) + R"({"t": 2.5, "driveTo": "DeliveryStation"}
{"t": 2.5, "hold": "DeliverButton"}
)";
    ScriptedRun r = PlayLevel1(dir, script, 70);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_EQ(StationLife(r), (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                                        "PickupStation:released", "DeliveryStation:accepted",
                                                        "DeliveryStation:delivered"}));
    double accepted = TimeOf(r, "station", "event", "accepted");
    double filled = TimeOf(r, "station", "event", "filled");
    EXPECT_NEAR(filled - accepted, 2.5 + 10, 0.1) << "the cut-scene, then 10 s of filling from the press";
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
    // On by road into the mechanic with a full tank.
    std::string script = std::string(kFillAtThePickup) + R"({"t": 2.5, "driveTo": "MechanicStation"}
)";
    ScriptedRun r = PlayLevel1(dir, script, 60);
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
    // Through the drive-through station into the emptying point; empty; by road past the closed
    // pickup into the mechanic with an empty tank; repair.
    std::string script = std::string(kFillAtThePickup) + R"({"t": 2.5, "driveTo": "DriveThroughStation"}
{"t": 2.5, "driveTo": "EmptyStation"}
{"t": 2.5, "hold": "EmptyButton"}
{"t": 2.5, "driveTo": "MechanicStation"}
{"t": 2.5, "hold": "MechanicButton"}
)";
    ScriptedRun r = PlayLevel1(dir, script, 120);
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_EQ(StationLife(r),
              (std::vector<std::string>{"PickupStation:accepted", "PickupStation:filled",
                                        "PickupStation:released", "DriveThroughStation:released",
                                        "EmptyStation:accepted", "EmptyStation:emptied",
                                        "MechanicStation:accepted", "MechanicStation:repaired"}));
    double emptied = TimeOf(r, "station", "event", "emptied");
    EXPECT_NEAR(emptied - ShownAt(r, "EmptyButton", emptied), 10, 0.1) << "10 s to empty a full tank";
    double repaired = TimeOf(r, "station", "event", "repaired");
    EXPECT_GE(TimeOf(r, "animator", "state", "Torch"), 0) << "the welder worked";
    EXPECT_NEAR(TimeOf(r, "tween", "object", "LevelCompletePanel") - repaired, 1.0, 0.05);
    EXPECT_LT(TimeOf(r, "station", "event", "exploded"), 0);
}

} // namespace
} // namespace tk
