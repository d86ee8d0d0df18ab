// The engine's own overhead: one tick of many active objects whose frame update does a little work,
// beside the same work as a plain loop over an array, and a tick with many waiting sequences.

#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

// A little work per frame: integrate a position.
class Drifter : public Component {
public:
    Vector3 velocity{1, 0, 0.5f};
    Vector3 position;
    void Update() override { position += velocity * time().deltaTime(); }
};

TK_COMPONENT(Drifter) {
}

class Waiter : public Component {
public:
    Sequence LongWait() { co_await WaitForSeconds(1e6); }
};

TK_COMPONENT(Waiter) {
}

namespace {

void BM_TickActiveObjects(benchmark::State& state) {
    Engine engine;
    for (int64_t i = 0; i < state.range(0); ++i)
        engine.CreateGameObject("o").AddComponent<Drifter>();
    engine.Tick(1.0 / 60);
    for (auto _ : state)
        engine.Tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TickActiveObjects)->Arg(1000)->Arg(10000);

// The same work without the engine: the floor the tick is compared against.
void BM_PlainLoop(benchmark::State& state) {
    struct Item {
        Vector3 velocity{1, 0, 0.5f};
        Vector3 position;
    };
    std::vector<Item> items(static_cast<size_t>(state.range(0)));
    float dt = 1.0f / 60;
    for (auto _ : state) {
        for (Item& it : items)
            it.position += it.velocity * dt;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000);

void BM_TickEmpty(benchmark::State& state) {
    Engine engine;
    for (auto _ : state)
        engine.Tick(1.0 / 60);
}
BENCHMARK(BM_TickEmpty);

void BM_TickWaitingSequences(benchmark::State& state) {
    Engine engine;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& w = engine.CreateGameObject("w").AddComponent<Waiter>();
        w.StartSequence(w.LongWait());
    }
    for (auto _ : state)
        engine.Tick(1.0 / 60);
    state.counters["sequences"] = static_cast<double>(engine.scheduler().liveSequences());
}
BENCHMARK(BM_TickWaitingSequences)->Arg(1000);

} // namespace
} // namespace tk

BENCHMARK_MAIN();
