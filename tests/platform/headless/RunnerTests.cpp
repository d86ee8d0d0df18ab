/*
 * Runs the game as a user would, with command line arguments, and checks what comes out: trace
 * events, standard output, the error stream and the exit code. The demo tests share one argument
 * list, in which the temporary directory decides the stored data and thereby whether two runs are
 * independent or follow on from each other. The remaining tests feed in broken input and expect 2
 * from a refused run and 1 from a scene check that found errors.
 */
#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

// The data directory depends only on dir, so two calls with the same dir share stored values even
// when their traces differ. The trace may be a path or "-".
std::vector<std::string> DemoRun(const TempDir& dir, const std::string& trace) {
    return {"--headless",
            "--scenes",
            SourcePath("scenes/demo"),
            "--script",
            SourcePath("scenes/demo/demo-script.jsonl"),
            "--trace",
            trace,
            "--data-dir",
            dir.File("data"),
            "--seed",
            "7"};
}

TEST(Runner, DemoSceneFromAScriptWritesTheFourKinds) {
    TempDir dir;
    GameRun r = RunGame(DemoRun(dir, dir.File("trace.jsonl")), dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string text;
    ASSERT_TRUE(ReadTextFile(dir.File("trace.jsonl"), text));
    std::vector<Value> events = ReadTrace(text);

    auto scenes = OfKind(events, "scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(Str(scenes[0], "name"), "demo");
    EXPECT_EQ(Num(scenes[0], "index"), 0);
    EXPECT_EQ(Num(scenes[0], "frame"), 0) << "the start scene loads before the first frame";

    auto stores = OfKind(events, "store");
    ASSERT_EQ(stores.size(), 2u) << "the W key and the scripted call each ping once";
    EXPECT_EQ(Str(stores[0], "key"), "demoPings");
    EXPECT_EQ(Num(stores[0], "value"), 1);
    // The tolerance accepts 0.48 to 0.52 s, since an action takes effect on a frame and need not
    // hit its scripted time exactly.
    EXPECT_NEAR(Num(stores[0], "t"), 0.5, 0.02);
    EXPECT_EQ(Num(stores[1], "value"), 2);

    auto scales = OfKind(events, "timescale");
    ASSERT_EQ(scales.size(), 2u) << "Space pauses, the call resumes";
    EXPECT_EQ(Num(scales[0], "value"), 0);
    EXPECT_NEAR(Num(scales[0], "t"), 1.5, 0.02);
    EXPECT_EQ(Num(scales[1], "value"), 1);

    auto logs = OfKind(events, "log");
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(Str(logs[0], "level"), "info");
    // The count is 0 because the temporary directory starts without stored pings.
    EXPECT_EQ(Str(logs[0], "message"), "Demo beacon started with 0 pings");
}

TEST(Runner, SameSeedScriptAndFilesGiveAByteIdenticalTrace) {
    // Each run needs its own directory. In a shared one the second run would start with the 2
    // pings stored by the first and log a different line.
    TempDir a, b;
    ASSERT_EQ(RunGame(DemoRun(a, a.File("trace.jsonl")), a).exitCode, 0);
    ASSERT_EQ(RunGame(DemoRun(b, b.File("trace.jsonl")), b).exitCode, 0);
    std::string ta, tb;
    ReadTextFile(a.File("trace.jsonl"), ta);
    ReadTextFile(b.File("trace.jsonl"), tb);
    // The results of ReadTextFile are not looked at, so this keeps two unreadable traces from
    // passing as equal.
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST(Runner, StoredValuesCarryIntoTheNextRun) {
    TempDir dir;
    ASSERT_EQ(RunGame(DemoRun(dir, dir.File("first.jsonl")), dir).exitCode, 0);
    // With "-" the trace goes to standard output, which is why the start message is looked for in
    // second.out. The 2 is what the first run stored.
    GameRun second = RunGame(DemoRun(dir, "-"), dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Demo beacon started with 2 pings"), std::string::npos);
}

TEST(Runner, BadInputExitsWithTwoAndSaysWhereAndWhat) {
    TempDir dir;
    std::string badScript =
        dir.Write("bad.jsonl", "{\"t\": 0, \"load\": 0}\n{\"t\": 1, \"key\": \"Q\", \"down\": true}\n");
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "file": "broken.json"}]})");
    dir.Write("scenes/broken.json", R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<Case> cases = {
        {{"--headless", "--until", "soon"}, "--until: expected seconds, got 'soon'"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--script", badScript, "--data-dir",
          dir.File("d")},
         badScript + ":2: unknown key \"Q\""},
        {{"--headless", "--scenes", dir.File("scenes"), "--data-dir", dir.File("d")},
         "broken.json: objects[0].components[0].type: unknown component type \"NoSuchThing\""},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--scene", "5", "--data-dir", dir.File("d")},
         "--scene 5: no such build index"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--script", dir.File("none.jsonl")},
         "none.jsonl: cannot open the script"},
    };
    // The message is searched for as a part of the error stream, so paths or other text may
    // surround it; the exit code must be 2 whichever stage refuses the input.
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args, dir);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
    }
}

// One run has to report all three problems, so the check must carry on after a missing file, a bad
// object and a file that does not parse.
TEST(Runner, CheckScenesPrintsEveryErrorAndExitsOne) {
    TempDir dir;
    dir.Write("scenes/build.json",
              R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"},
                                                 {"index": 2, "file": "missing.json"}]})");
    // The second object repeats the id of the first, so the error is placed at objects[1].
    dir.Write("scenes/a.json", R"({"objects": [{"id": "x"}, {"id": "x"}]})");
    // The brace that closes too early is the first character after the line break, hence position
    // 2:1 in the message.
    dir.Write("scenes/b.json", "{\"objects\": [\n}");
    GameRun r = RunGame({"--check-scenes", "--scenes", dir.File("scenes")}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("scenes[2].file: build index 2 names a file that does not exist"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("a.json: objects[1].id: duplicate id \"x\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b.json:2:1: syntax error"), std::string::npos) << r.out;
    GameRun good = RunGame({"--check-scenes", "--scenes", SourcePath("scenes/demo")}, dir);
    EXPECT_EQ(good.exitCode, 0) << good.out;
}

} // namespace
} // namespace tk
