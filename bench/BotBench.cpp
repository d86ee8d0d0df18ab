// The driving bot: a whole level played headless from its load to its level-complete panel (simulated
// seconds per wall-clock second), and the bot's own cost per frame: the game's look at the level, a
// frame of steering while it drives, and planning a route across the town.

#include <memory>

#include <benchmark/benchmark.h>

#include "game/bot/LevelSight.h"
#include "game/bot/TankerPlayer.h"
#include "platform/bot/Bot.h"
#include "platform/bot/RoutePlanner.h"
#include "platform/core/Engine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/roads/RoadGraphFile.h"
#include "platform/scene_io/BuildList.h"

namespace tk {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Engine> LevelEngine(int buildIndex, bool bot) {
    auto engine = std::make_unique<Engine>();
    std::string dir = DefaultScenesDirectory();
    std::vector<SceneProblem> problems;
    engine->scenes().SetBuildList(ReadBuildList(dir, problems));
    engine->scenes().SetSource(std::make_unique<FileSceneSource>(dir));
    if (bot) {
        engine->service<Bot>().SetPlayer(MakeTankerPlayer(*engine, "complete", false));
        engine->service<Bot>().Play();
    }
    engine->LoadSceneNow(buildIndex);
    return engine;
}

void BM_BotPlaysLevel1(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        std::unique_ptr<Engine> engine = LevelEngine(1, true);
        Bot& bot = engine->service<Bot>();
        int frames = 0;
        while (!bot.finished() && frames < 600 * 60) {
            engine->Tick(kFrame);
            ++frames;
        }
        if (bot.result() != "complete") state.SkipWithError("the bot did not complete level 1");
        simulated += frames * kFrame;
    }
    state.counters["simulated_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotPlaysLevel1)->Unit(benchmark::kMillisecond);

// One frame of the bot while it drives up the avenue (the engine stands still around it).
void BM_BotFrameWhileDriving(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelEngine(1, true);
    for (int i = 0; i < 3 * 60; ++i)
        engine->Tick(kFrame);
    Bot& bot = engine->service<Bot>();
    for (auto _ : state)
        bot.BeginFrame();
}
BENCHMARK(BM_BotFrameWhileDriving)->Unit(benchmark::kMicrosecond);

// The game's look at the level for the bot (truck, stations, walkers), taken twice a second.
void BM_BotLook(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelEngine(1, false);
    engine->Tick(kFrame);
    LevelSight sight(*engine);
    BotSight seen;
    sight.Look(seen, true);
    for (auto _ : state) {
        sight.Look(seen, false);
        benchmark::DoNotOptimize(seen.places.data());
    }
}
BENCHMARK(BM_BotLook)->Unit(benchmark::kMicrosecond);

void BM_PlanRouteAcrossTown(benchmark::State& state) {
    RoadGraph graph;
    std::string error;
    if (!LoadRoadGraph(DefaultScenesDirectory() + "/prefabs/town.roads.json", graph, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    PlanRequest req;
    req.from = {0, -80};
    req.heading = {0, 1};
    req.goal = {60, 30};
    req.avoid = {{0, -30}, {30, 0}, {-30, 60}};
    for (auto _ : state) {
        Route route;
        benchmark::DoNotOptimize(PlanRoute(graph, req, route));
    }
}
BENCHMARK(BM_PlanRouteAcrossTown)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
