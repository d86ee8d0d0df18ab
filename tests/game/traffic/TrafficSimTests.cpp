// Cars on the road graph without objects: who goes first at a crossing, case by case; four cars at once
// at a crossing of equals; bends and turns driven no faster than they allow; the car in front followed
// at a gap; walkers and the truck stopped for; a car that stands behind the truck turns round; a
// knocked car finds its lane again; and on the town's roads, thirty cars for five minutes that never
// overlap, never stand for good and move the same way from the same seed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/traffic/TrafficSim.h"
#include "platform/roads/RoadGraphFile.h"
#include "support/RunGame.h"
#include "support/TrafficRoads.h"

namespace tk {
namespace {

using test::Arm;
using test::Crossing;

// Fifty steps make a second, so a loop bound such as 40 * 50 stands for 40 s.
constexpr float kStep = 0.02f;
constexpr float kCarLength = 4.2f, kCarWidth = 1.8f;

// The arc length of a car on `lane` whose front is `toLine` short of the lane's end.
float ShortOfLine(const RoadGraph& g, int lane, float toLine) {
    // A car's arc length is measured at its middle, so half its length comes off as well: with
    // `toLine` 25 the middle is 27.1 before the lane's end.
    return g.lanes[static_cast<size_t>(lane)].length() - toLine - kCarLength / 2;
}

// True as soon as the car has left its lane for the turn, not only when it is across the crossing.
bool Through(const SimCar& c, int inLane) {
    return c.mode != SimCar::Mode::Lane || c.lane != inLane;
}

// The arm a car arrives by and the arm it leaves by; In and Out of the Crossing turn them into
// lanes.
struct Way {
    Arm from, to;
};

struct RightOfWayCase {
    const char* name;
    RightOfWay rule;
    unsigned yields; ///< a bit per Arm that gives way
    Way a, b;
    char first; ///< 'a', 'b', or '=' when neither waits for the other
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case's name instead of its raw bytes.
void PrintTo(const RightOfWayCase& c, std::ostream* os) {
    *os << c.name;
}

class RightOfWayAt : public testing::TestWithParam<RightOfWayCase> {};

// Both cars start equally far from their lines with the same size and the same pace, so the rule
// of the crossing alone decides who goes first. The test notes when each leaves its lane and how
// slow it became before that, then compares both with the expected order.
TEST_P(RightOfWayAt, ACrossingLetsTheRightCarGoFirst) {
    const RightOfWayCase& c = GetParam();
    Crossing x(c.rule, c.yields);
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(7);
    int a = sim.AddCar(x.In(c.a.from), ShortOfLine(x.graph, x.In(c.a.from), 25), kCarLength, kCarWidth, 1,
                       random);
    int b = sim.AddCar(x.In(c.b.from), ShortOfLine(x.graph, x.In(c.b.from), 25), kCarLength, kCarWidth, 1,
                       random);
    sim.SetRoute(a, {x.Out(c.a.to)});
    sim.SetRoute(b, {x.Out(c.b.to)});
    // Negative means not through yet; the loop ends when both have a time or after 1500 steps,
    // which is 30 s.
    float at[2] = {-1, -1};
    float slowest[2] = {100, 100}; // the slowest each went once under way, before it went through
    for (int step = 0; step < 1500 && (at[0] < 0 || at[1] < 0); ++step) {
        sim.Step(kStep, {}, random);
        for (int k = 0; k < 2; ++k) {
            const SimCar& car = sim.cars()[static_cast<size_t>(k == 0 ? a : b)];
            int in = x.In(k == 0 ? c.a.from : c.b.from);
            // The time is noted before the speed is looked at, so the step on which a car goes
            // through no longer counts towards its slowest speed. The first 4 s are skipped, or
            // the speeds at the start could pass for waiting.
            if (at[k] < 0 && Through(car, in)) at[k] = static_cast<float>(step) * kStep;
            if (at[k] < 0 && step * kStep > 4) slowest[k] = std::min(slowest[k], car.speed);
        }
        ASSERT_FALSE(test::Overlap(sim.cars()[0], sim.cars()[1])) << "at " << step * kStep << " s";
    }
    // A car that never went through would still have -1 here, which would pass for the earlier
    // time in the comparison below.
    ASSERT_GE(at[0], 0) << "car a went through";
    ASSERT_GE(at[1], 0) << "car b went through";
    if (c.first == '=') {
        EXPECT_GT(slowest[0], 2.5f) << "a did not wait";
        EXPECT_GT(slowest[1], 2.5f) << "b did not wait";
    } else {
        // Order alone is not enough: the second must follow more than 1 s later and have dropped
        // below 2, while the first stayed above 2.5. That tells giving way from merely arriving a
        // little later.
        int first = c.first == 'a' ? 0 : 1;
        EXPECT_GT(at[1 - first], at[first] + 1.0f) << "a at " << at[0] << " s, b at " << at[1] << " s";
        EXPECT_LT(slowest[1 - first], 2.0f) << "the other gave way at its line";
        EXPECT_GT(slowest[first], 2.5f) << "the first did not wait";
    }
}

// One bit per arm, at the position of the Arm's value. This is the form that `yields` takes; 0
// means that no arm is marked as giving way.
constexpr unsigned kEastWest = 1u << static_cast<int>(Arm::East) | 1u << static_cast<int>(Arm::West);

// Several cases differ in one thing only. South to north against east to west goes to 'b' among
// equals, since b comes from a's right, but to 'a' once the east and west arms yield. When both
// cars come from yielding arms, the rule among equals applies again, and the left turn waits for
// the oncoming car. The names become parts of test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RightOfWayAt,
                         testing::Values(RightOfWayCase{"EqualsFromTheRightGoFirst",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::North},
                                                        {Arm::East, Arm::West},
                                                        'b'},
                                         RightOfWayCase{"EqualsFromTheLeftWait",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::North},
                                                        {Arm::West, Arm::East},
                                                        'a'},
                                         RightOfWayCase{"TurningLeftWaitsForOncoming",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::West},
                                                        {Arm::North, Arm::South},
                                                        'b'},
                                         RightOfWayCase{"TurningRightMergesBeforeTheLeft",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::East},
                                                        {Arm::West, Arm::East},
                                                        'a'},
                                         RightOfWayCase{"MainRoadBeforeASideRoadFromItsRight",
                                                        RightOfWay::Priority,
                                                        kEastWest,
                                                        {Arm::South, Arm::North},
                                                        {Arm::East, Arm::West},
                                                        'a'},
                                         RightOfWayCase{"SideRoadWaitsForTheMainRoadFromItsLeft",
                                                        RightOfWay::Priority,
                                                        kEastWest,
                                                        {Arm::West, Arm::East},
                                                        {Arm::North, Arm::South},
                                                        'b'},
                                         RightOfWayCase{"TwoSideRoadsTakeTheRightRule",
                                                        RightOfWay::Priority,
                                                        kEastWest,
                                                        {Arm::West, Arm::North},
                                                        {Arm::East, Arm::West},
                                                        'b'},
                                         RightOfWayCase{"WaysThatDoNotCrossBothGo",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::East},
                                                        {Arm::North, Arm::South},
                                                        '='},
                                         RightOfWayCase{"OncomingStraightOnBothGo",
                                                        RightOfWay::Right,
                                                        0,
                                                        {Arm::South, Arm::North},
                                                        {Arm::North, Arm::South},
                                                        '='}),
                         [](const auto& param) { return std::string(param.param.name); });

