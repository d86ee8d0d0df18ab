// What each of the ten levels promises, checked on its scene as loaded: its stations and their kinds,
// the order in which they open (each station's job done opens the next through its AfterComplete), the
// goal, the clock, the leaks, the people on its streets and its guidance zones. One drive-through pad
// is played to show that the second station variant fills a truck standing on it and opens what follows.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hud/UIController.h"
#include "game/level/Clock.h"
#include "game/level/GameManager.h"
#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "game/pedestrians/Death.h"
#include "game/stations/OilFill.h"
#include "game/stations/oilfill1.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/ProjectScenes.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;
using Kind = OilStation::SliderType;

// One expected row for a station, compared with the loaded scene. The name doubles as the lookup
// key for the scene object and as the key in the sets of open and finished stations, so it must
// match the object's name exactly, and so must the names in the opens list.
struct Station {
    const char* name;
    Kind kind;
    bool driveThrough;
    std::vector<std::string> opens; ///< what its job done opens
    const char* leak = "";          ///< "tank" (leakage_work), "slow" (Mech_work) or ""
};

// One row of the table drives one run of the scene test. The order of the stations matters,
// because the test finishes them from first to last and expects each to be open by its turn.
struct Level {
    // Build index of the scene to load; it also gives the test case its name.
    int index;
    int deliveries;   ///< PointComp
    bool byDelivery;  ///< AllComplete: the last delivery completes the level; else the repair does
    int clockMinutes; ///< -1: no clock
    std::vector<Station> stations; ///< in the order they are played
    // Exact number of objects tagged "Enemy".
    int enemies;
    // Whether at least one Death component has levelFailIfKilled set; how many there are is not
    // compared.
    bool markedWalker;
    // Number of objects with a trigger script of either variant whose PointText has a size above
    // 1.
    int guidanceZones;
};

constexpr Kind P = Kind::oilPickup, D = Kind::OilDelivery, E = Kind::oilempty, M = Kind::Mechanics;

// The table is a static local, built on the first call and shared by reference afterwards, so it
// is ready whenever the instantiation below or the summary test asks for it.
const std::vector<Level>& Levels() {
    static const std::vector<Level> levels = {
        {1,
         1,
         true,
         4,
         {{"PickupStation",
           P,
           false,
           {"DeliveryStation", "EmptyStation", "MechanicStation", "DriveThroughStation"}},
          {"DeliveryStation", D, false, {}},
          {"DriveThroughStation", P, true, {}},
          {"EmptyStation", E, false, {}},
          {"MechanicStation", M, false, {}}},
         2,
         true,
         2},
        {2,
         2,
         true,
         4,
         {{"PickupStation", P, false, {"DeliveryStationSouth", "DeliveryStationEast", "MechanicStation"}},
          {"DeliveryStationSouth", D, false, {}},
          {"DeliveryStationEast", D, false, {}},
          {"MechanicStation", M, false, {}}},
         2,
         true,
         0},
        {3,
         2,
         true,
         -1,
         {{"PickupStation", P, false, {"DeliveryStationDocks"}},
          {"DeliveryStationDocks", D, false, {"DeliveryStationTown"}, "tank"},
          {"DeliveryStationTown", D, false, {}}},
         0,
         false,
         1},
        {4,
         3,
         true,
         -1,
         {{"PickupStation", P, false, {"DeliveryStationEast"}},
          {"DeliveryStationEast", D, false, {"DeliveryStationNorth"}},
          {"DeliveryStationNorth", D, false, {"DeliveryStationMarket"}},
          {"DeliveryStationMarket", D, false, {}}},
         2,
         true,
         1},
        {5,
         3,
         true,
         6,
         {{"PickupStation", P, false, {"DeliveryStationNorth"}},
          {"DeliveryStationNorth", D, false, {"DeliveryStationEast"}},
          {"DeliveryStationEast", D, false, {"DeliveryStationWest"}},
          {"DeliveryStationWest", D, false, {}}},
         1,
         true,
         0},
        {6,
         2,
         true,
         5,
         {{"DriveThroughStation", P, true, {"DeliveryStationField"}},
          {"DeliveryStationField", D, false, {"DeliveryStationWest"}},
          {"DeliveryStationWest", D, false, {}}},
         2,
         true,
         1},
        {7,
         1,
         false,
         -1,
         {{"PickupStation", P, false, {"DeliveryStation"}},
          {"DeliveryStation", D, false, {"EmptyStation"}},
          {"EmptyStation", E, false, {"MechanicStation"}, "slow"},
          {"MechanicStation", M, false, {}}},
         0,
         false,
         1},
        {8,
         2,
         false,
         7,
         {{"PickupStation", P, false, {"DeliveryStationWorks"}},
          {"DeliveryStationWorks", D, false, {"DeliveryStationQuay"}, "tank"},
          {"DeliveryStationQuay", D, false, {"EmptyStation"}},
          {"EmptyStation", E, false, {"MechanicStation"}},
          {"MechanicStation", M, false, {}}},
         1,
         true,
         0},
        {9,
         3,
         true,
         7,
         {{"DriveThroughStation", P, true, {"DeliveryStationField"}},
          {"DeliveryStationField", D, false, {"DeliveryStationWest"}},
          {"DeliveryStationWest", D, false, {"DeliveryStationTown"}, "tank"},
          {"DeliveryStationTown", D, false, {}}},
         2,
         true,
         0},
        {10,
         3,
         false,
         7,
         {{"PickupStation", P, false, {"DeliveryStationNorth"}},
          {"DeliveryStationNorth", D, false, {"DeliveryStationEast"}},
          {"DeliveryStationEast", D, false, {"DeliveryStationSouth"}, "tank"},
          {"DeliveryStationSouth", D, false, {"EmptyStation"}},
          {"EmptyStation", E, false, {"MechanicStation"}},
          {"MechanicStation", M, false, {}}},
         2,
         true,
         0},
    };
    return levels;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Level. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const Level& level, std::ostream* os) {
    *os << "level " << level.index;
}

