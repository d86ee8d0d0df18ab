/*
 * Checks game runs driven by seeded, made-up input: one that a watch stops must leave a command
 * that repeats it exactly, and one without failures must say so. The first test calls RunMonkey in
 * its own process, then starts the game executable with the printed command and compares the two
 * traces. The second goes through the command line alone.
 */
#include <algorithm>
#include <cstdlib>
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
    // An empty string means that the check holds; other text is the failure the run reports.
    std::string Check(Engine& engine) override {
        return engine.time().frameCount() >= m_frames ? "stopped by the test" : "";
    }

private:
    int m_frames;
};

// The name goes into each output path, so runs can share a directory without overwriting each
// other. The fixed seed makes a run repeatable.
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

TEST(Monkey, AFailureLeavesACommandThatReplaysTheRunExactly) {
    TempDir dir;
    RunOptions o = MonkeyOptions(dir, "failed");
    o.scene = 0;
    o.frameTime = 1.0 / 50; // an option that shapes the run, which the replay must repeat
    GameHooks hooks;
    hooks.watches.push_back([] { return std::make_unique<StopAfter>(300); });
    std::ostringstream err;
    EXPECT_EQ(RunMonkey(o, hooks, err), 1);
    EXPECT_NE(err.str().find("stopped by the test"), std::string::npos) << err.str();
    const std::string prefix = "replay with: tanker-run ";
    size_t at = err.str().find(prefix);
    ASSERT_NE(at, std::string::npos) << err.str();
    std::string command = err.str().substr(at + prefix.size());
    command = command.substr(0, command.find('\n'));
    for (const std::string& part : std::vector<std::string>{"--scenes " + o.scenesDir, "--frame-time 0.02",
                                                            "--script " + o.monkeyScript})
        EXPECT_NE(command.find(part), std::string::npos) << command;

    // The printed command, run as it stands, traces byte for byte what the monkey's run did.
    std::string script;
    ASSERT_TRUE(ReadTextFile(o.monkeyScript, script));
    // Shows that real input was written before the stop; an almost empty script would prove little
    // when replayed.
    EXPECT_GT(std::count(script.begin(), script.end(), '\n'), 50);
    const std::string replayTrace = dir.File("replay-trace.jsonl");
    // The replay writes a trace of its own, so the monkey's stays for the comparison. This process
    // has no StopAfter watch, hence the expected exit code 0.
    int status = std::system((Quote(GameExecutable()) + " " + command + " --trace " + Quote(replayTrace) +
                              " 2>" + Quote(dir.File("replay-err.txt")))
                                 .c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string monkeyTrace, replayed;
    ASSERT_TRUE(ReadTextFile(o.trace, monkeyTrace));
    ASSERT_TRUE(ReadTextFile(replayTrace, replayed));
    // Two empty traces would compare equal as well.
    EXPECT_FALSE(monkeyTrace.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both traces in full.
    EXPECT_TRUE(monkeyTrace == replayed) << "the replay went another way";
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