// Every car goes straight on and has another on its right, so the rule among equals alone would
// leave all four waiting. The test wants all of them through within 40 s without any two touching.
TEST(Traffic, FourCarsAtACrossingOfEqualsAllGetThrough) {
    Crossing x;
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(3);
    const Arm arms[4] = {Arm::South, Arm::East, Arm::North, Arm::West};
    for (Arm from : arms) {
        // Cars are added in the order of `arms`, which is why the loops below can pair car i with
        // arm i.
        int car =
            sim.AddCar(x.In(from), ShortOfLine(x.graph, x.In(from), 20), kCarLength, kCarWidth, 1, random);
        // Two places on is the opposite arm. This holds only while the values of Arm run in the
        // same order as `arms`.
        Arm to = arms[(static_cast<int>(from) + 2) % 4];
        sim.SetRoute(car, {x.Out(to)});
    }
    int through = 0;
    for (int step = 0; step < 40 * 50 && through < 4; ++step) {
        sim.Step(kStep, {}, random);
        // Counted afresh on each step, so the sum never counts a car twice.
        through = 0;
        for (size_t i = 0; i < 4; ++i)
            through += Through(sim.cars()[i], x.In(arms[i]));
        for (size_t i = 0; i < 4; ++i)
            for (size_t k = i + 1; k < 4; ++k)
                ASSERT_FALSE(test::Overlap(sim.cars()[i], sim.cars()[k])) << i << " and " << k;
    }
    EXPECT_EQ(through, 4) << "each waits for the one on its right: the one that waited longest goes";
}

