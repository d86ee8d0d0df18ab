// The way out for a truck held against something, on the project's level 1: the hint after 2 s of
// pressing on against a wall, the Reset button after 6 s, and a reset that puts truck and trailer on
// the nearest lane, facing along it, for seconds off the clock; the hint names the way of the pedal
// pressed last, and a reset on a two-way road keeps the truck's way.

#include <cmath>
#include <numbers>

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

TEST(StuckHelp, AfterATapOfTheBrakeTheHintForAWallAheadStillSaysBackUp) {
    AgainstTheWall w;
    // The spell starts on the brake (a tap too short to get the truck backing), then the driver
    // presses on against the wall with the accelerator.
    w.t.engine.input().SetAxis("Accelerate", 0);
    w.t.engine.input().SetAxis("Brake", 1);
    w.t.Frames(1);
    w.t.engine.input().SetAxis("Brake", 0);
    w.t.engine.input().SetAxis("Accelerate", 1);
    w.t.Seconds(2.5);
    ASSERT_TRUE(w.Shows("StuckHint"));
    EXPECT_EQ(w.Obj("StuckHintText").GetComponent<Text>()->text(), "Back up: hold S")
        << "the accelerator is what does not move it";
    w.t.Seconds(3.8);
    EXPECT_TRUE(w.Shows("ResetButton")) << "the Reset button counts the whole spell";
}

TEST(StuckHelp, AResetOnATwoWayRoadKeepsTheTrucksWay) {
    AgainstTheWall w;
    w.t.engine.input().SetAxis("Accelerate", 0);
    // A lane of a two-way road, away from its ends, whose twin runs the other way beside it.
    const RoadGraph& roads = w.t.engine.service<RoadNetwork>().graph();
    auto junction = [&](int node) { return roads.nodes[static_cast<size_t>(node)].junction; };
    const RoadLane* lane = nullptr;
    PlanePoint at{}, dir{};
    for (size_t i = 0; i < roads.lanes.size() && !lane; ++i) {
        const RoadLane& l = roads.lanes[i];
        if (l.length() < 40 || !junction(l.to)) continue;
        PlanePoint p = l.PointAt(l.length() / 2), d = l.DirectionAt(l.length() / 2);
        for (size_t j = 0; j < roads.lanes.size(); ++j) {
            const RoadLane& m = roads.lanes[j];
            float gap = 0;
            float s = m.Project(p, gap);
            PlanePoint e = m.DirectionAt(s);
            if (j != i && gap > 1 && gap < 8 && e.x * d.x + e.y * d.y < -0.95f && junction(m.to)) {
                lane = &l;
                at = p;
                dir = d;
                break;
            }
        }
    }
    ASSERT_NE(lane, nullptr) << "level 1 has two-way roads";
    // The truck stands on that lane's centre line but faces the other way, as after backing out of
    // a corner onto the far side of the road.
    float yaw = std::atan2(-dir.x, -dir.y) * 180 / std::numbers::pi_v<float>;
    GameObject& truck = w.Obj("OilTruck");
    truck.transform().SetPosition({at.x, 0, at.y});
    truck.transform().SetEulerAngles({0, yaw, 0});
    w.Obj("Trailer").transform().SetPosition({at.x + dir.x * 7.5f, 0, at.y + dir.y * 7.5f});
    w.Obj("Trailer").transform().SetEulerAngles({0, yaw, 0});
    w.t.Frames(1);
    StuckHelp* help = w.t.engine.FindObjectOfType<StuckHelp>();
    ASSERT_NE(help, nullptr);
    help->ResetTruck();
    Vector3 f = truck.transform().forward();
    EXPECT_GT(-(f.x * dir.x + f.z * dir.y), 0.9f) << "facing the way it faced, on the lane beside";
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
    PlayLevel(t, 4);
    // On the night market's one-way loop, its south side that runs east, but facing west: no lane
    // near runs the truck's way (a reset on a two-way road keeps it, so this needs a one-way lane).
    GameObject& truck = *FindNamed(t.engine, "OilTruck");
    truck.transform().SetPosition({55, 0, -80});
    truck.transform().SetEulerAngles({0, -90, 0});
    FindNamed(t.engine, "Trailer")->transform().SetPosition({62.5f, 0, -80});
    FindNamed(t.engine, "Trailer")->transform().SetEulerAngles({0, -90, 0});
    t.Frames(2);
    const RouteGuide& guide = *FindNamed(t.engine, "GoalGuide")->GetComponent<RouteGuide>();
    ASSERT_FALSE(guide.route().empty());
    int plans = guide.plans();

    // The reset puts it on that lane facing along it, east, within the old route's reach.
    t.engine.FindObjectOfType<StuckHelp>()->ResetTruck();
    t.Frames(1);
    Vector3 f = truck.transform().forward();
    ASSERT_GT(f.x, 0.9f) << "turned round";
    EXPECT_EQ(guide.plans(), plans + 1) << "planned again at once";
    ASSERT_FALSE(guide.route().empty());
    PlanePoint first = guide.route().PointAt(guide.progress() + 5) - guide.route().PointAt(guide.progress());
    EXPECT_GT(first.x * f.x + first.y * f.z, 0) << "the new route starts the way the truck faces";
}

} // namespace
} // namespace tk
