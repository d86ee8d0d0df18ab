// The way to the goal along the roads, on the project's level 1: the route to the station drawn as
// chevrons on the road and a line on the mini-map, the next turn on the goal line, the straight arrow
// on the last stretch, and a new plan only when the truck leaves the route or the goal changes.

#include <cmath>

#include <gtest/gtest.h>

#include "game/hud/GoalGuide.h"
#include "game/hud/RouteGuide.h"
#include "game/hud/UIController.h"
#include "game/level/GameManager.h"
#include "game/stations/OilFill.h"
#include "platform/bot/RouteTurns.h"
#include "platform/core/Input.h"
#include "platform/roads/RoadGraph.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/PlayLevel.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

struct LevelOne {
    LevelOne() { PlayLevel(t, 1); }
    GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    RouteGuide& route() const { return *Obj("GoalGuide").GetComponent<RouteGuide>(); }
    std::string Turn() const { return Obj("GoalTurn").GetComponent<Text>()->text(); }
    int Showing(const std::string& name) const {
        int n = 0;
        for (const auto& o : t.engine.objects())
            if (o->name == name && o->activeInHierarchy()) ++n;
        return n;
    }
    // The truck, stopped, put at (x, z) heading `yaw` degrees (game time stopped, so that physics
    // does not move it meanwhile).
    void PutTruck(float x, float z, float yaw) {
        t.engine.time().SetTimeScale(0);
        GameObject& truck = Obj("OilTruck");
        truck.transform().SetPosition({x, 0, z});
        truck.transform().SetEulerAngles({0, yaw, 0});
    }
    // Off the filled pickup: it closes and opens the delivery (on the road z = 60, west of the avenue).
    void LeaveThePickup() {
        Obj("PickupStation").GetComponent<OilFill>()->isTruckEnter = false;
        Obj("PickupStation").SetActive(false);
        Obj("PickupStation").GetComponent<OilFill>()->CompleteAfter();
        ui().OilPickup->SetFillAmount(1);
        gm().CurrentgalnCollected = 1000;
    }
    UIController& ui() const { return *Obj("UIController").GetComponent<UIController>(); }
    GameManager& gm() const { return *Obj("GameManager").GetComponent<GameManager>(); }
    TestEngine t;
};

TEST(RouteGuide, ShowsTheNextTurnThenTheStraightArrowOnTheLastStretch) {
    LevelOne l;
    ASSERT_EQ(l.t.log.Count(LogLevel::Error), 0) << l.t.log.Of(LogLevel::Error)[0];
    // The pickup is straight up the avenue: no turn to make, the route on the road and the map.
    EXPECT_EQ(l.Turn(), "");
    EXPECT_GT(l.Showing("RouteChevron"), 3);
    EXPECT_GT(l.Showing("RouteMapLine"), 3);
    EXPECT_FALSE(l.route().route().empty());

    l.LeaveThePickup();
    l.PutTruck(0, -20, 0);
    l.t.Frames(1);
    EXPECT_EQ(l.Turn(), "Turn left in 70 m") << "the delivery is on the road z = 60, to the west";
    const RectTransform& arrow = *l.Obj("GoalArrow").GetComponent<RectTransform>();
    EXPECT_NEAR(arrow.rotation, 0, 12) << "along the avenue to the turn, not through the houses";
    l.PutTruck(0, 48, 0);
    l.t.Frames(1);
    EXPECT_EQ(l.Turn(), "Turn left now");
    l.PutTruck(-12, 57, -90); // round the corner, the station ahead
    l.t.Frames(1);
    EXPECT_EQ(l.Turn(), "") << "the last stretch";
    EXPECT_NEAR(arrow.rotation, 0, 25) << "straight at the station";
}

TEST(RouteGuide, PlansAgainOnlyWhenTheTruckLeavesTheRouteOrTheGoalChanges) {
    LevelOne l;
    int plans = l.route().plans();
    l.LeaveThePickup();
    l.t.Frames(1);
    EXPECT_EQ(l.route().plans(), plans + 1) << "a new goal";
    l.t.Frames(60); // standing on its route
    EXPECT_EQ(l.route().plans(), plans + 1) << "no plan a frame";
    l.PutTruck(60, -60, 90); // far off the route
    l.t.Frames(1);
    EXPECT_EQ(l.route().plans(), plans + 2);
    l.t.Frames(5);
    EXPECT_EQ(l.route().plans(), plans + 2) << "on its new route";
}