// Records the top speed on the approach lane and the top speed within the first turn, then holds
// the first against the default limit and the second against the turn's own speed.
TEST(Traffic, TurnsAreDrivenNoFasterThanTheirCurveAllows) {
    Crossing x(RightOfWay::Right, 0, 200);
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(1);
    int car = sim.AddCar(x.In(Arm::South), 10, kCarLength, kCarWidth, 1, random);
    sim.SetRoute(car, {x.Out(Arm::West)});
    float cruise = 0, turning = 0;
    const Movement* turn = nullptr;
    for (int step = 0; step < 60 * 50; ++step) {
        sim.Step(kStep, {}, random);
        const SimCar& c = sim.cars()[0];
        if (c.mode == SimCar::Mode::Lane && c.lane == x.In(Arm::South)) cruise = std::max(cruise, c.speed);
        // The first movement driven is remembered by its address and later ones are ignored, so a
        // turn taken after the route has ended cannot raise `turning`.
        if (c.mode == SimCar::Mode::Turn && (!turn || turn == &sim.lanes().movement(c.move))) {
            turn = &sim.lanes().movement(c.move);
            turning = std::max(turning, c.speed);
        }
    }
    // Without this, a car that never reached its turn would lead to a null dereference below.
    ASSERT_NE(turn, nullptr);
    EXPECT_NEAR(cruise, TrafficLanes::kDefaultSpeed, 0.2f) << "at the lane's limit on the straight";
    EXPECT_LT(turn->speed, 6.0f) << "a left turn of radius about 9";
    EXPECT_LE(turning, turn->speed + 0.2f) << "slowed for the turn";
}

TEST(Traffic, FollowsTheCarInFrontAtAGapAndStopsBehindIt) {
    Crossing x(RightOfWay::Right, 0, 300);
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(1);
    int lane = x.In(Arm::South);
    // The car in front gets a pace of 0.5 and the one behind 1, so the second has to catch up.
    // Their middles start 40 apart, which leaves 35.8 between the bumpers.
    int slow = sim.AddCar(lane, 60, kCarLength, kCarWidth, 0.5f, random);
    int fast = sim.AddCar(lane, 20, kCarLength, kCarWidth, 1, random);
    float closest = 1000;
    for (int step = 0; step < 25 * 50; ++step) {
        sim.Step(kStep, {}, random);
        const SimCar& a = sim.cars()[static_cast<size_t>(slow)];
        const SimCar& b = sim.cars()[static_cast<size_t>(fast)];
        // Arc lengths compare only on the same lane. Both cars are equally long, so taking one
        // length off the distance of their middles gives the gap between them.
        if (a.lane == lane && b.lane == lane) closest = std::min(closest, a.s - b.s - kCarLength);
    }
    const SimCar& a = sim.cars()[static_cast<size_t>(slow)];
    const SimCar& b = sim.cars()[static_cast<size_t>(fast)];
    EXPECT_NEAR(b.speed, a.speed, 0.3f) << "behind it at its speed";
    // The smallest gap of the whole run is measured against the final speed of the car in front;
    // the factor 0.7 allows the follower to come somewhat closer than the full time gap while it
    // closes in.
    EXPECT_GT(closest, TrafficSim::kStandingGap + a.speed * TrafficSim::kTimeGap * 0.7f);
}

// Runs the same road twice, with a walker and with the truck as the obstacle. The car must stop
// short of it but close to it, and drive on once the obstacles are gone.
TEST(Traffic, StopsForAWalkerOnTheRoadAndForTheTruckAndGoesOnWhenTheyAreGone) {
    for (bool truck : {false, true}) {
        Crossing x(RightOfWay::Right, 0, 300);
        TrafficSim sim;
        sim.Build(x.graph);
        Random random(1);
        int lane = x.In(Arm::South);
        sim.AddCar(lane, 20, kCarLength, kCarWidth, 1, random);
        // In the lane 60 ahead: a walker crossing slowly, or the truck standing across it.
        TrafficObstacles obstacles;
        // The car starts at 20, so arc length 80 is 60 ahead of its middle.
        PlanePoint at = x.graph.lanes[static_cast<size_t>(lane)].PointAt(80);
        if (truck)
            TrafficSim::Discs(at, {1, 0}, 7, 2.5f, obstacles.truck);
        else
            obstacles.walkers.push_back({at, {0.05f, 0}, 0.3f});
        // Until it has stood a second (before it would think of turning round).
        for (int step = 0; step < 15 * 50 && sim.cars()[0].standing < 1; ++step)
            sim.Step(kStep, obstacles, random);
        const SimCar& c = sim.cars()[0];
        EXPECT_EQ(c.speed, 0) << (truck ? "truck" : "walker");
        EXPECT_EQ(c.lane, lane);
        float front = c.s + kCarLength / 2;
        // The near edge of the obstacle. The truck stands across the lane, so half its width of
        // 2.5 counts: 80 - 1.25 = 78.75. For the walker it is the radius: 80 - 0.3 = 79.7.
        float reach = truck ? 80 - 1.25f : 80 - 0.3f;
        EXPECT_GT(reach - front, 1.0f) << "stopped short of it";
        EXPECT_LT(reach - front, TrafficSim::kStandingGap + (truck ? 4 : 1)) << "close behind it";
        // Empty obstacles are passed from here on, which takes the walker or the truck off the
        // road.
        for (int step = 0; step < 10 * 50; ++step)
            sim.Step(kStep, {}, random);
        EXPECT_GT(sim.cars()[0].speed, 5) << "gone on";
    }
}

