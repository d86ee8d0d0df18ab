// One level frame with pedestrians: a pool walking a way-point graph over the navigation mesh (every
// pedestrian with its agent, AI walker, motion, behaviour, death, animator, capsule and body), the
// nodes' trigger volumes, the sight volume over the whole graph, the radar tracking objects, and the
// stations' trigger volumes on a ring across the graph, which the pedestrians walk through.
// Arguments: pedestrians, nodes, tracked radar objects, stations.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/controls/Radar.h"
#include "game/pedestrians/Death.h"
#include "game/pedestrians/Nodes.h"
#include "game/pedestrians/PedestrianBehaviour.h"
#include "game/pedestrians/PedestrianManager.h"
#include "game/pedestrians/enemyInSight.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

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

void BM_LevelFrameWithPedestrians(benchmark::State& state) {
    const int peds = static_cast<int>(state.range(0)), nodeCount = static_cast<int>(state.range(1)),
              tracked = static_cast<int>(state.range(2)), stations = static_cast<int>(state.range(3));
    Engine engine(EngineConfig{11, nullptr});
    float half = 0;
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

} // namespace
} // namespace tk
