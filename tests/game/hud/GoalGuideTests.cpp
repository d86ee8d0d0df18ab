// The goal line, its arrow and distance, the radar's colours by station kind with the goal's blip
// marked, and the legend, on the project's levels 1 and 2 as their scene files build them, and the
// goal's rules on stations built in code for the level kinds those two do not have.

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "game/controls/Radar.h"
#include "game/hud/GoalGuide.h"
#include "game/hud/Speedometer.h"
#include "game/hud/StationKind.h"
#include "game/hud/StationLegend.h"
#include "game/stations/OilFill.h"
#include "platform/render/MeshRenderer.h"
#include "platform/roads/RoadNetwork.h"
#include "platform/ui/RectTransform.h"
#include "support/LevelFixture.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

// A fixture that loads one of the project's scenes and reaches its objects by name. Each accessor
// dereferences the lookup at once, so a name passed in must exist in the loaded scene.
struct ProjectLevel {
    explicit ProjectLevel(int index) {
        LoadProjectScene(t.engine, index);
        t.Frames(2);
        t.engine.time().SetTimeScale(1); // as once the tutorial is closed
    }
    GameObject& Obj(const std::string& name) const { return *FindNamed(t.engine, name); }
    GoalGuide& guide() const { return *Obj("GoalGuide").GetComponent<GoalGuide>(); }
    UIController& ui() const { return *Obj("UIController").GetComponent<UIController>(); }
    GameManager& gm() const { return *Obj("GameManager").GetComponent<GameManager>(); }
    // Sets the fill gauge and the manager's gallon count together, so that code reading either one
    // sees the same load. A full tank is 1000 gallons: 450 gives a fill amount of 0.45.
    void SetLoad(float gallons) const {
        ui().OilPickup->SetFillAmount(gallons / 1000);
        gm().CurrentgalnCollected = gallons;
    }
    // Reads what the player sees: a panel switched off, itself or through a parent, counts as an
    // empty line, which is how the tables write "no goal".
    std::string Line() const {
        return Obj("GoalPanel").activeInHierarchy() ? Obj("GoalText").GetComponent<Text>()->text() : "";
    }
    // Asks the guide itself, not the interface, for its station; a goal without one gives "".
    std::string Target() const { return guide().goal().station ? guide().goal().station->name : ""; }
    TestEngine t;
};

// One step of a play-through. Steps build on each other, so moving or removing one changes the
// level that the later ones start from.
struct StateCase {
    const char* state;
    std::function<void(ProjectLevel&)> set; // changes the level from the state before
    const char* line;                       // "" when no goal shows
    const char* station;
};

// Runs the steps in order on one loaded level, comparing line and target after each. The ASSERT
// leaves only this function, which is enough because the tests do nothing after calling it.
void PlayThrough(int level, const std::vector<StateCase>& cases) {
    ProjectLevel l(level);
    // The first error's text is read only when the check fails, so indexing the list is never
    // reached while it is empty.
    ASSERT_EQ(l.t.log.Count(LogLevel::Error), 0) << l.t.log.Of(LogLevel::Error)[0];
    for (const StateCase& c : cases) {
        c.set(l);
        // The guide needs a frame to take in the change before its goal and the texts are read.
        l.t.Frames(1);
        EXPECT_EQ(l.Line(), c.line) << "level " << level << ", " << c.state;
        EXPECT_EQ(l.Target(), c.station) << "level " << level << ", " << c.state;
        // Both strings are tested by their first character. The distance is checked only when a
        // line shows without a station, as in "Drive off the pad"; with no line at all the text is
        // not looked at.
        if (!*c.station && *c.line) {
            EXPECT_EQ(l.Obj("GoalDistance").GetComponent<Text>()->text(), "")
                << "level " << level << ", " << c.state << ": no station, no distance";
        }
    }
    // Counts over the whole play-through, so an error logged by any step fails here even if that
    // step's texts were right.
    EXPECT_EQ(l.t.log.Count(LogLevel::Error), 0);
}

// The truck drives off a filled pickup: the station lets it go, and once it is done (2.5 s later)
// its AfterComplete opens the level's next stations.
void LeaveThePickup(ProjectLevel& l) {
    // The component is fetched before its object is switched off. CompleteAfter is then called
    // directly in place of the 2.5 s wait, so the very next frame can find the next station open.
    OilFill& pickup = *l.Obj("PickupStation").GetComponent<OilFill>();
    pickup.isTruckEnter = false;
    pickup.gameObject().SetActive(false);
    pickup.CompleteAfter();
}

