/*
 * Runs the game on small scene folders written to a temporary directory, to pin down when scene
 * files are read and when their errors surface. Two tests start the whole program through RunGame
 * and judge it by exit code, output and trace. The last one works inside the process, sharing one
 * FileSceneSource between direct Check calls and the engine's loads. In each of them the files
 * must be on disk before the run or load that is to see them.
 */
#include <chrono>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/scene_io/BuildList.h"
#include "support/RunGame.h"
#include "support/TestEngine.h"
#include "support/TraceReader.h"

namespace tk {
namespace {

using namespace test;

// A menu that loads, and a level file, listed under two build indices, that does not.
void WriteBrokenLevel(const TempDir& dir) {
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "name": "menu", "file": "menu.json"},
      {"index": 1, "file": "level.json"}, {"index": 2, "file": "level.json"}]})");
    dir.Write("scenes/menu.json", R"({"objects": [{"id": "a", "name": "A"}]})");
    dir.Write("scenes/level.json", R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
}

TEST(LeanStart, TheStartReadsOnlyTheSceneItOpens) {
    TempDir dir;
    WriteBrokenLevel(dir);
    // The script asks for scene 1 at 0.1 s, so the broken file is met while the menu is already
    // running and not during the start.
    dir.Write("load.jsonl", "{\"t\": 0.1, \"load\": 1}\n");
    GameRun r = RunGame({"--headless", "--scenes", dir.File("scenes"), "--data-dir", dir.File("d"),
                         "--script", dir.File("load.jsonl"), "--trace", dir.File("trace.jsonl")},
                        dir);
    ASSERT_EQ(r.exitCode, 0) << "a broken level does not stop the menu from starting: " << r.err;
    std::string text;
    ASSERT_TRUE(ReadTextFile(dir.File("trace.jsonl"), text));
    bool reported = false;
    // The flag gathers over all log events, but the level and both message parts must match within
    // one event, so fragments spread over several events do not count.
    for (const Value& e : OfKind(ReadTrace(text), "log"))
        reported = reported ||
                   (Str(e, "level") == "error" &&
                    Str(e, "message").find("Scene 1 was not loaded: ") != std::string::npos &&
                    Str(e, "message").find("unknown component type \"NoSuchThing\"") != std::string::npos);
    EXPECT_TRUE(reported) << "the level's problem is logged when it is loaded";

    // Naming build index 2 makes the same broken file the start scene. The error then ends the run
    // with code 2, where loading it from the script left the code at 0.
    GameRun start = RunGame(
        {"--headless", "--scenes", dir.File("scenes"), "--data-dir", dir.File("d"), "--scene", "2"}, dir);
    EXPECT_EQ(start.exitCode, 2);
    EXPECT_NE(start.err.find("level.json: objects[0].components[0].type"), std::string::npos) << start.err;
}

TEST(LeanStart, TheSceneCheckReadsEachFileOnce) {
    TempDir dir;
    WriteBrokenLevel(dir);
    GameRun r = RunGame({"--check-scenes", "--scenes", dir.File("scenes")}, dir);
    EXPECT_EQ(r.exitCode, 1);
    std::string line = "level.json: objects[0].components[0].type: unknown component type";
    size_t first = r.out.find(line);
    ASSERT_NE(first, std::string::npos) << r.out;
    // Searching from one past the first hit finds any later copy of the line, which would appear
    // if the file were reported once per build index.
    EXPECT_EQ(r.out.find(line, first + 1), std::string::npos) << "two build indices, one file: " << r.out;
    EXPECT_NE(r.out.find("1 error(s)"), std::string::npos) << r.out;
}

TEST(LeanStart, ASceneFileIsReadAgainOnlyWhenItOrItsPrefabChanges) {
    TempDir dir;
    dir.Write("scenes/prefabs/sign.json", R"({"objects": [{"id": "sign", "name": "Sign"}]})");
    std::string file = dir.Write("scenes/level.json", R"({"objects": [{"id": "s", "prefab": "sign"}]})");
    TestEngine t;
    t.engine.scenes().SetBuildList({{1, "level", file}});
    auto source = std::make_unique<FileSceneSource>(dir.File("scenes"));
    // The reference has to be taken before the move below empties the pointer, and it is usable
    // only while the engine keeps the source.
    FileSceneSource& files = *source;
    t.engine.scenes().SetSource(std::move(source));
    EXPECT_TRUE(files.Check({1, "level", file}).empty());
    t.engine.LoadSceneNow(1);
    ASSERT_NE(t.engine.Find("Sign"), nullptr);

    // Same size, new content: the write time tells (set apart by hand, as the file system's clock may
    // be coarser than the time between two writes).
    auto before = std::filesystem::last_write_time(dir.File("scenes/prefabs/sign.json"));
    // The level file stays untouched here, so the next load can find the new name only by looking
    // at the prefab that the level refers to.
    dir.Write("scenes/prefabs/sign.json", R"({"objects": [{"id": "sign", "name": "Door"}]})");
    std::filesystem::last_write_time(dir.File("scenes/prefabs/sign.json"), before + std::chrono::seconds(1));
    t.engine.LoadSceneNow(1);
    EXPECT_EQ(t.engine.Find("Sign"), nullptr);
    EXPECT_NE(t.engine.Find("Door"), nullptr) << "a changed prefab is read again";

    dir.Write("scenes/level.json", R"({"objects": [{"id": "s", "prefab": "nope"}]})");
    EXPECT_FALSE(files.Check({1, "level", file}).empty());
    t.engine.LoadSceneNow(1);
    // The count covers the whole test: the two good loads logged no error, and the missing prefab
    // was logged once although both Check and the load met it.
    EXPECT_EQ(t.log.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace tk
