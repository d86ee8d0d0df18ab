// The level's traffic component in a small world built in code: it makes its cars from its templates
// on the road graph, clear of the truck, from the run's seed; the truck running into a car is a hit
// (a knock the car's body takes, the trace's trafficHit, the score's coins, a sound and a pulse) only
// from the hit speed up and never while a station has the truck; a knocked car drives back onto a lane.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/progress/LevelScore.h"
#include "game/traffic/Traffic.h"
#include "game/traffic/TrafficCar.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/roads/RoadNetwork.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"
#include "support/TrafficRoads.h"

namespace tk {
namespace {

using test::Arm;
using test::Crossing;

constexpr Vector3 kAside{-60, 0, -40};

struct TrafficWorld {
    explicit TrafficWorld(uint64_t seed = 1, int cars = 1) : t(seed) {
        t.engine.service<RoadNetwork>().Use(roads.graph);
        truck = &t.Make("OilTruck");
        truck->tag = "OilTruck";
        truck->transform().SetPosition(kAside); // off the roads, out of the way
        truckBody = &truck->AddComponent<Rigidbody>();
        truckBody->mass = 9000;
        truck->AddComponent<BoxCollider>().size = {2.5f, 3, 7};
        GameObject& hud = t.Make("HUD");
        score = &hud.AddComponent<LevelScore>();
        score->par = 60;
        controls = &t.Make("CarController", &hud);
        GameObject& manager = t.Make("Traffic");
        manager.AddComponent<AudioSource>();
        GameObject& car = t.Make("Car", &manager);
        car.SetActive(false);
        auto& body = car.AddComponent<Rigidbody>();
        body.mass = 1300;
        body.SetEnabled(false);
        auto& box = car.AddComponent<BoxCollider>();
        box.size = {1.8f, 1.4f, 4.2f};
        box.SetEnabled(false);
        car.AddComponent<TrafficCar>();
        t.Make("Look", &car);
        traffic = &manager.AddComponent<Traffic>();
        traffic->cars = cars;
        traffic->templates = {&car};
        traffic->truck = truck;
        traffic->score = score;
        traffic->controls = controls;
        traffic->hitSound = *AudioClip::Find("impact_knock");
        t.Frames(1);
    }

    [[nodiscard]] const SimCar& car() const { return traffic->simCars()[0]; }
    [[nodiscard]] GameObject& carObject() const { return *traffic->carObjects()[0]; }

    /// Runs until the car has 50 units of its lane ahead, then puts the truck `ahead` units in front of
    /// it, facing it.
    void TruckFacingTheCar(float ahead) {
        for (int i = 0; i < 60 * 60; ++i) {
            const SimCar& c = car();
            const RoadLane& lane = roads.graph.lanes[static_cast<size_t>(c.lane)];
            if (c.mode == SimCar::Mode::Lane && lane.length() - c.s > 50 && c.speed > 3) break;
            t.Frames(1);
        }
        PlanePoint at = car().position + car().forward * ahead;
        truckBody->SetPosition({at.x, 0, at.y});
        float heading = std::atan2(-car().forward.x, -car().forward.y) * 57.2957795f;
        truckBody->SetRotation(Quaternion::Euler(0, heading, 0));
    }

    /// Runs until the car stands (at most 5 s).
    void UntilTheCarStands() {
        for (int i = 0; i < 5 * 60 && car().standing < 0.2f; ++i)
            t.Frames(1);
    }

    /// Drives the truck at `speed` along its heading for `seconds`.
    void Drive(float speed, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Vector3 f = truck->transform().forward();
            truckBody->SetVelocity({f.x * speed, 0, f.z * speed});
            t.Frames(1);
            Vector3 at = truck->transform().position(), car = carObject().transform().position();
            closest = std::min(closest, std::hypot(at.x - car.x, at.z - car.z));
        }
    }

