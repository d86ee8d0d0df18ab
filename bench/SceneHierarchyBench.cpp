// Checking and loading scene files of many objects in parent chains: a file of N objects, in chains
// `depth` deep (1: no parents at all; 1000: the deepest a scene may go), read, checked and built.
// Both must grow linearly with the objects whatever the depth: the time per object stays flat from
// 10,000 to 80,000 objects and from flat files to the deepest chains.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/scene_io/BuildList.h"

namespace tk {
namespace {

// A scenes folder with one scene of `objects` objects in chains `depth` deep, written once per shape.
std::string ChainScene(int objects, int depth) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tanker-bench-chains-" + std::to_string(getpid()) + "-" +
                                                std::to_string(objects) + "-" + std::to_string(depth));
    if (fs::exists(dir / "build.json")) return dir.string();
    fs::create_directories(dir);
    std::ofstream scene(dir / "chains.json");
    scene << R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        scene << (i ? ",\n" : "") << R"({"id": "o)" << i << '"';
        if (i % depth != 0)
            scene << R"(, "parent": "o)" << i - 1 << R"(", "transform": {"position": [0, 1, 0]})";
        scene << '}';
    }
    scene << "]}";
    std::ofstream(dir / "build.json") << R"({"scenes": [{"index": 0, "file": "chains.json"}]})";
    return dir.string();
}

void PerObject(benchmark::State& state) {
    state.counters["per object"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SceneCheckChains(benchmark::State& state) {
    std::string dir = ChainScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::vector<SceneProblem> problems = CheckScenes(dir);
        if (!problems.empty()) {
            state.SkipWithError(problems.front().ToString().c_str());
            return;
        }
    }
    PerObject(state);
}
BENCHMARK(BM_SceneCheckChains)
    ->ArgNames({"objects", "depth"})
    ->ArgsProduct({{10000, 20000, 40000, 80000}, {1, 1000}})
    ->Unit(benchmark::kMillisecond);

void BM_SceneLoadChains(benchmark::State& state) {
    std::string dir = ChainScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        std::vector<SceneProblem> problems;
        engine->scenes().SetBuildList(ReadBuildList(dir, problems));
        engine->scenes().SetSource(std::make_unique<FileSceneSource>(dir));
        engine->LoadSceneNow(0);
        engine->Tick(1.0 / 60);
        if (engine->objects().size() != static_cast<size_t>(state.range(0))) {
            state.SkipWithError("the scene did not load");
            return;
        }
        state.PauseTiming(); // the engine's teardown is not part of the load
        engine.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}
BENCHMARK(BM_SceneLoadChains)
    ->ArgNames({"objects", "depth"})
    ->ArgsProduct({{10000, 20000, 40000, 80000}, {1, 1000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tk