// Only the flag is set; the truck itself stays where it is, so these steps do not depend on
// driving or physics.
void OnThePad(ProjectLevel& l) {
    l.Obj("PickupStation").GetComponent<OilFill>()->isTruckEnter = true;
}

// The load rises through 250 and 450 gallons to show that a partly filled tank keeps the goal at
// the pickup. After 1000 the line moves on before the target does: the delivery becomes the target
// only once LeaveThePickup has opened it.
TEST(GoalGuide, LevelOneFromThePickupToTheDelivery) {
    PlayThrough(
        1,
        {
            {"before the pickup", [](ProjectLevel&) {}, "Drive to the pickup station", "PickupStation"},
            {"on the pickup's pad", OnThePad, "Fill the tank", "PickupStation"},
            {"filling, below a delivery's share", [](ProjectLevel& l) { l.SetLoad(250); }, "Fill the tank",
             "PickupStation"},
            {"filling, below what the pickup needs to let the truck go",
             [](ProjectLevel& l) { l.SetLoad(450); }, "Fill the tank", "PickupStation"},
            {"filled, the next station not open yet", [](ProjectLevel& l) { l.SetLoad(1000); },
             "Drive off the pad", ""},
            {"off the pad, the pickup closing: not back to it",
             [](ProjectLevel& l) { l.Obj("PickupStation").GetComponent<OilFill>()->isTruckEnter = false; },
             "Deliver the oil: 1 of 1 point", ""},
            {"filled, the pickup done", LeaveThePickup, "Deliver the oil: 1 of 1 point", "DeliveryStation"},
            {"emptied before delivering",
             [](ProjectLevel& l) {
                 // An empty tank with no point served must still lead to the delivery, not back to
                 // filling or emptying.
                 l.SetLoad(0);
                 l.Obj("EmptyStation").SetActive(false);
             },
             "Deliver the oil: 1 of 1 point", "DeliveryStation"},
            {"delivered: the level completes", [](ProjectLevel& l) { l.gm().Delpoint(); }, "", ""},
        });
}

// With two points to serve, the number in the line follows the deliveries made, not the load: it
// goes from "1 of 2" to "2 of 2" after the first Delpoint call and stays there when the tank is
// emptied.
TEST(GoalGuide, LevelTwoThroughBothDeliveries) {
    PlayThrough(
        2, {
               {"before the pickup", [](ProjectLevel&) {}, "Drive to the pickup station", "PickupStation"},
               {"filled on the pad",
                [](ProjectLevel& l) {
                    // Entering the pad and filling happen within one step, so the guide first sees
                    // the truck on the pad with a full tank.
                    OnThePad(l);
                    l.SetLoad(1000);
                },
                "Drive off the pad", ""},
               {"off the pad", LeaveThePickup, "Deliver the oil: 1 of 2 points", "DeliveryStationSouth"},
               {"after the first delivery",
                [](ProjectLevel& l) {
                    l.SetLoad(700);
                    l.gm().Delpoint();
                    // The served station is switched off by hand, which leaves the eastern one as
                    // the next target.
                    l.Obj("DeliveryStationSouth").SetActive(false);
                },
                "Deliver the oil: 2 of 2 points", "DeliveryStationEast"},
               {"after emptying",
                [](ProjectLevel& l) {
                    l.SetLoad(0);
                    l.Obj("EmptyStation").SetActive(false);
                },
                "Deliver the oil: 2 of 2 points", "DeliveryStationEast"},
               {"after the second delivery", [](ProjectLevel& l) { l.gm().Delpoint(); }, "", ""},
           });
}

// Here a full tank goes straight to the delivery line, without the "Drive off the pad" step of the
// other levels. No station is named, since this test never opens the deliveries.
TEST(GoalGuide, ADriveThroughLevelLeadsToItsPadFromTheStart) {
    // Level 6 opens with only its drive-through pickup; the deliveries open once it has filled the truck.
    PlayThrough(
        6, {
               {"at the start", [](ProjectLevel&) {}, "Drive to the pickup station", "DriveThroughStation"},
               {"filled on the pad", [](ProjectLevel& l) { l.SetLoad(1000); },
                "Deliver the oil: 1 of 2 points", ""},
           });
}

