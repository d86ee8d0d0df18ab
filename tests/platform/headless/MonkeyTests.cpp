#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/Monkey.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace tk {
namespace {

using namespace test;

// Fails once the run has gone on for `frames` frames, as a broken invariant would.
class StopAfter : public MonkeyWatch {
public:
    explicit StopAfter(int frames) : m_frames(frames) {}
    std::string Check(Engine& engine) override {
        return engine.time().frameCount() >= m_frames ? "stopped by the test" : "";
    }

private:
    int m_frames;
};

RunOptions MonkeyOptions(const TempDir& dir, const std::string& name) {
    RunOptions o;
    o.mode = RunOptions::Mode::Headless;
    o.monkeyEvents = 400;
    o.seed = 21;
    o.scenesDir = SourcePath("scenes/demo");
    o.dataDir = dir.File(name + "-data");
    o.monkeyScript = dir.File(name + ".jsonl");
    o.trace = dir.File(name + "-trace.jsonl");
    return o;
}

TEST(Monkey, AFailureLeavesAScriptThatReplaysTheRunExactly) {
    TempDir dir;
    RunOptions o = MonkeyOptions(dir, "failed");
    GameHooks hooks;
    hooks.watches.push_back([] { return std::make_unique<StopAfter>(300); });
    std::ostringstream err;
    EXPECT_EQ(RunMonkey(o, hooks, err), 1);
    EXPECT_NE(err.str().find("stopped by the test"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("replay with: tanker-run --headless --seed 21 --script " + o.monkeyScript),
              std::string::npos)
        << err.str();

    // The replay, with the same seed and a fresh store, traces byte for byte what the monkey's run did.
    std::string script;
    ASSERT_TRUE(ReadTextFile(o.monkeyScript, script));
    EXPECT_GT(std::count(script.begin(), script.end(), '\n'), 50);
    RunOptions replay = o;
    replay.monkeyEvents = 0;
    replay.script = o.monkeyScript;
    replay.until = 300 * replay.frameTime;
    replay.trace = dir.File("replay-trace.jsonl");
    replay.dataDir = dir.File("replay-data");
    std::ostringstream replayErr;
    ASSERT_EQ(RunHeadless(replay, {}, replayErr), 0) << replayErr.str();
    std::string monkeyTrace, replayTrace;
    ASSERT_TRUE(ReadTextFile(o.trace, monkeyTrace));
    ASSERT_TRUE(ReadTextFile(replay.trace, replayTrace));
    EXPECT_FALSE(monkeyTrace.empty());
    EXPECT_TRUE(monkeyTrace == replayTrace) << "the replay went another way";
}

TEST(Monkey, ARunWhereEveryCheckHoldsSaysSoFromTheCommandLine) {
    TempDir dir;
    GameRun r = RunGame({"--monkey", "500", "--seed", "4", "--scenes", SourcePath("scenes/demo"),
                         "--data-dir", dir.File("d")},
                        dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("monkey: 500 events"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("every check held"), std::string::npos) << r.err;
}

} // namespace
} // namespace tk