    Crossing roads{RightOfWay::Right, 0, 120};
    test::TestEngine t;
    GameObject* truck = nullptr;
    Rigidbody* truckBody = nullptr;
    LevelScore* score = nullptr;
    GameObject* controls = nullptr;
    Traffic* traffic = nullptr;
    float closest = INFINITY; ///< the truck's and the car's centres while the truck drove
};

TEST(TrafficLevel, MakesItsCarsOnTheRoadsClearOfTheTruckFromTheSeed) {
    TrafficWorld a(7, 6), b(7, 6), c(8, 6);
    ASSERT_EQ(a.traffic->carObjects().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const GameObject& o = *a.traffic->carObjects()[i];
        EXPECT_EQ(o.name, "Car_" + std::to_string(i + 1));
        EXPECT_TRUE(o.activeInHierarchy());
        EXPECT_GE(Vector2::Distance(a.traffic->simCars()[i].position, {kAside.x, kAside.z}), 30)
            << "clear of the truck";
    }
    bool differs = false;
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a.traffic->simCars()[i].position, b.traffic->simCars()[i].position) << i;
        differs = differs || !(a.traffic->simCars()[i].position == c.traffic->simCars()[i].position);
    }
    EXPECT_TRUE(differs) << "another seed places them elsewhere";
    a.t.Seconds(5);
    EXPECT_GT(a.traffic->simCars()[0].speed, 1) << "and they drive";
    Vector3 drawn = a.traffic->carObjects()[0]->transform().position();
    EXPECT_NEAR(drawn.x, a.traffic->simCars()[0].position.x, 0.6f) << "the object goes where the car is";
}

struct HitCase {
    const char* name;
    float ahead;     ///< units from the car to the truck when the car sees it
    float speed;     ///< the truck's, into the standing car
    bool stationHas; ///< a station holds the truck (the driving controls hidden)
    bool hit;
};

class TrafficHit : public testing::TestWithParam<HitCase> {};

TEST_P(TrafficHit, OnlyAHardEnoughTouchOfThePlayersTruckIsAHit) {
    const HitCase& c = GetParam();
    TrafficWorld w;
    test::TraceCapture trace(w.t.engine);
    // The truck faces the car in its lane; the car stops for it.
    w.TruckFacingTheCar(c.ahead);
    w.UntilTheCarStands();
    ASSERT_EQ(w.car().speed, 0);
    if (c.stationHas) w.controls->SetActive(false);
    PlanePoint before = w.car().position;
    w.Drive(c.speed, 8 / c.speed); // through where the car stands
    std::vector<TraceEvent> hits = trace.OfKind("trafficHit");
    ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
    EXPECT_EQ(w.traffic->hits(), c.hit ? 1 : 0);
    EXPECT_EQ(w.score->penalty(), c.hit ? w.traffic->coinsPerHit : 0);
    EXPECT_EQ(trace.OfKind("haptic").size(), c.hit ? 1u : 0u);
    EXPECT_EQ(trace.OfKind("sound").size(), c.hit ? 1u : 0u);
    if (c.hit) {
        EXPECT_EQ(std::get<std::string>(hits[0].fields[0].second), "Car_1");
        EXPECT_GE(std::get<double>(hits[0].fields[1].second), w.traffic->hitSpeed);
    }
    if (c.speed > 3) {
        EXPECT_GT(Vector2::Distance(w.car().position, before), 0.3f) << "the truck met the car and shoved it";
    } else {
        EXPECT_LT(w.closest, 3.5f + 2.1f + 0.2f) << "nose to nose: it touched the car";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrafficHit,
                         testing::Values(HitCase{"AtSpeed", 30, 8, false, true},
                                         HitCase{"ANudge", 9, 1.2f, false, false},
                                         HitCase{"WhileAStationHasTheTruck", 30, 8, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TrafficLevel, AKnockedCarDrivesBackOntoALane) {
    TrafficWorld w;
    w.TruckFacingTheCar(30);
    w.UntilTheCarStands();
    w.Drive(8, 3);
    ASSERT_EQ(w.traffic->hits(), 1);
    // The truck backs off and waits; the car rests, then finds its way back.
    w.truckBody->SetPosition(kAside);
    w.t.Seconds(12);
    const SimCar& c = w.car();
    EXPECT_EQ(c.mode, SimCar::Mode::Lane);
    float off = 0;
    (void)w.roads.graph.lanes[static_cast<size_t>(c.lane)].Project(c.position, off);
    EXPECT_LT(off, 0.05f) << "on its lane's line";
    EXPECT_GT(c.speed, 1);
}

} // namespace
} // namespace tk
