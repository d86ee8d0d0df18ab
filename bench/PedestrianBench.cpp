// One level frame with pedestrians: a pool walking a way-point graph over the navigation mesh (every
// pedestrian with its agent, AI walker, motion, behaviour, death, animator, capsule and body), the
// nodes' trigger volumes, the sight volume over the whole graph, the radar tracking objects, and the
// stations' trigger volumes on a ring across the graph, which the pedestrians walk through.
// Arguments: pedestrians, nodes, tracked radar objects, stations. And the same frame with the level's
// traffic: cars on a grid of two-way roads across it, the truck driving round among them.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/controls/Radar.h"
#include "game/pedestrians/Death.h"
#include "game/pedestrians/Nodes.h"
#include "game/pedestrians/PedestrianBehaviour.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/pedestrians/enemyInSight.h"
#include "game/traffic/Traffic.h"
#include "game/traffic/TrafficCar.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/roads/RoadNetwork.h"

namespace tk {
namespace {

constexpr float kSpacing = 6; // between neighbouring nodes

// A station's volume: it looks at everyone who comes in and stays, as a station looks for the truck.
class StationVolume : public Component {
public:
    static inline int visits = 0, stays = 0;
    void OnTriggerEnter(Collider& other) override { visits += other.gameObject().CompareTag("Pedestrian"); }
    void OnTriggerStay(Collider& other) override { stays += other.gameObject().CompareTag("Pedestrian"); }
};

GameObject& PedestrianTemplate(Engine& e, const char* name, bool marked) {
    GameObject& p = e.CreateGameObject(name);
    p.SetActive(false);
    p.tag = "Pedestrian";
    auto& agent = p.AddComponent<NavMeshAgent>();
    auto& walker = p.AddComponent<AIWalker>();
    p.AddComponent<CharacterMotion>();
    auto& behaviour = p.AddComponent<PedestrianBehaviour>();
    behaviour.speed = 1.2f;
    behaviour.nma = &agent;
    behaviour.aicc = &walker;
    auto& death = p.AddComponent<Death>();
    death.levelFailIfKilled = marked;
    death.nma = &agent;
    auto& animator = p.AddComponent<Animator>();
    animator.states = {"Walk", "Hit", "Dead"};
    animator.defaultState = "Walk";
    animator.triggers = {"GetHit"};
    animator.bools = {"Dead"};
    p.AddComponent<CapsuleCollider>().radius = 0.3f;
    auto& body = p.AddComponent<Rigidbody>();
    body.mass = 60;
    body.freezeRotation = true;
    return p;
}

// A grid of way-point nodes, each listing its four neighbours, on a flat walkable ground.
std::vector<GameObject*> NodeGrid(Engine& e, int count, float& halfWidth) {
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    int rows = (count + columns - 1) / columns;
    halfWidth = static_cast<float>(std::max(columns, rows)) * kSpacing / 2 + 4;
    GameObject& ground = e.CreateGameObject("Ground");
    ground.AddComponent<NavMeshSurface>().size = {2 * halfWidth, 0, 2 * halfWidth};
    std::vector<GameObject*> nodes;
    for (int i = 0; i < count; ++i) {
        GameObject& n = e.CreateGameObject("Node");
        n.tag = "PedestrianNode";
        n.transform().SetPosition(
            {(static_cast<float>(i % columns) - static_cast<float>(columns - 1) / 2) * kSpacing, 0,
             (static_cast<float>(i / columns) - static_cast<float>(rows - 1) / 2) * kSpacing});
        auto& volume = n.AddComponent<SphereCollider>();
        volume.radius = 0.6f;
        volume.isTrigger = true;
        n.AddComponent<Nodes>();
        nodes.push_back(&n);
    }
    for (int i = 0; i < count; ++i) {
        Nodes& links = *nodes[static_cast<size_t>(i)]->GetComponent<Nodes>();
        int c = i % columns;
        for (int j : {i - 1, i + 1, i - columns, i + columns}) {
            if (j < 0 || j >= count || (j == i - 1 && c == 0) || (j == i + 1 && c == columns - 1)) continue;
            links.connect_Nodes.emplace_back(nodes[static_cast<size_t>(j)]);
        }
    }
    return nodes;
}

// The level of one benchmark: the way-point grid (its half width in `half`), the pool, the sight volume,
// the radar and the stations.
std::vector<GameObject*> BuildLevel(Engine& engine, int peds, int nodeCount, int tracked, int stations,
                                    float& half) {
    std::vector<GameObject*> nodes = NodeGrid(engine, nodeCount, half);
    GameObject& manager = engine.CreateGameObject("PedestrianManager");
    auto& pool = manager.AddComponent<PedestrianManager>();
    pool.pedsToPool = {&PedestrianTemplate(engine, "Walker", false),
                       &PedestrianTemplate(engine, "Marked", true)};
    pool.noOfPeds = peds;

    // The sight volume covers the whole graph, so every pedestrian placed stays in play.
    GameObject& sight = engine.CreateGameObject("Sight");
    sight.AddComponent<Rigidbody>().isKinematic = true;
    auto& volume = sight.AddComponent<BoxCollider>();
    volume.size = {2 * half + 10, 4, 2 * half + 10};
    volume.isTrigger = true;
    sight.AddComponent<enemyInSight>();

    GameObject& blip = engine.CreateGameObject("Blip");
    engine.CreateGameObject("radarSprite", &blip);
    blip.SetActive(false);
    GameObject& radarObject = engine.CreateGameObject("Radar");
    auto& radar = radarObject.AddComponent<Radar>();
    radar.radarPrefab = &blip;
    radar.helpTransform = &engine.CreateGameObject("RadarHelp", &radarObject);
    radar.switchDistance = half / 2;
    for (int i = 0; i < tracked; ++i) {
        GameObject& o = engine.CreateGameObject("Tracked");
        o.transform().SetPosition(nodes[static_cast<size_t>(i * 7 % nodeCount)]->transform().position());
        radar.trackedObjects.emplace_back(&o);
    }

    StationVolume::visits = StationVolume::stays = 0;
    for (int i = 0; i < stations; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(stations);
        GameObject& station = engine.CreateGameObject("Station");
        station.transform().SetPosition({half * 0.6f * std::cos(a), 0, half * 0.6f * std::sin(a)});
        auto& box = station.AddComponent<BoxCollider>();
        box.size = {10, 3, 10};
        box.isTrigger = true;
        station.AddComponent<StationVolume>();
    }

    return nodes;
}

void BM_LevelFrameWithPedestrians(benchmark::State& state) {
    const int peds = static_cast<int>(state.range(0)), nodeCount = static_cast<int>(state.range(1)),
              tracked = static_cast<int>(state.range(2)), stations = static_cast<int>(state.range(3));
    Engine engine(EngineConfig{11, nullptr});
    float half = 0;
    BuildLevel(engine, peds, nodeCount, tracked, stations, half);
    for (int i = 0; i < 120; ++i) // build the mesh, fill the pool, place and start everyone
        engine.Tick(0.02);
    for (auto _ : state)
        engine.Tick(0.02); // one frame with one physics step
    int walking = 0;
    for (NavMeshAgent* a : engine.FindObjectsOfType<NavMeshAgent>())
        walking += a->velocity().sqrMagnitude() > 0;
    state.counters["walking"] = walking;
    state.counters["stationVisits"] = StationVolume::visits;
    state.counters["stationStays"] = StationVolume::stays;
    state.SetItemsProcessed(state.iterations() * peds);
}
BENCHMARK(BM_LevelFrameWithPedestrians)
    ->Args({100, 250, 25, 20})
    ->Args({200, 500, 50, 20})
    ->Args({400, 1000, 100, 20})
    ->Args({800, 2000, 200, 20})
    ->Unit(benchmark::kMicrosecond);

// Two-way roads 12 wide every `spacing` along x and z across the square of half width `half`: lanes 3 to
// the right of each centre line, stopping 6 short of each crossing, as tools/road_graph.py writes them.
RoadGraph GridRoads(float half, float spacing) {
    RoadGraph g;
    int lines = static_cast<int>(2 * half / spacing) + 1;
    float first = -static_cast<float>(lines - 1) * spacing / 2;
    auto node = [&](PlanePoint at, bool junction) {
        for (const RoadNode& n : g.nodes)
            if (Vector2::Distance(n.position, at) < 0.1f) return n.id;
        int id = static_cast<int>(g.nodes.size());
        g.nodes.push_back({id, at, junction, junction ? NodeKind::Crossing : NodeKind::End,
                           junction ? RightOfWay::Right : RightOfWay::None});
        g.outgoing.emplace_back();
        return id;
    };
    auto lane = [&](int from, int to, PlanePoint a, PlanePoint b) {
        RoadLane l;
        l.from = from;
        l.to = to;
        l.points = {a, b};
        l.along = {0, Vector2::Distance(a, b)};
        l.width = 6;
        l.road = static_cast<int>(g.lanes.size());
        g.outgoing[static_cast<size_t>(from)].push_back(static_cast<int>(g.lanes.size()));
        g.lanes.push_back(l);
    };
    for (int axis = 0; axis < 2; ++axis)
        for (int k = 0; k < lines; ++k) {
            float at = first + static_cast<float>(k) * spacing;
            auto point = [&](float along) {
                return axis == 0 ? PlanePoint{along, at} : PlanePoint{at, along};
            };
            for (int j = -1; j < lines; ++j) {
                float a = j < 0 ? -half : first + static_cast<float>(j) * spacing;
                float b = j + 1 >= lines ? half : first + static_cast<float>(j + 1) * spacing;
                if (b - a < 14) continue;
                int na = node(point(a), j >= 0), nb = node(point(b), j + 1 < lines);
                float sa = j >= 0 ? 6 : 0, sb = j + 1 < lines ? 6 : 0;
                PlanePoint d = point(b) - point(a);
                float len = Vector2::Distance(point(a), point(b));
                PlanePoint u = d * (1 / len), right{u.y, -u.x};
                lane(na, nb, point(a) + u * sa + right * 3, point(b) - u * sb + right * 3);
                lane(nb, na, point(b) - u * sb - right * 3, point(a) + u * sa - right * 3);
            }
        }
    return g;
}

// Drives its body round a circle at a steady speed: the truck among the traffic.
class Circler : public Component {
public:
    float radius = 20, speed = 8;
    void FixedUpdate() override {
        Vector3 p = transform().position();
        Vector3 tangent{-p.z, 0, p.x};
        float n = std::sqrt(tangent.x * tangent.x + tangent.z * tangent.z);
        if (n < 1e-3f) return;
        GetComponent<Rigidbody>()->SetVelocity(tangent * (speed / n));
    }
};
TK_COMPONENT(Circler) {
}

// The level with its traffic: `cars` on a grid of roads, and the truck driving round among them.
Traffic& BuildTraffic(Engine& engine, int peds, int nodeCount, int tracked, int stations, int cars,
                      RoadGraph& roads) {
    float half = 0;
    BuildLevel(engine, peds, nodeCount, tracked, stations, half);
    roads = GridRoads(half, 36);
    engine.service<RoadNetwork>().Use(roads);

    GameObject& truck = engine.CreateGameObject("Truck");
    truck.tag = "OilTruck";
    truck.transform().SetPosition({half * 0.3f, 0, 0});
    truck.AddComponent<Rigidbody>().mass = 9000;
    truck.AddComponent<BoxCollider>().size = {2.5f, 3, 7};
    truck.AddComponent<Circler>().radius = half * 0.3f;

    GameObject& manager = engine.CreateGameObject("Traffic");
    GameObject& car = engine.CreateGameObject("Car", &manager);
    car.SetActive(false);
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1300;
    body.SetEnabled(false);
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {1.8f, 1.4f, 4.2f};
    box.SetEnabled(false);
    car.AddComponent<TrafficCar>();
    engine.CreateGameObject("Look", &car);
    auto& traffic = manager.AddComponent<Traffic>();
    traffic.cars = cars;
    traffic.templates = {&car};
    traffic.truck = &truck;
    for (int i = 0; i < 120; ++i)
        engine.Tick(0.02);
    return traffic;
}

void BM_LevelFrameWithTraffic(benchmark::State& state) {
    Engine engine(EngineConfig{11, nullptr});
    RoadGraph roads;
    Traffic& traffic =
        BuildTraffic(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2)), static_cast<int>(state.range(3)),
                     static_cast<int>(state.range(4)), roads);
    for (auto _ : state)
        engine.Tick(0.02);
    int moving = 0, bodies = 0;
    for (const SimCar& c : traffic.simCars())
        moving += c.speed > 0.5f;
    for (const Ref<GameObject>& o : traffic.carObjects())
        bodies += o->GetComponent<Rigidbody>()->enabled();
    state.counters["cars"] = static_cast<double>(traffic.simCars().size());
    state.counters["moving"] = moving;
    state.counters["withBodies"] = bodies;
    state.counters["hits"] = traffic.hits();
}
BENCHMARK(BM_LevelFrameWithTraffic)->Args({200, 500, 50, 20, 40})->Unit(benchmark::kMicrosecond);

// Traffic's own work in that frame: its physics-step update alone (the cars stepped, the truck and the
// walkers looked at, the bodies driven and the far cars moved), per car.
void BM_TrafficOwnUpdate(benchmark::State& state) {
    Engine engine(EngineConfig{11, nullptr});
    RoadGraph roads;
    Traffic& traffic = BuildTraffic(engine, 200, 500, 50, 20, static_cast<int>(state.range(0)), roads);
    for (auto _ : state)
        traffic.FixedUpdate();
    auto cars = static_cast<double>(traffic.simCars().size());
    state.counters["cars"] = cars;
    state.counters["perCar"] = benchmark::Counter(static_cast<double>(state.iterations()) * cars,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficOwnUpdate)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
