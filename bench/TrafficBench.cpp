// Traffic's own update: one step of the cars on a road graph (TrafficSim::Step), with walkers near the
// roads and the truck among them, per car. The town's roads (about 50 lanes) and a grid of 500 nodes.

#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/traffic/TrafficSim.h"
#include "platform/roads/RoadGraphFile.h"

namespace tk {
namespace {

RoadGraph Town() {
    RoadGraph g;
    std::string error;
    LoadRoadGraph(std::string(TANKER_SOURCE_DIR) + "/scenes/prefabs/town.roads.json", g, error);
    return g;
}

void BM_TrafficStep(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0)), walkers = static_cast<int>(state.range(1));
    RoadGraph roads = Town();
    TrafficSim sim;
    sim.Build(roads);
    Random random(3);
    int placed = sim.Place(cars, {{4.2f, 1.8f}, {4.2f, 1.8f}, {5.2f, 2.0f}}, {0, -80}, 20, random);
    TrafficObstacles obstacles;
    for (int i = 0; i < walkers; ++i) {
        // On the pavements beside the avenue and the cross streets, walking along them.
        float along = -80 + 160 * static_cast<float>(i) / static_cast<float>(walkers);
        bool cross = i % 2 == 0;
        PlanePoint at = cross ? PlanePoint{7.5f, along} : PlanePoint{along, 7.5f};
        obstacles.walkers.push_back({at, cross ? PlanePoint{0, 1.2f} : PlanePoint{1.2f, 0}, 0.4f});
    }
    TrafficSim::Discs({0, -40}, {0, 1}, 7, 2.5f, obstacles.truck, {0, 8});
    for (int i = 0; i < 250; ++i) // under way, spread over the town
        sim.Step(0.02f, obstacles, random);
    for (auto _ : state)
        sim.Step(0.02f, obstacles, random);
    state.SetItemsProcessed(state.iterations() * placed);
    state.counters["cars"] = placed;
    state.counters["perCar"] = benchmark::Counter(static_cast<double>(state.iterations() * placed),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficStep)->Args({40, 200})->Args({40, 0})->Args({100, 200})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