TEST(GoalGuide, TheArrowPointsFromTheTrucksHeadingAndTheDistanceIsOnTheGround) {
    // Level 2's truck starts at (0, 0, -80) heading north; its pickup is at (-60, 0, 30). Without a
    // road graph (along the roads RouteGuide leads) the arrow points straight at the station.
    ProjectLevel l(2);
    // An empty graph leaves no roads to route along.
    l.t.engine.service<RoadNetwork>().Use(RoadGraph{});
    l.t.Frames(1);
    const RectTransform& arrow = *l.Obj("GoalArrow").GetComponent<RectTransform>();
    // The pickup lies 60 to the west and 110 to the north of the truck: atan2(-60, 110) is -28.61
    // degrees, and the distance is the root of 3600 + 12100, about 125.3, shown as 125.
    EXPECT_NEAR(arrow.rotation, -28.61f, 0.1f) << "to the left of straight ahead";
    EXPECT_EQ(l.Obj("GoalDistance").GetComponent<Text>()->text(), "125 m");
    EXPECT_TRUE(l.Obj("GoalArrowHolder").activeInHierarchy());

    // The truck turned to face west: the pickup is now ahead and to the right. (Game time stopped, so
    // that no physics step moves the rig meanwhile.)
    l.t.engine.time().SetTimeScale(0);
    // West is a heading of -90, so the same station now bears -28.61 + 90 = 61.39 degrees, to the
    // right.
    l.Obj("OilTruck").transform().SetEulerAngles({0, -90, 0});
    l.t.Frames(1);
    EXPECT_NEAR(arrow.rotation, 90 - 28.61f, 0.1f);
}

TEST(GoalGuide, BearingAndDistanceLabel) {
    struct Case {
        Vector3 forward, target;
        float degrees;
    };
    // Absolute values are compared because a target straight behind may come out as 180 or as
    // -180. That drops left and right as well, so the sign is held by the 45 degree check below
    // and by the level 2 test above.
    for (Case c :
         {Case{{0, 0, 1}, {0, 0, 10}, 0}, Case{{0, 0, 1}, {10, 0, 0}, 90}, Case{{0, 0, 1}, {-10, 0, 0}, -90},
          Case{{1, 0, 0}, {0, 0, 10}, -90}, Case{{0, 0, 1}, {0, 0, -10}, 180}})
        EXPECT_NEAR(std::fabs(GoalGuide::Bearing({}, c.forward, c.target)), std::fabs(c.degrees), 1e-3);
    EXPECT_NEAR(GoalGuide::Bearing({}, {0, 0, 1}, {10, 0, 10}), 45, 1e-3);
    // Distances go to the nearest 5 m: 123.4 becomes 125 and 2.6 becomes 5, while 2.4 would round
    // to 0 and so gives no label.
    EXPECT_EQ(GoalGuide::DistanceLabel(123.4f), "125 m");
    EXPECT_EQ(GoalGuide::DistanceLabel(2.6f), "5 m");
    EXPECT_EQ(GoalGuide::DistanceLabel(2.4f), "") << "at the station";
    EXPECT_EQ(GoalGuide::DistanceLabel(-3), "");
    // What the physics could never place (a truck gone to infinity) is not shown.
    for (float lost :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        // 1e30 is finite but far too large for an int, so a test for infinity and NaN alone would
        // not be enough here.
        EXPECT_EQ(GoalGuide::DistanceLabel(lost), "") << lost;
        EXPECT_EQ(Speedometer::Label(lost), "") << lost;
    }
    // The speed comes in metres per second, 10 × 3.6 = 36, and reversing shows without a minus
    // sign.
    EXPECT_EQ(Speedometer::Label(-10), "36 km/h");
}

// Stations built in code, in scene order, for the rules the two designed levels do not reach.
struct CodeStations {
    // Starts with no deliveries to make and with a level that deliveries alone do not complete; a
    // test that wants deliveries raises PointComp itself.
    CodeStations() { f.LoadLevel(1, {.pointComp = 0, .allComplete = false, .startingcamera = true}); }
    // Every station is an OilFill whatever its kind, and TYpe alone tells them apart. The order of
    // the calls is the order Decide sees, which matters when two stations of one kind are on.
    OilStation& Add(const char* name, OilStation::SliderType kind, bool active = true) {
        GameObject& o = f.t.Make(name);
        OilFill& s = o.AddComponent<OilFill>();
        s.TYpe = kind;
        o.SetActive(active);
        stations.push_back(&s);
        return s;
    }
    // The false says that the level has not ended. Decide is called directly, so a test can change
    // a station and ask again without running a frame.
    Goal Decide(float gallons) const { return GoalGuide::Decide(f.gm(), false, gallons, stations); }
    LevelFixture f;
    // Plain pointers to components that belong to the fixture's objects, so they are good only
    // while f lives.
    std::vector<OilStation*> stations;
};