// Here the truck stands along the lane, 40 ahead of the car's middle, and never leaves. The car
// has to wait about as long as kTurnFromTruckAfter and then take the lane back.
TEST(Traffic, ACarThatStandsBehindTheTruckTurnsRound) {
    Crossing x(RightOfWay::Right, 0, 300);
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(1);
    int lane = x.In(Arm::South);
    sim.AddCar(lane, 100, kCarLength, kCarWidth, 1, random);
    TrafficObstacles obstacles;
    TrafficSim::Discs(x.graph.lanes[static_cast<size_t>(lane)].PointAt(140), {0, 1}, 7, 2.5f,
                      obstacles.truck);
    float stood = 0;
    for (int step = 0; step < 15 * 50; ++step) {
        sim.Step(kStep, obstacles, random);
        const SimCar& c = sim.cars()[0];
        // Only full standstill on the first lane adds up, so braking and the turn itself are not
        // part of the waiting time checked below.
        if (c.lane == lane && c.speed == 0) stood += kStep;
    }
    const SimCar& c = sim.cars()[0];
    // The lane that leaves by the arm the car came from, which shows that it turned round and did
    // not pass the truck.
    EXPECT_EQ(c.lane, x.Out(Arm::South)) << "on the lane back";
    EXPECT_GT(c.speed, 5);
    EXPECT_NEAR(stood, TrafficSim::kTurnFromTruckAfter, 1.0f);
}

// Follows a car through a knock in the order the calls need: Knock, then a pose from outside, then
// Rejoin. Between the first and the last, a step must leave the car where it was put.
TEST(Traffic, AKnockedCarFindsItsLaneAgain) {
    Crossing x(RightOfWay::Right, 0, 300);
    TrafficSim sim;
    sim.Build(x.graph);
    Random random(1);
    int lane = x.In(Arm::South);
    sim.AddCar(lane, 100, kCarLength, kCarWidth, 1, random);
    sim.Knock(0);
    // Pushed onto the pavement, turned half away from its way.
    sim.SetKnockedPose(0, {7, -150}, {0.7f, 0.7f});
    sim.Step(kStep, {}, random);
    // Compared exactly, since even a small move would mean that the simulation still drives the
    // knocked car.
    EXPECT_EQ(sim.cars()[0].position.x, 7) << "left where its body is";
    sim.Rejoin(0, random);
    for (int step = 0; step < 10 * 50; ++step)
        sim.Step(kStep, {}, random);
    const SimCar& c = sim.cars()[0];
    EXPECT_EQ(c.mode, SimCar::Mode::Lane);
    EXPECT_EQ(c.lane, lane);
    // The lane runs at x = 3, so the car has come back the 4 units it was pushed aside, and to
    // within a hundredth.
    EXPECT_NEAR(c.position.x, 3, 0.01f);
    EXPECT_GT(c.speed, 5);
}

RoadGraph GraphOf(const std::string& roads) {
    RoadGraph g;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. After a
    // failed load the graph is still returned, with the failure already reported.
    EXPECT_TRUE(LoadRoadGraph(test::SourcePath("scenes/prefabs/" + roads), g, error)) << error;
    return g;
}

RoadGraph TownGraph() {
    return GraphOf("town.roads.json");
}

