// Frames of the real level 1, headless as the runner plays it (the tutorial closed; the truck stands at the
// start while the clock runs and the pedestrians walk), and the share of each frame that the physics step
// takes. Two services placed on either side of the physics world in the engine's service list time
// its fixed step; everything else of the frame (updates, sequences, the pool, the radar) is the rest.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/headless/GameSession.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk {
namespace {

using Clock = std::chrono::steady_clock;

struct StepStopwatch {
    Clock::time_point started;
    double seconds = 0;
};

// Runs just before the physics world's fixed step.
class PhysicsStepStart : public EngineService {
public:
    explicit PhysicsStepStart(Engine&) {}
    StepStopwatch* watch = nullptr;
    void FixedStep() override { watch->started = Clock::now(); }
};

// Runs just after it.
class PhysicsStepStop : public EngineService {
public:
    explicit PhysicsStepStop(Engine&) {}
    StepStopwatch* watch = nullptr;
    void FixedStep() override {
        watch->seconds += std::chrono::duration<double>(Clock::now() - watch->started).count();
    }
};

void BM_Level1Frame(benchmark::State& state) {
    char dir[] = "/tmp/tanker-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary data directory");
        return;
    }
    // The level opens paused under its tutorial: the script closes it, so that the frames timed are
    // frames of play with their physics steps.
    std::string script = std::string(dir) + "/close-tutorial.jsonl";
    std::ofstream(script) << R"({"t": 2.5, "tap": "CloseTutorialButton"})" << '\n';
    RunOptions options;
    options.mode = RunOptions::Mode::Headless;
    options.scene = 1;
    options.dataDir = dir;
    options.script = script;
    std::ostringstream err;
    std::unique_ptr<GameSession> session = GameSession::Open(options, {}, err);
    if (!session) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    Engine& engine = session->engine();
    StepStopwatch watch;
    engine.service<PhysicsStepStart>().watch = &watch;
    engine.service<PhysicsWorld>();
    engine.service<PhysicsStepStop>().watch = &watch;
    session->LoadStartScene();
    for (int i = 1; i <= 180;
         ++i) { // the starts, the tutorial closed, the pool placing its first pedestrians
        session->player().QueueDue(i * options.frameTime);
        engine.Tick(options.frameTime);
    }

    watch.seconds = 0;
    Clock::time_point begin = Clock::now();
    for (auto _ : state)
        engine.Tick(options.frameTime);
    double total = std::chrono::duration<double>(Clock::now() - begin).count();
    state.counters["physicsShare"] = total > 0 ? watch.seconds / total : 0;
    state.counters["colliders"] = static_cast<double>(engine.service<PhysicsWorld>().colliderCount());
    state.counters["triggerPairs"] = static_cast<double>(engine.service<PhysicsWorld>().triggerPairCount());
    session->Close();
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
// A fixed number of frames (100 s of game time), well inside the level's five-minute clock, so that
// every frame has its physics step.
BENCHMARK(BM_Level1Frame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
