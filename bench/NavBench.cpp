// Navigation: building the mesh of a town, planning one path across it, and one frame of 200
// pedestrians (agent, AI walker, character motion) walking between street nodes of that town, picking
// a new node whenever they arrive.

#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/nav/AIWalker.h"
#include "platform/nav/CharacterMotion.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshService.h"
#include "platform/nav/NavMeshSurface.h"

namespace tk {

// Picks another street node on arrival, as the pedestrians' node contacts will.
class BenchWanderer : public Component {
public:
    std::vector<GameObject*>* nodes = nullptr;
    void Start() override {
        m_agent = GetComponent<NavMeshAgent>().get();
        m_walker = GetComponent<AIWalker>().get();
    }
    void Update() override {
        if (m_agent->hasPath() && m_agent->remainingDistance() > m_agent->stoppingDistance + 0.01f) return;
        m_walker->SetTarget(
            (*nodes)[static_cast<size_t>(random().Range(0, static_cast<int>(nodes->size())))]);
    }

private:
    NavMeshAgent* m_agent = nullptr;
    AIWalker* m_walker = nullptr;
};

TK_COMPONENT(BenchWanderer) {
}

namespace {

// A town of `blocks` x `blocks` buildings 16 x 16 with streets 8 wide between and around them.
struct BenchTown {
    static constexpr float kPitch = 24;
    explicit BenchTown(Engine& e, int blocks) {
        float half = static_cast<float>(blocks) * kPitch / 2; // the outer street's centre line
        GameObject& ground = e.CreateGameObject("Ground");
        ground.transform().SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<NavMeshSurface>().size = {2 * half + 16, 1, 2 * half + 16};
        for (int i = 0; i < blocks; ++i)
            for (int j = 0; j < blocks; ++j) {
                GameObject& b = e.CreateGameObject("Building");
                b.transform().SetLocalPosition({-half + kPitch * (static_cast<float>(i) + 0.5f), 6,
                                                -half + kPitch * (static_cast<float>(j) + 0.5f)});
                b.AddComponent<NavMeshObstacle>().size = {16, 12, 16};
            }
        // Nodes along every street, every half block.
        for (int a = 0; a <= blocks; ++a)
            for (int k = 0; k <= 2 * blocks; ++k) {
                float along = -half + static_cast<float>(k) * kPitch / 2;
                float across = -half + static_cast<float>(a) * kPitch;
                for (Vector3 p : {Vector3{across, 0, along}, Vector3{along, 0, across}}) {
                    GameObject& n = e.CreateGameObject("Node");
                    n.transform().SetLocalPosition(p);
                    nodes.push_back(&n);
                }
            }
    }
    std::vector<GameObject*> nodes;
};

NavMeshBuildInput TownInput(Engine& e) {
    NavMeshBuildInput input;
    for (NavMeshSurface* s : e.FindObjectsOfType<NavMeshSurface>())
        input.walkable.push_back(MakeNavBox(s->transform(), s->center, s->size));
    for (NavMeshObstacle* o : e.FindObjectsOfType<NavMeshObstacle>())
        input.obstacles.push_back(MakeNavBox(o->transform(), o->center, o->size));
    return input;
}

void BM_NavMeshBuild(benchmark::State& state) {
    Engine engine;
    BenchTown town(engine, static_cast<int>(state.range(0)));
    NavMeshBuildInput input = TownInput(engine);
    NavMeshBuildSettings settings;
    int polygons = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = BuildNavMeshData(input, settings);
        polygons = r.polygons;
        benchmark::DoNotOptimize(r.data.data());
    }
    state.counters["polygons"] = polygons;
    state.counters["buildings"] = static_cast<double>(input.obstacles.size());
}
// 1 block: a 40 x 40 test level; 6 blocks: a 160 x 160 town with 36 buildings.
BENCHMARK(BM_NavMeshBuild)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossTown(benchmark::State& state) {
    Engine engine;
    BenchTown town(engine, 6);
    auto& nav = engine.service<NavMeshService>();
    benchmark::DoNotOptimize(nav.hasNavMesh()); // build outside the timing
    std::vector<Vector3> corners;
    for (auto _ : state) {
        nav.CalculatePath({-72, 0, -72}, {72, 0, 60}, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavPathAcrossTown)->Unit(benchmark::kMicrosecond);

void BM_NavPedestriansFrame(benchmark::State& state) {
    Engine engine(EngineConfig{7, nullptr});
    BenchTown town(engine, 6);
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject& p = engine.CreateGameObject("Pedestrian");
        GameObject* start =
            town.nodes[static_cast<size_t>(engine.random().Range(0, static_cast<int>(town.nodes.size())))];
        p.transform().SetLocalPosition(start->transform().position());
        auto& agent = p.AddComponent<NavMeshAgent>();
        agent.speed = 0.5f;
        agent.stoppingDistance = 0.3f;
        p.AddComponent<AIWalker>();
        p.AddComponent<CharacterMotion>();
        p.AddComponent<BenchWanderer>().nodes = &town.nodes;
    }
    for (int i = 0; i < 120; ++i) // build the mesh, start everyone and get them walking
        engine.Tick(1.0 / 60);
    for (auto _ : state)
        engine.Tick(1.0 / 60);
    int walking = 0;
    for (NavMeshAgent* a : engine.FindObjectsOfType<NavMeshAgent>())
        walking += a->velocity().sqrMagnitude() > 0;
    state.counters["walking"] = walking;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavPedestriansFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
