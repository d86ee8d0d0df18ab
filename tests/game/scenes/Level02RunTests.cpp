// A scripted headless run of level 2 from its start: north up the avenue, left twice into the pickup,
// fill, south and left to the first delivery point, on and left to the second, and the level-complete
// panel, checked through the trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

// The buttons mode, so that the script steers with MobileInput.SetSteer. Each left turn brakes to
// about 6 units/s, steers fully left until the heading settles on the new road, then drives on; the
// station pads put the truck back on the centre line. A full pickup holds the truck to a crawl
// inside its volume, so the script stops it dead once out and starts the next leg from rest. Tuned
// against the truck's positions in this run.
const char* const kPlayLevel2 = R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "call": "UIController.SwitchSteering"}
{"t": 2.60, "key": "W", "down": true}
{"t": 10.12, "key": "W", "down": false}
{"t": 10.12, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 12.07, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 12.07, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 15.07, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 15.07, "key": "W", "down": true}
{"t": 18.16, "key": "W", "down": false}
{"t": 18.16, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 19.18, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 19.18, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 22.09, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 22.09, "key": "W", "down": true}
{"t": 24.10, "key": "W", "down": false}
{"t": 27.00, "pointer": "OilButton", "down": true}
{"t": 37.20, "pointer": "OilButton", "down": false}
{"t": 37.30, "key": "W", "down": true}
{"t": 42.80, "key": "W", "down": false}
{"t": 42.80, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 43.70, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 43.90, "key": "W", "down": true}
{"t": 48.69, "key": "W", "down": false}
{"t": 48.69, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 49.98, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 49.98, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 52.91, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 52.91, "key": "W", "down": true}
{"t": 56.81, "key": "W", "down": false}
{"t": 61.30, "pointer": "DeliverButton", "down": true}
{"t": 71.60, "pointer": "DeliverButton", "down": false}
{"t": 71.70, "key": "W", "down": true}
{"t": 74.63, "key": "W", "down": false}
{"t": 74.63, "call": "MobileInput.SetBrake", "arg": 1}
{"t": 75.15, "call": "MobileInput.SetBrake", "arg": 0}
{"t": 75.15, "call": "MobileInput.SetSteer", "arg": -1}
{"t": 78.09, "call": "MobileInput.SetSteer", "arg": 0}
{"t": 78.09, "key": "W", "down": true}
{"t": 80.89, "key": "W", "down": false}
{"t": 87.30, "pointer": "DeliverButton", "down": true}
{"t": 97.60, "pointer": "DeliverButton", "down": false}
)";

double TimeOf(const std::vector<Value>& events, const std::string& kind, const char* key,
              const std::string& value) {
    int i = Find(events, 0, Is(kind, key, value));
    return i < 0 ? -1 : Num(events[i], "t");
}

TEST(Level02Run, FillAtThePickupServeBothDeliveryPointsAndTheLevelCompletes) {
    TempDir dir;
    ScriptedRun r = Play(dir, kPlayLevel2, {"--scene", "2", "--until", "101"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    std::vector<std::string> life;
    for (const Value& e : OfKind(ev, "station"))
        life.push_back(Str(e, "object") + ":" + Str(e, "event"));
    EXPECT_EQ(life, (std::vector<std::string>{
                        "PickupStation:accepted", "PickupStation:filled", "PickupStation:released",
                        "DeliveryStationSouth:accepted", "DeliveryStationSouth:delivered",
                        "DeliveryStationEast:accepted", "DeliveryStationEast:delivered"}));

    // The first delivery counts one of two and the level goes on; the second completes it.
    int first = Find(ev, 0, Is("station", "event", "delivered"));
    ASSERT_GE(first, 0);
    int second = Find(ev, first + 1, Is("station", "event", "delivered"));
    ASSERT_GE(second, 0);
    int one = Find(ev, 0, Is("text", "object", "DeliveryText"));
    ASSERT_GE(one, 0);
    EXPECT_EQ(Str(ev[one], "value"), "1/2");
    EXPECT_EQ(Num(ev[one], "t"), Num(ev[first], "t"));
    int two = Find(ev, one + 1, Is("text", "object", "DeliveryText"));
    ASSERT_GE(two, 0);
    EXPECT_EQ(Str(ev[two], "value"), "2/2");
    EXPECT_EQ(Num(ev[two], "t"), Num(ev[second], "t"));
    EXPECT_GT(Find(ev, 0, Is("tween", "object", "LevelCompletePanel")), second)
        << "not before the last point";

    double complete = TimeOf(ev, "tween", "object", "LevelCompletePanel");
    EXPECT_NEAR(complete - Num(ev[second], "t"), 2.0, 0.05) << "2 s of game time after the last point";
    EXPECT_GE(TimeOf(ev, "analytics", "name", "LevelProgression:Level2Level Complete"), complete);
    int stored = Find(ev, 0, Is("store", "key", "maxLevels"));
    ASSERT_GE(stored, 0);
    EXPECT_EQ(Num(ev[stored], "value"), 3) << "level 3 unlocked";

    // A clean run: nobody run over, the clock and the mechanic never fail it.
    EXPECT_LT(TimeOf(ev, "tween", "object", "LevelFailedPanel"), 0);
    for (const Value& e : OfKind(ev, "pedestrian"))
        EXPECT_NE(Str(e, "event"), "hit") << Str(e, "object");
    EXPECT_FALSE(OfKind(ev, "pedestrian").empty()) << "the loop's way-points came into sight";
}

} // namespace
} // namespace tk