/// The station component of either variant on an object, or nullptr.
OilStation* StationOn(GameObject* o) {
    // A missing object gives nullptr like an object without a station, so a caller can pass a
    // lookup result straight in and test once.
    if (!o) return nullptr;
    if (auto s = o->GetComponent<OilFill>()) return s.get();
    if (auto s = o->GetComponent<oilfill1>()) return s.get();
    return nullptr;
}

// GoogleTest builds a new fixture for each level, so the stations switched off while checking one
// level cannot affect the next.
class LevelPromises : public testing::TestWithParam<Level> {
protected:
    void SetUp() override {
        problems = LoadProjectScene(t.engine, GetParam().index).size();
        t.Frames(2);
    }
    GameObject* Named(const std::string& name) { return FindNamed(t.engine, name); }

    TestEngine t;
    // How many problems the loader returned. SetUp just stores the count, and the test body
    // asserts that it is zero before it looks at the scene.
    size_t problems = 0;
};

TEST_P(LevelPromises, ItsStationsOpenInTheirOrderAndItsGoalClockLeaksPeopleAndGuidanceAreThere) {
    const Level& level = GetParam();
    ASSERT_EQ(problems, 0u);
    // The streamed message is evaluated when the expectation fails, that is when the log holds an
    // entry, so front() is not called on an empty list.
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error).front();
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 0) << t.log.Of(LogLevel::Warning).front();
    EXPECT_EQ(t.engine.scenes().activeBuildIndex(), level.index);

    auto managers = t.engine.FindObjectsOfType<GameManager>();
    // Must be an ASSERT: the following lines index managers[0].
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0]->PointComp, level.deliveries);
    EXPECT_EQ(managers[0]->AllComplete, level.byDelivery);
    EXPECT_EQ(managers[0]->UI->DeliveryText->text(), "0/" + std::to_string(level.deliveries));

    int deliveries = 0;
    for (const Station& s : level.stations) {
        OilStation* station = StationOn(Named(s.name));
        ASSERT_NE(station, nullptr) << s.name;
        EXPECT_EQ(station->TYpe, s.kind) << s.name;
        // Both variants share the OilStation base, so the cast tells which one stands in the
        // scene.
        EXPECT_EQ(dynamic_cast<oilfill1*>(station) != nullptr, s.driveThrough) << s.name;
        // Wrapping the label in std::string compares its characters; comparing the bare pointers
        // with == would not.
        EXPECT_EQ(station->leakage_work, std::string(s.leak) == "tank") << s.name;
        EXPECT_EQ(station->Mech_work, std::string(s.leak) == "slow") << s.name;
        // Adds 1 for a delivery row and 0 otherwise. Level 8 has two such rows, Works and Quay,
        // which must equal its goal of 2.
        deliveries += s.kind == D;
    }
    EXPECT_EQ(deliveries, level.deliveries) << "every delivery point counts towards the goal";

    auto clocks = t.engine.FindObjectsOfType<Clock>();
    if (level.clockMinutes < 0) {
        EXPECT_TRUE(clocks.empty());
    } else {
        ASSERT_EQ(clocks.size(), 1u);
        EXPECT_EQ(clocks[0]->Minutes, static_cast<float>(level.clockMinutes));
    }

    int enemies = 0;
    bool marked = false;
    for (const auto& o : t.engine.objects()) {
        enemies += o->tag == "Enemy";
        if (auto d = o->GetComponent<Death>()) marked |= d->levelFailIfKilled;
    }
    EXPECT_EQ(enemies, level.enemies);
    EXPECT_EQ(marked, level.markedWalker);

    int zones = 0;
    // An object counts once at most: the older script is looked at when the newer one is absent or
    // its PointText is too short. The else belongs to the inner if, as the loop has no braces.
    for (const auto& o : t.engine.objects())
        if (auto z = o->GetComponent<TriggerActionScript>(); z && z->PointText.size() > 1)
            ++zones;
        else if (auto old = o->GetComponent<TriggerActionScript_Old>(); old && old->PointText.size() > 1)
            ++zones;
    EXPECT_EQ(zones, level.guidanceZones);

    // The order: only pickups are open at the start; each station, switching itself off when its job
    // is done, opens exactly the stations that follow it.
    std::set<std::string> opened;
    // Collects the names that some station opens; those left out must be open from the start. In
    // level 3 Docks and Town are collected, which leaves PickupStation.
    for (const Station& s : level.stations)
        opened.insert(s.opens.begin(), s.opens.end());
    std::set<std::string> open;
    for (const Station& s : level.stations)
        if (!opened.contains(s.name)) open.insert(s.name);
    // The lookup can be dereferenced here because the loop over the rows above has already
    // asserted that each one has a station.
    for (const std::string& name : open)
        EXPECT_EQ(StationOn(Named(name))->TYpe, P) << name << ": only a pickup is open at the start";

    std::set<std::string> done;
    // Finishes the stations in table order, comparing the active state of the whole level before
    // each one. Names stay in open after their turn, so done has to be subtracted. In level 3,
    // before Docks is finished, open holds the pickup and Docks, done holds the pickup, and so
    // Docks alone must be active.
    for (const Station& s : level.stations) {
        for (const Station& other : level.stations)
            EXPECT_EQ(Named(other.name)->activeSelf(),
                      open.contains(other.name) && !done.contains(other.name))
                << "before " << s.name << " is done: " << other.name;
        if (s.kind == M) {
            // A mechanic opens with a loaded truck (a hazard), or after the emptying point.
            bool afterEmptying = false;
            for (const Station& e : level.stations)
                afterEmptying |= e.kind == E && done.contains(e.name);
            bool afterPickup = false;
            for (const Station& p : level.stations)
                afterPickup |= p.kind == P && done.contains(p.name);
            // Level 7 passes through its finished EmptyStation. Level 2 has no emptying point and
            // passes because its pickup is done and a delivery completes it.
            EXPECT_TRUE(afterEmptying || (afterPickup && level.byDelivery)) << s.name;
        }
        // Applies to levels completed by the repair (7, 8 and 10). Level 1 also has an emptying
        // point, but it is optional there and opens together with the delivery.
        if (s.kind == E && !level.byDelivery) {
            for (const Station& d : level.stations) {
                if (d.kind == D) {
                    EXPECT_TRUE(done.contains(d.name)) << "the tank empties only after " << d.name;
                }
            }
        }
        // The station switches itself off when its job is done.
        Named(s.name)->SetActive(false);
        // No frame runs between switching a station off and the next comparison, so its followers
        // must be active as soon as SetActive returns.
        done.insert(s.name);
        open.insert(s.opens.begin(), s.opens.end());
    }
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error).front();
}