// Standing still, a frame takes the last frame's hint; the first move after a long stand is read again.
TEST(RouteGuide, AStandingTruckKeepsItsHintUntilItMoves) {
    LevelOne l;
    l.LeaveThePickup();
    l.PutTruck(0, -20, 0);
    l.t.Frames(1);
    Text& distance = *l.Obj("GoalDistance").GetComponent<Text>();
    std::string standing = distance.text();
    ASSERT_EQ(l.Turn(), "Turn left in 70 m");
    int plans = l.route().plans();
    l.t.Frames(60); // a second standing
    EXPECT_EQ(l.Turn(), "Turn left in 70 m");
    EXPECT_EQ(distance.text(), standing);
    EXPECT_EQ(l.route().plans(), plans);
    l.PutTruck(0, 48, 0); // up the avenue to the corner
    l.t.Frames(1);
    EXPECT_EQ(l.Turn(), "Turn left now");
    EXPECT_NE(distance.text(), standing);
}

TEST(RouteGuide, TurnLines) {
    EXPECT_EQ(RouteGuide::TurnLine(-90, 43), "Turn left in 40 m");
    EXPECT_EQ(RouteGuide::TurnLine(80, 146), "Turn right in 150 m");
    EXPECT_EQ(RouteGuide::TurnLine(80, 11), "Turn right in 10 m");
    EXPECT_EQ(RouteGuide::TurnLine(-80, 5), "Turn left now");
}

// A route up to a roundabout of radius 15 at (0, 50), round it the way traffic goes (from the bottom
// toward +x first) and out along the exit at ring angle `exitDegrees`.
Route ThroughARoundabout(float exitDegrees) {
    Route r;
    for (float z = -60; z < 35; z += 1)
        r.Add({0, z}, 10);
    constexpr float kRad = 3.14159265f / 180;
    for (float a = -90; a <= exitDegrees; a += 5)
        r.Add({15 * std::cos(a * kRad), 50 + 15 * std::sin(a * kRad)}, 6);
    PlanePoint out{std::cos(exitDegrees * kRad), std::sin(exitDegrees * kRad)};
    PlanePoint from{15 * out.x, 50 + 15 * out.y};
    for (float d = 1; d <= 60; d += 1)
        r.Add(from + out * d, 10);
    return r;
}

TEST(RouteGuide, AWayThroughARoundaboutIsOneTurnFromTheWayInToTheWayOut) {
    RoadGraph graph;
    for (PlanePoint p : {PlanePoint{0, 35}, PlanePoint{15, 50}, PlanePoint{0, 65}, PlanePoint{-15, 50}})
        graph.nodes.push_back({static_cast<int>(graph.nodes.size()), p, true, NodeKind::Roundabout});
    struct Case {
        float exit;
        const char* line; // at 40 m from the way in
        const char* now;
    };
    for (Case c : {Case{0, "Roundabout in 40 m: turn right", "At the roundabout: turn right"},
                   Case{90, "Roundabout in 40 m: go straight on", "At the roundabout: go straight on"},
                   Case{180, "Roundabout in 40 m: turn left", "At the roundabout: turn left"},
                   Case{270, "Roundabout in 40 m: turn back", "At the roundabout: turn back"}}) {
        Route route = ThroughARoundabout(c.exit);
        RouteTurn turn = NextTurn(route, 0);
        ASSERT_TRUE(turn.found()) << c.exit;
        ASSERT_TRUE(RouteGuide::AcrossRoundabout(route, graph, turn)) << c.exit;
        EXPECT_NEAR(turn.at, 95 - 25, 2) << "from where the route comes within reach of the way in";
        EXPECT_GT(turn.at + turn.length, route.length() - 60 + 20) << "to where it has left the way out";
        EXPECT_EQ(RouteGuide::RoundaboutLine(turn.angle, 40), c.line) << c.exit << ": " << turn.angle;
        EXPECT_EQ(RouteGuide::RoundaboutLine(turn.angle, 3), c.now) << c.exit;
    }
    // The same bends at an ordinary crossing are turns of their own.
    for (RoadNode& n : graph.nodes)
        n.kind = NodeKind::Crossing;
    Route route = ThroughARoundabout(180);
    RouteTurn turn = NextTurn(route, 0), kept = turn;
    EXPECT_FALSE(RouteGuide::AcrossRoundabout(route, graph, turn));
    EXPECT_EQ(turn.at, kept.at);
    EXPECT_EQ(turn.angle, kept.angle);
}

} // namespace
} // namespace tk