// `count` cars on the roads of `g` for `seconds`: the cars at the end; fails on any overlap.
std::vector<SimCar> Drive(const RoadGraph& g, uint64_t seed, float seconds, float& longestStand,
                          int count = 30) {
    // The simulation and the random numbers are made anew on each call, so the result depends on
    // the arguments alone. TheSameSeedMovesTheCarsTheSameWay builds on that.
    TrafficSim sim;
    sim.Build(g);
    Random random(seed);
    const std::vector<PlanePoint> sizes = {{4.2f, 1.8f}, {4.2f, 1.8f}, {5.2f, 2.0f}};
    // All cars must find a place: the callers choose `count` to load the roads, and `standing` has
    // one entry for each car.
    EXPECT_EQ(sim.Place(count, sizes, {0, -80}, 20, random), count);
    std::vector<float> standing(static_cast<size_t>(count), 0);
    longestStand = 0;
    for (int step = 0; step < static_cast<int>(seconds / kStep); ++step) {
        sim.Step(kStep, {}, random);
        const std::vector<SimCar>& cars = sim.cars();
        for (size_t i = 0; i < cars.size(); ++i) {
            // The clock of a car starts again at 0 once it moves at 0.1 or more. Two stops of 20 s
            // with a short move between them therefore count as 20, not 40.
            standing[i] = cars[i].speed < 0.1f ? standing[i] + kStep : 0;
            longestStand = std::max(longestStand, standing[i]);
            // Starting at i + 1 looks at each pair once; 30 cars make 435 pairs on every step.
            for (size_t k = i + 1; k < cars.size(); ++k)
                if (test::Overlap(cars[i], cars[k])) {
                    ADD_FAILURE() << "cars " << i << " and " << k << " overlap at " << step * kStep << " s";
                    // Stops at the first overlap, or the same pair would be reported again on each
                    // step it lasts. `longestStand` then covers only the time up to here.
                    return cars;
                }
        }
    }
    return sim.cars();
}

// Every map's roads (the town's, and each level's own), with twice the cars its level has: the
// junctions, roundabouts, joins and slip roads of all of them.
struct MapCase {
    // A file name within scenes/prefabs, which GraphOf puts in front.
    const char* roads;
    int cars;
};

class TrafficOn : public testing::TestWithParam<MapCase> {};

TEST_P(TrafficOn, TheCarsNeverOverlapNorStandForGood) {
    RoadGraph g = GraphOf(GetParam().roads);
    for (uint64_t seed : {11u, 12u}) {
        float longest = 0;
        // The returned cars are not needed: Drive itself reports overlaps, and `longest` brings
        // back the longest stand.
        Drive(g, seed, 300, longest, GetParam().cars);
        EXPECT_LT(longest, 60) << "seed " << seed << ": no car stands for good, none a minute";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TrafficOn,
    testing::Values(MapCase{"town.roads.json", 30}, MapCase{"map-level03.roads.json", 12},
                    MapCase{"map-level04.roads.json", 8}, MapCase{"map-level05.roads.json", 16},
                    MapCase{"map-level06.roads.json", 12}, MapCase{"map-level07.roads.json", 24},
                    MapCase{"map-level08.roads.json", 16}, MapCase{"map-level09.roads.json", 20},
                    MapCase{"map-level10.roads.json", 20}),
    [](const testing::TestParamInfo<MapCase>& param) {
        // Test names may not contain dots or hyphens, so "map-level03.roads.json" becomes
        // "maplevel03". Two files that differ only in hyphens or after the first dot would
        // collide.
        std::string name = param.param.roads;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

TEST(Traffic, TheSameSeedMovesTheCarsTheSameWay) {
    RoadGraph g = TownGraph();
    float longest = 0;
    // The first two runs share seed 5 and the third has 6. Each call resets `longest`, which is
    // not checked here.
    std::vector<SimCar> one = Drive(g, 5, 60, longest), two = Drive(g, 5, 60, longest),
                        other = Drive(g, 6, 60, longest);
    ASSERT_EQ(one.size(), two.size());
    bool differs = false;
    for (size_t i = 0; i < one.size(); ++i) {
        // Exact equality is meant: the same seed must give the same floats after 3000 steps, not
        // just similar ones.
        EXPECT_EQ(one[i].position, two[i].position) << i;
        EXPECT_EQ(one[i].lane, two[i].lane) << i;
        // One car that ends elsewhere is enough; without this check, a simulation that ignored its
        // seed would pass.
        differs = differs || !(one[i].position == other[i].position);
    }
    EXPECT_TRUE(differs) << "another seed places and drives them otherwise";
}

} // namespace
} // namespace tk
