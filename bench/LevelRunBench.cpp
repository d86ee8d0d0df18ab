// Frames of the real level 1, headless as the runner plays them, and what their physics steps cost
// beside Box2D's own step inside them (bench/StepTimer.h):
// - BM_Level1Frame: the tutorial closed, the truck standing at the start while the clock runs and the
//   pedestrians walk;
// - BM_PhysicsOverBox2D: the bot playing the level from its start to its level-complete panel (it drives
//   to the pickup, fills, delivers and empties), every frame of it with time running.
// Counters: `ratio`, the whole physics step over b2World::Step; `box2dShare`, Box2D's step over the
// whole frame (1 would be a frame that costs nothing but Box2D's step); `physicsShare`, the physics
// step over the frame; `xRealTime`, how many times faster than real time the frames run (60 a second).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "StepTimer.h"
#include "app/TankerRunHooks.h"
#include "platform/core/Engine.h"
#include "platform/headless/GameSession.h"
#include "platform/physics/PhysicsWorld.h"

namespace tk {
namespace {

// A level-1 run in a temporary data directory, its physics step timed.
class TimedLevelRun {
public:
    TimedLevelRun(benchmark::State& state, bool bot) {
        if (!mkdtemp(m_dir)) {
            state.SkipWithError("no temporary data directory");
            return;
        }
        RunOptions options;
        options.mode = RunOptions::Mode::Headless;
        options.scene = 1;
        options.dataDir = m_dir;
        options.bot = bot;
        if (!bot) {
            // The level opens paused under its tutorial: the script closes it, so that the frames timed
            // are frames of play with their physics steps.
            options.script = std::string(m_dir) + "/close-tutorial.jsonl";
            std::ofstream(options.script) << R"({"t": 2.5, "tap": "CloseTutorialButton"})" << '\n';
        }
        m_frameTime = options.frameTime;
        std::ostringstream err;
        m_session = GameSession::Open(options, TankerRunHooks(), err);
        if (!m_session || !m_timer.Install(m_session->engine())) {
            state.SkipWithError(m_session ? "the physics world was made before its timer"
                                          : err.str().c_str());
            m_session.reset();
            return;
        }
        m_session->LoadStartScene();
    }
    ~TimedLevelRun() {
        if (m_session) m_session->Close();
        m_session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TimedLevelRun(const TimedLevelRun&) = delete;
    TimedLevelRun& operator=(const TimedLevelRun&) = delete;

    [[nodiscard]] bool ok() const { return m_session != nullptr; }
    [[nodiscard]] Engine& engine() { return m_session->engine(); }

    void Frame() {
        ++m_frames;
        m_session->player().QueueDue(static_cast<double>(m_frames) * m_frameTime);
        engine().Tick(m_frameTime);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    // Times `state`'s iterations, one frame each, and reports the counters.
    void TimeFrames(benchmark::State& state) {
        m_timer.Reset();
        bench::Clock::time_point begin = bench::Clock::now();
        for (auto _ : state)
            Frame();
        double total = std::chrono::duration<double>(bench::Clock::now() - begin).count();
        bench::StepTimes t = m_timer.times();
        auto frames = static_cast<double>(state.iterations());
        state.counters["ratio"] = t.box2d > 0 ? t.step / t.box2d : 0;
        state.counters["box2dShare"] = total > 0 ? t.box2d / total : 0;
        state.counters["physicsShare"] = total > 0 ? t.step / total : 0;
        state.counters["xRealTime"] = total > 0 ? frames * m_frameTime / total : 0;
        state.counters["steps"] = static_cast<double>(t.steps);
        PhysicsWorld& world = engine().service<PhysicsWorld>();
        state.counters["colliders"] = static_cast<double>(world.colliderCount());
    }

private:
    char m_dir[32] = "/tmp/tanker-bench-XXXXXX";
    double m_frameTime = 1.0 / 60;
    long m_frames = 0;
    bench::StepTimer m_timer;
    std::unique_ptr<GameSession> m_session;
};

void BM_Level1Frame(benchmark::State& state) {
    TimedLevelRun run(state, false);
    if (!run.ok()) return;
    run.Frames(180); // the starts, the tutorial closed, the pool placing its first pedestrians
    run.TimeFrames(state);
    state.counters["triggerPairs"] =
        static_cast<double>(run.engine().service<PhysicsWorld>().triggerPairCount());
}
// A fixed number of frames (100 s of game time), well inside the level's five-minute clock, so that
// every frame has its physics step.
BENCHMARK(BM_Level1Frame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsOverBox2D(benchmark::State& state) {
    TimedLevelRun run(state, true);
    if (!run.ok()) return;
    run.Frames(100); // the level's start; the bot closes the tutorial at 1.55 s
    run.TimeFrames(state);
}
// The bot completes level 1 at 56.7 s of play (frame 3,404), when the level-complete panel stops time:
// the frames timed are frames 101 to 3,380, all with time running.
BENCHMARK(BM_PhysicsOverBox2D)->Iterations(3280)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tk