INSTANTIATE_TEST_SUITE_P(Ten, LevelPromises, testing::ValuesIn(Levels()),
                         [](const testing::TestParamInfo<Level>& p) {
                             // Uses the level's index instead of the parameter's zero-based
                             // position, so the first case is called Level1.
                             return "Level" + std::to_string(p.param.index);
                         });

// Reads the table alone and loads no scene; the parameterised test is what ties the table to the
// scenes.
TEST(LevelPromises, AcrossTheTenLevelsEveryStationKindLeaksClocksAndPeopleAppear) {
    std::set<Kind> kinds;
    int driveThrough = 0, leaks = 0, clocks = 0, withPeople = 0, withEnemies = 0;
    for (const Level& level : Levels()) {
        // Flags per level, so that a level with several matching stations is counted once.
        bool dt = false, leak = false;
        for (const Station& s : level.stations) {
            kinds.insert(s.kind);
            dt |= s.driveThrough;
            // True when the label's first character is not the terminator, that is for "tank" and
            // "slow".
            leak |= *s.leak != 0;
        }
        // Level 1 is left out because its drive-through comes on top of a normal pickup. Levels 6
        // and 9 remain, which just meets the minimum of 2.
        driveThrough += dt && level.index > 1;
        leaks += leak;
        clocks += level.clockMinutes >= 0;
        withPeople += level.markedWalker;
        withEnemies += level.enemies > 0;
    }
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_GE(driveThrough, 2) << "a drive-through pickup that is the level's own pickup";
    EXPECT_GE(leaks, 2);
    EXPECT_GE(clocks, 3);
    EXPECT_GE(withPeople, 3);
    EXPECT_GE(withEnemies, 3);
}

