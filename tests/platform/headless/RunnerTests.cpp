/*
 * Runs the game as a command-line program and judges it from outside, by its exit code, its two
 * output streams and the files it leaves. Each test owns a temporary folder that holds its script,
 * trace and store, so a test that needs two independent runs takes two folders, and one that needs
 * carried-over state reuses one. The exit codes form a contract: 0 for a completed run, 1 for
 * scene errors found or a trace that could not be written, 2 for bad input.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "support/FullDisk.h"
#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

// The store lands in the "data" folder under `dir`, so two runs given the same `dir` share stored
// values and two given different ones start apart. Only the trace target varies between callers;
// scenes, script and seed stay fixed, which is what makes runs comparable.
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
    // The later checks read the trace by position, so they rest on the order in which the script's
    // actions happen: the key at 0.5 s comes before the scripted call, and the pause comes before
    // the resume.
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
    // The time is matched within 0.02 s, so 0.48 to 0.52 passes; the values themselves are
    // compared exactly.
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
    EXPECT_EQ(Str(logs[0], "message"), "Demo beacon started with 0 pings");
}

TEST(Runner, SameSeedScriptAndFilesGiveAByteIdenticalTrace) {
    // Two folders are essential: a second run over the first one's store would start with 2 pings
    // instead of 0, and the traces would differ for that reason alone.
    TempDir a, b;
    ASSERT_EQ(RunGame(DemoRun(a, a.File("trace.jsonl")), a).exitCode, 0);
    ASSERT_EQ(RunGame(DemoRun(b, b.File("trace.jsonl")), b).exitCode, 0);
    std::string ta, tb;
    ReadTextFile(a.File("trace.jsonl"), ta);
    ReadTextFile(b.File("trace.jsonl"), tb);
    // Two empty strings are equal too, so without this check a pair of unreadable traces would
    // pass the comparison.
    EXPECT_FALSE(ta.empty());
    EXPECT_EQ(ta, tb);
}

TEST(Runner, StoredValuesCarryIntoTheNextRun) {
    TempDir dir;
    // The first run pings twice and leaves 2 in the store under `dir`. The second run uses the
    // same data folder, so its greeting must count from 2, where a fresh folder gives 0.
    ASSERT_EQ(RunGame(DemoRun(dir, dir.File("first.jsonl")), dir).exitCode, 0);
    GameRun second = RunGame(DemoRun(dir, "-"), dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Demo beacon started with 2 pings"), std::string::npos);
}

TEST(Runner, BadInputExitsWithTwoAndSaysWhereAndWhat) {
    TempDir dir;
    // The first line is valid, so the expected ":2:" shows that the reported number is that of the
    // faulty line.
    std::string badScript =
        dir.Write("bad.jsonl", "{\"t\": 0, \"load\": 0}\n{\"t\": 1, \"key\": \"Q\", \"down\": true}\n");
    // The argument alone is 100000 characters, past the 65536 bytes of 64 KB, so the line is
    // refused for its length although its JSON is well formed.
    std::string longLine = dir.Write("long.jsonl", "{\"t\": 0, \"call\": \"A.B\", \"arg\": \"" +
                                                       std::string(100000, 'x') + "\"}\n");
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "file": "broken.json"}]})");
    dir.Write("scenes/broken.json", R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
    // `message` is a fragment that must occur somewhere in the error output, so a case may leave
    // out the text around it.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The paths here are plain strings; the store and the link that some cases name are created
    // below, before the first run. The trace cases reach the store by its own path, by a path with
    // "/./" in it and through a symbolic link, so comparing path text alone would not be enough to
    // pass.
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
        // Outputs go only to regular files, and never over the store.
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("d"), "--trace",
          "/dev/full"},
         "--trace /dev/full: it is a device, not a regular file"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("d"), "--trace",
          dir.File("d/store.db")},
         "--trace " + dir.File("d/store.db") + ": it is the game's store"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("d"), "--trace",
          dir.File("d/./store.db-journal")},
         "it is the game's store journal"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("d"), "--trace",
          dir.File("store-link")},
         "--trace " + dir.File("store-link") + ": it is the game's store"},
        {{"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("d"), "--script",
          longLine},
         longLine + ":1: the line is longer than 64 KB"},
    };
    {
        // The store of an earlier run, which a link names too.
        std::filesystem::create_directories(dir.File("d"));
        // The store must exist for the link to resolve to a real file. An empty file will do,
        // since SQLite takes a zero-length file as an empty database.
        dir.Write("d/store.db", "");
        std::filesystem::create_symlink(dir.File("d/store.db"), dir.File("store-link"));
    }
    for (const Case& c : cases) {
        GameRun r = RunGame(c.args, dir);
        EXPECT_EQ(r.exitCode, 2) << c.message << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot: " << r.err;
    }
}

TEST(Runner, CheckScenesPrintsEveryErrorAndExitsOne) {
    TempDir dir;
    // Three separate faults, one per build index: a duplicate id, a syntax error and a missing
    // file. Finding all three messages in one run shows that the check goes on after its first
    // error.
    dir.Write("scenes/build.json",
              R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"},
                                                 {"index": 2, "file": "missing.json"}]})");
    dir.Write("scenes/a.json", R"({"objects": [{"id": "x"}, {"id": "x"}]})");
    // The closing brace arrives while the array is still open, as the first character of the
    // second line, hence the position 2:1 expected below.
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

namespace tk {
namespace {

// A trace that fills the disk it is written to ends the run with a clear error and exit code 1,
// and the file ends at its last whole line. A 64 KB tmpfs where the machine lets a test mount one,
// else a file size limit on the game process, which fails its writes the same way.
TEST(Runner, ATraceThatCannotBeWrittenEndsTheRunAndSaysWhy) {
    TempDir dir;
    std::string presses;
    for (int i = 0; i < 4000; ++i) // well over 64 KB of trace
        presses += "{\"t\":" + std::to_string(i * 0.05) +
                   ",\"key\":\"W\",\"down\":" + (i % 2 ? "false" : "true") + "}\n";
    std::string script = dir.Write("presses.jsonl", presses);
    // The callback's result becomes the verdict: 0 when the mounted disk was used, 1 when the file
    // size limit stood in for it, and 10 to 13 for the check that failed.
    int verdict = FullDisk::Run(dir.path(), [&](FullDisk& disk) {
        if (!disk.mounted()) {
            // By default SIGXFSZ kills a process that writes past its limit. Ignored, it lets the
            // write fail with an error the game can report, and both the ignored signal and the
            // limit pass on to the processes started from here.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string trace = (disk.dir() / "trace.jsonl").string();
        GameRun r = RunGame({"--headless", "--scenes", SourcePath("scenes/demo"), "--script", script,
                             "--trace", trace, "--data-dir", (disk.dir() / "data").string()},
                            dir);
        if (r.exitCode != 1) return 10;
        if (r.err.find("cannot write the trace " + trace) == std::string::npos) return 11;
        std::string text;
        ReadTextFile(trace, text);
        // The size test comes first, so `back()` is not called on an empty string, and a trace
        // that could not be read ends here with 12 as well.
        if (text.size() < 1000 || text.back() != '\n') return 12; // whole lines only
        size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        // One event per newline: a line that the reader does not turn into an event makes the
        // counts differ.
        if (ReadTrace(text).size() != lines) return 13;
        return disk.mounted() ? 0 : 1;
    });
    EXPECT_TRUE(verdict == 0 || verdict == 1)
        << "10: exit code, 11: the message, 12: a cut line, 13: a line that is no event (code " << verdict
        << ")";
}

} // namespace
} // namespace tk