// The load picks the task and the active stations pick the target. With 300 gallons and the
// emptying point off, the task is still to empty, but there is nowhere to point.
TEST(GoalGuide, AMechanicLevelEmptiesTheTankFirstThenRepairs) {
    using K = OilStation::SliderType;
    CodeStations s;
    OilStation& empty = s.Add("Empty", K::oilempty);
    s.Add("Mechanic", K::Mechanics);
    struct Case {
        float gallons;
        bool emptyOn;
        Goal::Task task;
        const char* text;
        const char* station;
    };
    for (Case c : {Case{500, true, Goal::Task::Empty, "Empty the tank", "Empty"},
                   Case{0, true, Goal::Task::Repair, "Get the truck repaired", "Mechanic"},
                   Case{0, false, Goal::Task::Repair, "Get the truck repaired", "Mechanic"},
                   Case{300, false, Goal::Task::Empty, "Empty the tank", ""}}) {
        // Set for each row, so no row depends on the one before it.
        empty.gameObject().SetActive(c.emptyOn);
        Goal g = s.Decide(c.gallons);
        EXPECT_EQ(g.task, c.task) << c.gallons << " " << c.emptyOn;
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.station ? g.station->name : "", c.station);
    }
}

// The same empty tank as in the test above, where an active mechanic made the goal a repair. Here
// the mechanic is still off, so the goal must be the emptying point, or the player would be left
// with no way to open it.
TEST(GoalGuide, ATankThatLeakedDryStillGoesByTheEmptyingPointThatOpensTheMechanic) {
    using K = OilStation::SliderType;
    CodeStations s;
    OilStation& empty = s.Add("Empty", K::oilempty);
    OilStation& mechanic = s.Add("Mechanic", K::Mechanics, false); // opened by the emptying point
    Goal g = s.Decide(0);
    EXPECT_EQ(g.text, "Empty the tank");
    EXPECT_EQ(g.station, &empty.gameObject());
    // Does by hand what the emptying point does when it is done.
    empty.gameObject().SetActive(false);
    mechanic.gameObject().SetActive(true);
    EXPECT_EQ(s.Decide(0).text, "Get the truck repaired");
}

TEST(GoalGuide, StationsThatAppearLaterAndDeliveriesBeforeTheMechanic) {
    using K = OilStation::SliderType;
    CodeStations s;
    // Two deliveries are due, so they come before the mechanic even though he is on from the
    // start.
    s.f.gm().PointComp = 2;
    OilStation& pickup = s.Add("Pickup", K::oilPickup);
    OilStation& delivery = s.Add("Delivery", K::OilDelivery, false); // switched on by the pickup's end
    s.Add("Mechanic", K::Mechanics);
    s.Add("LaterPickup", K::oilPickup); // a second pickup: the first in scene order leads

    EXPECT_EQ(s.Decide(0).station, &pickup.gameObject());
    Goal waiting = s.Decide(1000);
    EXPECT_EQ(waiting.text, "Deliver the oil: 1 of 2 points") << "filled: never back to the pickup";
    EXPECT_EQ(waiting.station, nullptr) << "no delivery is on yet: no arrow";
    pickup.gameObject().SetActive(false);
    delivery.gameObject().SetActive(true);
    Goal g = s.Decide(1000);
    EXPECT_EQ(g.text, "Deliver the oil: 1 of 2 points");
    EXPECT_EQ(g.station, &delivery.gameObject());
    s.f.gm().DeliveryPoint = 2; // both served; with AllComplete false the mechanic ends the level
    delivery.gameObject().SetActive(false);
    // No emptying point exists here, so only the task is checked: oil left after the last delivery
    // has to go before the repair.
    EXPECT_EQ(s.Decide(400).task, Goal::Task::Empty);
    // The tank is empty and LaterPickup is still on, yet the goal is not another fill, because
    // both points are served.
    EXPECT_EQ(s.Decide(0).text, "Get the truck repaired");
    // The same stations and load that just gave a repair give no goal once the level has ended.
    EXPECT_EQ(GoalGuide::Decide(s.f.gm(), true, 0, s.stations).task, Goal::Task::None) << "the level ended";
}

