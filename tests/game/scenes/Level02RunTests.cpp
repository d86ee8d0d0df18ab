// A scripted headless run of level 2 from its start, driven by road: into the pickup, fill, to the
// south delivery point, on to the east one, and the level-complete panel, checked through the trace.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

// By road: fill at the pickup, then serve the south point and the east point, holding each station's
// button until the station lets the truck go. Each task starts once the one before is done.
const char* const kPlayLevel2 = R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "driveTo": "PickupStation"}
{"t": 2.5, "hold": "OilButton"}
{"t": 2.5, "driveTo": "DeliveryStationSouth"}
{"t": 2.5, "hold": "DeliverButton"}
{"t": 2.5, "driveTo": "DeliveryStationEast"}
{"t": 2.5, "hold": "DeliverButton"}
)";

double TimeOf(const std::vector<Value>& events, const std::string& kind, const char* key,
              const std::string& value) {
    int i = Find(events, 0, Is(kind, key, value));
    return i < 0 ? -1 : Num(events[i], "t");
}

TEST(Level02Run, FillAtThePickupServeBothDeliveryPointsAndTheLevelCompletes) {
    TempDir dir;
    ScriptedRun r = Play(dir, kPlayLevel2, {"--scene", "2", "--until", "170"}); // room to wait for cars
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    EXPECT_EQ(StationLife(r), (std::vector<std::string>{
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
