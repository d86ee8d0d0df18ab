// One physics step of a busy level: the truck driving (vehicle and hitched trailer) through a ring
// of 20 stations (static trigger volumes) among 200 bodies walking to random points in a walled
// yard. Each iteration is one frame of exactly one fixed step, with the FixedUpdates that feed it.

#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PlaneMath.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace tk {
namespace {

// The truck holds a right turn at its grip limit: at top speed a circle of about kRing units round
// (kRing, 0, 0). The stations sit on that circle, in a walled yard around it.
constexpr float kRing = 100;
constexpr float kYardX = kRing; // centre of the yard
constexpr float kYard = 150;    // its half size

Vector3 RandomPoint(Random& r) {
    return {r.Range(kYardX - kYard + 5, kYardX + kYard - 5), 0, r.Range(-kYard + 5, kYard - 5)};
}

// Walks its body toward a random point of the yard, picking another on arrival, as a pedestrian's
// agent would: it leans toward its walking velocity with a bounded push, so that the truck can
// shove it aside.
class Walker : public Component {
public:
    Rigidbody* body = nullptr;
    Vector3 target;
    void FixedUpdate() override {
        Vector3 to = target - transform().position();
        to.y = 0;
        if (to.magnitude() < 1) target = RandomPoint(random());
        Vector3 push = (to.normalized() * 2.5f - body->velocity()) * 4.0f;
        if (push.magnitude() > 6) push = push.normalized() * 6;
        body->AddForce(push, ForceMode::Acceleration);
    }
};

// Counts the truck's visits, to show that the stations see it.
class StationCounter : public Component {
public:
    static inline int entries = 0;
    void OnTriggerEnter(Collider& other) override { entries += other.gameObject().tag == "OilTruck"; }
};

// Drives round the ring of stations at full throttle, steering for the next station ahead, and backs
// off for two seconds whenever it has been stuck for one.
class Driver : public Component {
public:
    VehiclePhysics* vehicle = nullptr;
    int next = 1;
    float stuck = 0;
    float backing = 0;
    void FixedUpdate() override {
        float dt = time().deltaTime();
        Vector3 goal = Station(next);
        Vector3 to = goal - transform().position();
        to.y = 0;
        if (to.magnitude() < 15) next = (next + 1) % 20;
        float error = std::remainder(std::atan2(to.x, to.z) - plane::Yaw(transform().rotation()), 6.2831853f);
        vehicle->SetSteering(std::clamp(error * 2, -1.0f, 1.0f));
        stuck = std::fabs(vehicle->forwardSpeed()) < 1 ? stuck + dt : 0;
        if (stuck > 1) backing = 2;
        backing = std::max(0.0f, backing - dt);
        vehicle->SetAccelerator(backing > 0 ? 0.0f : 1.0f);
        vehicle->SetBrake(backing > 0 ? 1.0f : 0.0f);
    }
    static Vector3 Station(int i) {
        float a = static_cast<float>(i) * 6.2831853f / 20;
        return {kRing - kRing * std::cos(a), 0, kRing * std::sin(a)};
    }
};

GameObject& Solid(Engine& e, const char* name, Vector3 at, Vector3 size, bool trigger = false) {
    GameObject& o = e.CreateGameObject(name);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

void BuildLevel(Engine& e) {
    Solid(e, "WallN", {kYardX, 0, kYard}, {2 * kYard, 3, 2});
    Solid(e, "WallS", {kYardX, 0, -kYard}, {2 * kYard, 3, 2});
    Solid(e, "WallE", {kYardX + kYard, 0, 0}, {2, 3, 2 * kYard});
    Solid(e, "WallW", {kYardX - kYard, 0, 0}, {2, 3, 2 * kYard});

    GameObject& truck = e.CreateGameObject("Truck");
    truck.tag = "OilTruck";
    auto& rb = truck.AddComponent<Rigidbody>();
    rb.mass = 10;
    truck.AddComponent<BoxCollider>().size = {2.5f, 3, 7};
    auto& vehicle = truck.AddComponent<VehiclePhysics>();
    truck.AddComponent<Driver>().vehicle = &vehicle;

    GameObject& trailer = e.CreateGameObject("Trailer");
    trailer.tag = "Trailer";
    trailer.SetActive(false);
    trailer.transform().SetPosition({0, 0, -7.5f});
    trailer.AddComponent<Rigidbody>().mass = 8;
    trailer.AddComponent<BoxCollider>().size = {2.5f, 3, 9};
    auto& hitch = trailer.AddComponent<TrailerHitch>();
    hitch.truck = &rb;
    hitch.truckAnchor = {0, 0, -3};
    hitch.anchor = {0, 0, 4.5f};
    hitch.axle = {0, 0, -3};
    trailer.SetActive(true);

    for (int i = 0; i < 20; ++i)
        Solid(e, "Station", Driver::Station(i), {10, 3, 10}, true).AddComponent<StationCounter>();

    for (int i = 0; i < 200; ++i) {
        GameObject& p = e.CreateGameObject("Pedestrian");
        p.transform().SetPosition(RandomPoint(e.random()));
        auto& body = p.AddComponent<Rigidbody>();
        body.freezeRotation = true;
        auto& capsule = p.AddComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        auto& w = p.AddComponent<Walker>();
        w.body = &body;
        w.target = p.transform().position();
    }
}

void BM_PhysicsStep_TruckTrailer20Stations200Bodies(benchmark::State& state) {
    StationCounter::entries = 0;
    Engine engine(EngineConfig{7, nullptr});
    BuildLevel(engine);
    for (int i = 0; i < 500; ++i) // up to speed, walkers spread out
        engine.Tick(0.02);
    for (auto _ : state)
        engine.Tick(0.02);
    Vector3 p = engine.Find("Truck")->transform().position();
    state.counters["truckX"] = p.x;
    state.counters["truckZ"] = p.z;
    PhysicsWorld& world = engine.service<PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
    state.counters["colliders"] = static_cast<double>(world.colliderCount());
    state.counters["stationEntries"] = StationCounter::entries;
    state.counters["truckSpeed"] =
        static_cast<double>(engine.Find("Truck")->GetComponent<VehiclePhysics>()->forwardSpeed());
}
BENCHMARK(BM_PhysicsStep_TruckTrailer20Stations200Bodies)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