TEST(GoalGuide, RadarBlipsTakeTheirKindsColourAndTheGoalsBlipIsTheBiggest) {
    ProjectLevel l(1);
    l.t.Seconds(0.2);
    Radar& radar = *l.Obj("Radar").GetComponent<Radar>();
    // Stops the test here if the count is wrong. The loop uses one index for the tracked objects,
    // the near blips and the border blips, which run in parallel.
    ASSERT_EQ(radar.trackedObjects.size(), 5u);
    float goalSize = 0, otherSize = 0;
    for (size_t i = 0; i < radar.trackedObjects.size(); ++i) {
        GameObject& station = *radar.trackedObjects[i];
        StationKind kind = *KindOfStation(station);
        // A station has one blip for when it is near and one for the radar's border, and both must
        // carry the colour of its kind.
        for (GameObject* blip : {radar.nearBlips()[i].get(), radar.borderObjects[i].get()}) {
            GameObject& sprite = *blip->transform().Find("radarSprite");
            EXPECT_EQ(sprite.GetComponent<MeshRenderer>()->color, KindColour(kind)) << station.name;
            float size = sprite.transform().localScale().x;
            if (station.name == "PickupStation")
                goalSize = size;
            else
                otherSize = std::max(otherSize, size);
        }
    }
    // Compared with the largest blip of the other stations, so the goal stands out from each of
    // them by more than 30 percent.
    EXPECT_GT(goalSize, otherSize * 1.3f) << "the pickup, the first goal, is marked";
    // Five kinds, five different colours.
    for (int a = 0; a < kStationKindCount; ++a)
        for (int b = a + 1; b < kStationKindCount; ++b)
            EXPECT_NE(KindColour(static_cast<StationKind>(a)), KindColour(static_cast<StationKind>(b)));
}

TEST(GoalGuide, TheLegendShowsTheKindsOnTheMapForAWhileAndAgainForANewKind) {
    LevelFixture f;
    f.LoadLevel(1, {.pointComp = 1, .startingcamera = true});
    // A HUD of the project's prefab needs the whole level; here the legend is built by hand.
    GameObject& holder = f.t.Make("Legend");
    GameObject& panel = f.t.Make("LegendPanel", &holder);
    RectTransform& panelRect = panel.AddComponent<RectTransform>();
    std::vector<Ref<RectTransform>> rows;
    // Rows are made in the order of the kinds, so a row's index is its kind: 0 is the pickup and 3
    // the mechanic.
    for (int i = 0; i < kStationKindCount; ++i) {
        GameObject& row = f.t.Make("Row" + std::to_string(i), &panel);
        RectTransform& r = row.AddComponent<RectTransform>();
        r.sizeDelta = {100, 28};
        f.t.Make("Dot", &row).AddComponent<Image>();
        f.t.Make("Name", &row).AddComponent<Text>();
        rows.emplace_back(&r);
    }
    GameObject& guideObject = f.t.Make("Guide");
    // Kept off while its components are added and wired, so that neither runs before the guide,
    // panel and rows are set.
    guideObject.SetActive(false);
    GoalGuide& guide = guideObject.AddComponent<GoalGuide>();
    StationLegend& legend = guideObject.AddComponent<StationLegend>();
    legend.guide = &guide;
    legend.panel = &panelRect;
    legend.rows = rows;
    legend.showSeconds = 2;
    GameObject& pickup = f.t.Make("Pickup");
    pickup.AddComponent<OilFill>().TYpe = OilStation::SliderType::oilPickup;
    GameObject& mechanic = f.t.Make("Mechanic");
    mechanic.AddComponent<OilFill>().TYpe = OilStation::SliderType::Mechanics;
    mechanic.SetActive(false);
    // Both components start now, with the pickup on the map and the mechanic still off.
    guideObject.SetActive(true);
    f.t.Frames(1);

    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(rows[0]->gameObject().activeSelf());
    EXPECT_FALSE(rows[3]->gameObject().activeSelf()) << "no mechanic on the map yet";
    EXPECT_EQ(rows[0]->gameObject().GetComponentInChildren<Text>()->text(), "pickup");
    // One visible row: its width of 100 with padding on either side.
    EXPECT_EQ(panelRect.sizeDelta.x, 100 + 2 * legend.padding);
    // Just past the 2 seconds set above.
    f.t.Seconds(2.1);
    EXPECT_FALSE(panel.activeSelf()) << "gone after its time";

    mechanic.SetActive(true); // appears after another station is done
    f.t.Frames(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(rows[3]->gameObject().activeSelf());
    // The mechanic's row has index 3 but takes the second place, as hidden rows leave no gap.
    EXPECT_EQ(rows[3]->anchoredPosition.x, legend.padding + 100) << "packed after the pickup";
    f.t.Seconds(2.1);
    EXPECT_FALSE(panel.activeSelf());
    // The mechanic leaves and returns while the panel is hidden; a legend that only compared this
    // frame's kinds with the last frame's would open again.
    mechanic.SetActive(false);
    f.t.Frames(1);
    mechanic.SetActive(true);
    f.t.Frames(1);
    EXPECT_FALSE(panel.activeSelf()) << "only the first time a kind appears";
}

} // namespace
} // namespace tk
