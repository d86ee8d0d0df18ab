// The way out for a truck held against something, on the project's level 1: the hint after 2 s of
// pressing on against a wall, the Reset button after 6 s, and a reset that puts truck and trailer on
// the nearest lane, facing along it, for seconds off the clock.

#include <cmath>

#include <gtest/gtest.h>

#include "game/hud/RouteGuide.h"
#include "game/hud/StuckHelp.h"
#include "game/level/Clock.h"
#include "platform/core/Input.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/ui/Text.h"
#include "support/PlayLevel.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

struct AgainstTheWall {
    AgainstTheWall() {
        PlayLevel(t, 1);
        // Facing the south edge wall, nose to it, and pressing on.
        GameObject& truck = Obj("OilTruck");
        truck.transform().SetPosition({30, 0, -96.5f});
        truck.transform().SetEulerAngles({0, 180, 0});
        GameObject& trailer = Obj("Trailer");
        trailer.transform().SetPosition({30, 0, -89});
        trailer.transform().SetEulerAngles({0, 180, 0});
        t.engine.input().SetAxis("Accelerate", 1);
    }
    void Tap(const std::string& name) { TapNamed(t, name); }
    GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    bool Shows(const std::string& name) const { return Obj(name).activeInHierarchy(); }
    float ClockLeft() const {
        const Clock& c = *Obj("LevelClock").GetComponent<Clock>();
        return c.Minutes * 60 + c.Seconds;
    }
    TestEngine t;
};

TEST(StuckHelp, AHeldTruckGetsTheHintThenTheResetThatPutsItOnALane) {
    AgainstTheWall w;
    ASSERT_EQ(w.t.log.Count(LogLevel::Error), 0) << w.t.log.Of(LogLevel::Error)[0];
    w.t.Seconds(1.5);
    EXPECT_FALSE(w.Shows("StuckHint")) << "not yet";
    w.t.Seconds(1.0);
    ASSERT_TRUE(w.Shows("StuckHint"));
    EXPECT_EQ(w.Obj("StuckHintText").GetComponent<Text>()->text(), "Back up: hold S");
    EXPECT_FALSE(w.Shows("ResetButton"));
    w.t.Seconds(3.8);
    ASSERT_TRUE(w.Shows("ResetButton"));

    float clockBefore = w.ClockLeft();
    w.t.engine.input().SetAxis("Accelerate", 0);
    w.Tap("ResetButton");
    EXPECT_FALSE(w.Shows("ResetButton"));
    EXPECT_EQ(w.Obj("StuckHintText").GetComponent<Text>()->text(), "Reset: -10 s");
    EXPECT_NEAR(w.ClockLeft(), clockBefore - 10, 0.2f);

    // On a lane's centre line, facing along it, the trailer straight behind.
    const Transform& truck = w.Obj("OilTruck").transform();
    const RoadGraph& roads = w.t.engine.service<RoadNetwork>().graph();
    float nearest = INFINITY;
    const RoadLane* on = nullptr;
    float onS = 0;
    for (const RoadLane& lane : roads.lanes) {
        float d = 0;
        float s = lane.Project({truck.position().x, truck.position().z}, d);
        if (d < nearest) {
            nearest = d;
            on = &lane;
            onS = s;
        }
    }
    ASSERT_NE(on, nullptr);
    EXPECT_LT(nearest, 0.5f);
    PlanePoint dir = on->DirectionAt(onS);
    Vector3 f = truck.forward();
    EXPECT_GT(f.x * dir.x + f.z * dir.y, 0.98f) << "facing along the lane";
    Vector3 gap = truck.position() - w.Obj("Trailer").transform().position();
    EXPECT_NEAR(std::hypot(gap.x, gap.z), 7.5f, 0.6f);
    EXPECT_GT((gap.x * f.x + gap.z * f.z) / std::hypot(gap.x, gap.z), 0.95f) << "the trailer behind";
    w.t.Seconds(1);
    EXPECT_FALSE(w.Shows("ResetButton"));
}

TEST(StuckHelp, TheHintNamesTheControlsInUse) {
    EXPECT_EQ(StuckHelp::HintFor(true, ControlKind::Keys), "Back up: hold S");
    EXPECT_EQ(StuckHelp::HintFor(true, ControlKind::Touch), "Back up: hold BRAKE");
    EXPECT_EQ(StuckHelp::HintFor(false, ControlKind::Keys), "Drive forward: hold W");
    EXPECT_EQ(StuckHelp::HintFor(false, ControlKind::Touch), "Drive forward: hold GO");
}

TEST(StuckHelp, ATruckThatStandsByChoiceOrMovesGetsNoHint) {
    AgainstTheWall w;
    w.t.engine.input().SetAxis("Accelerate", 0);
    w.t.Seconds(3);
    EXPECT_FALSE(w.Shows("StuckHint")) << "no pedal pressed";
    GameObject& truck = w.Obj("OilTruck"); // now on the avenue, facing up the open road
    truck.transform().SetPosition({0, 0, -70});
    truck.transform().SetEulerAngles({0, 0, 0});
    w.Obj("Trailer").transform().SetPosition({0, 0, -77.5f});
    w.Obj("Trailer").transform().SetEulerAngles({0, 0, 0});
    w.t.engine.input().SetAxis("Accelerate", 1);
    w.t.Seconds(3);
    EXPECT_FALSE(w.Shows("StuckHint")) << "it drives off";
}

TEST(StuckHelp, AResetThatTurnsTheTruckRoundGivesItARouteAheadAtOnce) {
    TestEngine t;
    PlayLevel(t, 1);
    // On the avenue's southbound lane but facing north, up to the pickup: its route runs ahead.
    GameObject& truck = *FindNamed(t.engine, "OilTruck");
    truck.transform().SetPosition({-3, 0, -40});
    truck.transform().SetEulerAngles({0, 0, 0});
    FindNamed(t.engine, "Trailer")->transform().SetPosition({-3, 0, -47.5f});
    FindNamed(t.engine, "Trailer")->transform().SetEulerAngles({0, 0, 0});
    t.Frames(2);
    const RouteGuide& guide = *FindNamed(t.engine, "GoalGuide")->GetComponent<RouteGuide>();
    ASSERT_FALSE(guide.route().empty());
    int plans = guide.plans();

    // The reset puts it on that lane facing along it, south, away from the pickup and within the
    // old route's reach.
    t.engine.FindObjectOfType<StuckHelp>()->ResetTruck();
    t.Frames(1);
    Vector3 f = truck.transform().forward();
    ASSERT_LT(f.z, -0.9f) << "turned round";
    EXPECT_EQ(guide.plans(), plans + 1) << "planned again at once";
    ASSERT_FALSE(guide.route().empty());
    PlanePoint first = guide.route().PointAt(guide.progress() + 5) - guide.route().PointAt(guide.progress());
    EXPECT_GT(first.x * f.x + first.y * f.z, 0) << "the new route starts the way the truck faces";
}

} // namespace
} // namespace tk
