// What the garage sold, fitted to the truck when a level loads: each engine step raises the top speed
// of a full-throttle run on a straight road, each brake step stops it sooner, the tank steps cut the
// leak of every leaking level (a sealed tank halves it, the last step stops it), and the truck wears
// the paint bought.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/garage/PaintedPart.h"
#include "game/garage/Paints.h"
#include "game/garage/TruckUpgrades.h"
#include "game/garage/Upgrades.h"
#include "game/hud/UIController.h"
#include "game/menu/StoredKeys.h"
#include "game/stations/OilStation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "support/PhysicsFixture.h"
#include "support/ProjectScenes.h"

namespace tk {
namespace {

using test::PhysicsTest;

// The player's rig on open flat ground, as the level builds it, with the garage's steps stored first:
// the truck and its trailer hitched 3 units behind the truck's centre, heading north.
struct FittedRig {
    FittedRig(PhysicsTest& t, const char* key, int step) : truck(t.Object("Truck", {0, 1, 0})) {
        t.engine.store().setInt(key, step);
        t.Body(truck, false, 10);
        t.Box(truck, {2.5f, 3, 7});
        vehicle = &truck.AddComponent<VehiclePhysics>();
        GameObject& trailer = t.Object("Trailer", {0, 1, -7.5f});
        trailer.tag = "Trailer";
        t.Body(trailer, false, 8);
        t.Box(trailer, {2.5f, 3, 9});
        TrailerHitch& hitch = trailer.AddComponent<TrailerHitch>();
        hitch.truck = truck.GetComponent<Rigidbody>();
        hitch.truckAnchor = {0, 0, -3};
        hitch.anchor = {0, 0, 4.5f};
        hitch.axle = {0, 0, -3};
        truck.AddComponent<TruckUpgrades>(); // wakes at once: the level's load
    }
    GameObject& truck;
    VehiclePhysics* vehicle = nullptr;
};

TEST(TruckUpgrades, EachEngineStepRaisesTheTopSpeedOfAFullThrottleRun) {
    std::vector<float> fastest;
    for (int step = 0; step <= Upgrades::kSteps; ++step) {
        PhysicsTest t;
        FittedRig rig(t, StoredKeys::kUpgradeEngine, step);
        rig.vehicle->SetAccelerator(1);
        float top = 0;
        for (int i = 0; i < 2500; ++i) {
            t.Steps(1);
            top = std::max(top, rig.vehicle->forwardSpeed());
        }
        EXPECT_NEAR(rig.truck.transform().position().x, 0, 1e-3) << "a straight run";
        fastest.push_back(top);
    }
    EXPECT_NEAR(fastest[0], 25, 1) << "the stock truck";
    for (size_t i = 1; i < fastest.size(); ++i)
        EXPECT_GT(fastest[i], fastest[i - 1] + 1.5f) << "engine step " << i;
}

TEST(TruckUpgrades, EachBrakeStepStopsTheTruckSooner) {
    std::vector<float> distances;
    for (int step = 0; step <= Upgrades::kSteps; ++step) {
        PhysicsTest t;
        FittedRig rig(t, StoredKeys::kUpgradeBrakes, step);
        rig.vehicle->SetAccelerator(1);
        while (rig.vehicle->forwardSpeed() < 20)
            t.Steps(1);
        rig.vehicle->SetAccelerator(0);
        rig.vehicle->SetBrake(1);
        float from = rig.truck.transform().position().z;
        for (int i = 0; i < 1000 && rig.vehicle->forwardSpeed() > 0.3f; ++i)
            t.Steps(1);
        distances.push_back(rig.truck.transform().position().z - from);
    }
    for (size_t i = 1; i < distances.size(); ++i)
        EXPECT_LT(distances[i], distances[i - 1] - 1) << "brake step " << i;
}

/// The oil that the leaking station of project level `level` lets out of a full tank in 20 s of game
/// time, with tank step `tank`; -1 when the level has no leaking station.
float LeakOver20Seconds(int level, int tank) {
    test::TestEngine t(7);
    t.engine.store().setInt(StoredKeys::kUpgradeTank, tank);
    test::LoadProjectScene(t.engine, level);
    t.Frames(1);
    OilStation* leaking = nullptr;
    for (const auto& o : t.engine.objects())
        if (Ref<OilStation> s = o->GetComponent<OilStation>(); s && (s->leakage_work || s->Mech_work))
            leaking = s.get();
    if (!leaking) return -1;
    UIController& ui = *test::FindNamed(t.engine, "UIController")->GetComponent<UIController>();
    ui.OilPickup->SetFillAmount(1);
    leaking->gameObject().SetActive(true); // as the station before it opens it
    t.Seconds(2);
    ui.CloseTutorial();
    t.Seconds(20);
    return 1 - ui.OilPickup->fillAmount();
}

TEST(TruckUpgrades, ASealedTankHalvesTheLeakOfEachLeakingLevelAndTheLastStepStopsIt) {
    int leakingLevels = 0;
    for (int level = 1; level <= 10; ++level) {
        float stock = LeakOver20Seconds(level, 0);
        if (stock < 0) continue;
        ++leakingLevels;
        EXPECT_GT(stock, 0.04f) << "level " << level << " leaks";
        EXPECT_NEAR(LeakOver20Seconds(level, 1), stock / 2, 1e-4) << "level " << level;
        EXPECT_NEAR(LeakOver20Seconds(level, 2), stock / 4, 1e-4) << "level " << level;
        EXPECT_EQ(LeakOver20Seconds(level, 3), 0) << "level " << level;
    }
    EXPECT_GE(leakingLevels, 1);
}

TEST(TruckUpgrades, TheLevelsTruckIsFittedAndPaintedWhenItLoads) {
    test::TestEngine t;
    t.engine.store().setInt(StoredKeys::kUpgradeEngine, 2);
    t.engine.store().setInt(StoredKeys::kUpgradeBrakes, 1);
    t.engine.store().setInt(StoredKeys::kPaint, 3);
    test::LoadProjectScene(t.engine, 1);
    t.Frames(1);
    GameObject& truck = *test::FindNamed(t.engine, "OilTruck");
    VehiclePhysics& vehicle = *truck.GetComponent<VehiclePhysics>();
    VehiclePhysics stock;
    EXPECT_FLOAT_EQ(vehicle.topSpeed, stock.topSpeed + 2 * Upgrades::kTopSpeedPerEngineStep);
    EXPECT_FLOAT_EQ(vehicle.engineAcceleration, stock.engineAcceleration + 2 * Upgrades::kPullPerEngineStep);
    EXPECT_FLOAT_EQ(vehicle.brakeDeceleration, stock.brakeDeceleration + Upgrades::kBrakePerStep);
    const PaintScheme& sunset = Paints::Of(3);
    int painted = 0;
    for (const auto& o : t.engine.objects())
        if (Ref<PaintedPart> part = o->GetComponent<PaintedPart>()) {
            Color want = part->part == PaintedPart::Part::Cab    ? sunset.cab
                         : part->part == PaintedPart::Part::Tank ? sunset.tank
                                                                 : sunset.stripe;
            EXPECT_EQ(o->GetComponent<MeshRenderer>()->color, want) << o->name;
            ++painted;
        }
    EXPECT_EQ(painted, 2 + 4) << "the cab and its fairing, the tank with its ends and its stripe";
    EXPECT_TRUE(t.log.Contains("truck fitted: engine 2, brakes 1, tank 0, paint Sunset"));
}

} // namespace
} // namespace tk