TEST(LevelPromises, TheNightLevelKeepsItsOwnDarkLight) {
    TestEngine t;
    ASSERT_EQ(LoadProjectScene(t.engine, 4).size(), 0u);
    // The light is checked after two frames, so a change made to it as the level starts would be
    // seen.
    t.Frames(2);
    Light* light = FindNamed(t.engine, "Directional Light")->GetComponent<Light>().get();
    EXPECT_EQ(light->shadows, LightShadows::None) << "no stored graphics setting turns its shadows on";
    EXPECT_LT(light->intensity, 0.5f);
}

TEST(LevelPromises, TheDriveThroughPadFillsATruckStandingOnItAndOpensTheNextStationWhenItLeaves) {
    TestEngine t;
    ASSERT_EQ(LoadProjectScene(t.engine, 6).size(), 0u);
    t.Frames(2);
    GameObject* pad = FindNamed(t.engine, "DriveThroughStation");
    GameObject* next = FindNamed(t.engine, "DeliveryStationField");
    GameObject* truck = FindNamed(t.engine, "OilTruck");
    ASSERT_TRUE(pad && next && truck);
    UIController* hud = t.engine.FindObjectsOfType<UIController>().front();
    // Without this the last check, that the next station is active, would prove nothing.
    ASSERT_FALSE(next->activeSelf());
    t.Seconds(2); // game time runs once the tutorial, open after 1.5 s, is closed
    // Has to follow the two seconds above: the tutorial opens at 1.5 s, and closing it sooner
    // would leave game time stopped later on.
    hud->CloseTutorial();

    Vector3 at = pad->transform().position();
    Rigidbody& body = *truck->GetComponent<Rigidbody>();
    // Moves the truck across the ground onto the pad and keeps its own height, so it is neither
    // dropped nor sunk into the road.
    body.SetPosition({at.x, body.position().y, at.z});
    t.Seconds(1);
    // A kinematic body ignores forces, so the truck cannot roll off the pad during filling.
    EXPECT_TRUE(truck->GetComponent<Rigidbody>()->isKinematic) << "held while it fills";
    EXPECT_GT(hud->OilPickup->fillAmount(), 0.05f);
    // Eleven seconds on the pad in total, by which time the gauge must be full and the truck
    // released.
    t.Seconds(10);
    EXPECT_FLOAT_EQ(hud->OilPickup->fillAmount(), 1.0f);
    EXPECT_FALSE(truck->GetComponent<Rigidbody>()->isKinematic) << "a full tank lets the truck go";
    EXPECT_TRUE(FindNamed(t.engine, "CarController")->activeSelf()) << "and gives the driving controls back";

    // Thirty units along z takes the truck off the pad. The station closes on leaving, not on
    // being full, so this step is what opens the next one.
    body.SetPosition({at.x, body.position().y, at.z + 30});
    // Longer than the 2.5 s delay before the pad closes.
    t.Seconds(3);
    EXPECT_FALSE(pad->activeSelf()) << "the pad closes 2.5 s after the full truck leaves it";
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error).front();
}

} // namespace
} // namespace tk
