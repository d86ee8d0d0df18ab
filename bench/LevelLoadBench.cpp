// Loading a level in process: the project's scene file read, checked and built, its navigation mesh
// taken from the bake beside it. First load (a new engine: the file parsed, the bake read), reload
// (the same engine again: the checked file and the mesh are reused), and, for comparison, a first load
// with no bake, which builds the mesh with Recast as every load did before meshes were baked. Scenes
// 1 and 2 are the town; 7 is the largest map (the 1,000-unit highway, 3,300 objects), 10 the next.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshService.h"
#include "platform/scene_io/BuildList.h"

namespace tk {
namespace {

const std::string kScenes = std::string(TANKER_SOURCE_DIR) + "/scenes";

void UseScenes(Engine& engine, const std::string& dir) {
    std::vector<SceneProblem> ignored;
    engine.scenes().SetBuildList(ReadBuildList(dir, ignored));
    engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir));
}

bool LoadedWithMesh(Engine& engine, benchmark::State& state) {
    if (engine.service<NavMeshService>().polygonCount() > 0) return true;
    state.SkipWithError("the level loaded without a navigation mesh");
    return false;
}

void BM_LevelLoad(benchmark::State& state) {
    int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NavMeshCache::Clear(); // as in a new process: the mesh comes from the file
        auto engine = std::make_unique<Engine>();
        UseScenes(*engine, kScenes);
        engine->LoadSceneNow(index);
        if (!LoadedWithMesh(*engine, state)) return;
        if (engine->service<NavMeshService>().bakeStatus() != NavBakeStatus::Fresh) {
            state.SkipWithError("the committed bake is not fresh: run make bake-nav");
            return;
        }
        state.PauseTiming(); // the engine's teardown is not part of the load
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad)->ArgName("scene")->Arg(1)->Arg(2)->Arg(7)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_LevelReload(benchmark::State& state) {
    int index = static_cast<int>(state.range(0));
    Engine engine;
    UseScenes(engine, kScenes);
    engine.LoadSceneNow(index);
    for (auto _ : state) {
        engine.LoadSceneNow(index); // a restart of the level
        if (!LoadedWithMesh(engine, state)) return;
    }
}
BENCHMARK(BM_LevelReload)->ArgName("scene")->Arg(1)->Arg(2)->Arg(7)->Arg(10)->Unit(benchmark::kMillisecond);

// The scenes folder without its bakes, copied once.
std::string UnbakedScenes() {
    static std::string dir = [] {
        namespace fs = std::filesystem;
        fs::path d = fs::temp_directory_path() / ("tanker-bench-unbaked-" + std::to_string(getpid()));
        fs::remove_all(d);
        fs::copy(kScenes, d, fs::copy_options::recursive);
        fs::remove_all(d / "nav");
        return d.string();
    }();
    return dir;
}

void BM_LevelLoadUnbaked(benchmark::State& state) {
    int index = static_cast<int>(state.range(0));
    std::string dir = UnbakedScenes();
    for (auto _ : state) {
        NavMeshCache::Clear();
        auto engine = std::make_unique<Engine>();
        UseScenes(*engine, dir);
        engine->LoadSceneNow(index);
        if (!LoadedWithMesh(*engine, state)) return;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelLoadUnbaked)->ArgName("scene")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace tk
