/*
 * Checks reading of gzipped scene files stored next to the plain path that callers ask for. A byte
 * table is written to disk as a .json.gz file, then read back either through the build list and a
 * scene load or directly with ReadTextFile. Callers name the .json path throughout; the .gz name
 * shows up only on disk and in the error text.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/Json.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TempDir;
using test::TestEngine;

// {"objects": [{"id": "p", "name": "Packed"}]}, gzipped.
const unsigned char kPackedScene[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff, 0xab, 0x56,
                                      0xca, 0x4f, 0xca, 0x4a, 0x4d, 0x2e, 0x29, 0x56, 0xb2, 0x52, 0x88, 0xae,
                                      0x56, 0xca, 0x4c, 0x01, 0xd2, 0x4a, 0x05, 0x4a, 0x3a, 0x0a, 0x4a, 0x79,
                                      0x89, 0xb9, 0xa9, 0x20, 0x4e, 0x40, 0x62, 0x72, 0x76, 0x6a, 0x8a, 0x52,
                                      0x6d, 0x6c, 0x2d, 0x00, 0x08, 0x46, 0xdb, 0x35, 0x2c, 0x00, 0x00, 0x00};

std::string Packed(size_t bytes = sizeof kPackedScene) {
    // The length is passed because the bytes contain zeros, where a plain C string would end. A
    // smaller count gives a truncated file.
    return std::string(reinterpret_cast<const char*>(kPackedScene), bytes);
}

TEST(GzipScenes, AGzippedSceneStandsInForAMissingOne) {
    TempDir dir;
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 1, "name": "level", "file": "level.json"}]})");
    dir.Write("scenes/level.json.gz", Packed());
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(dir.File("scenes"), problems);
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, dir.File("scenes/level.json")) << "the entry keeps the file's own name";

    // The entry's path names a file that does not exist, so finding "Packed" shows the load itself
    // fell back to the .gz.
    TestEngine t;
    t.engine.scenes().SetBuildList(entries);
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.File("scenes")));
    t.engine.LoadSceneNow(1);
    EXPECT_NE(t.engine.Find("Packed"), nullptr);

    // A plain file, where there is one, is the one read (an unpacked scene being edited).
    dir.Write("scenes/level.json", R"({"objects": [{"id": "p", "name": "Plain"}]})");
    std::string text;
    ASSERT_TRUE(ReadTextFile(dir.File("scenes/level.json"), text));
    EXPECT_NE(text.find("Plain"), std::string::npos);
}

TEST(GzipScenes, ADamagedGzipIsAnErrorThatNamesTheFile) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = Packed();
    // XOR with a nonzero value is certain to change the byte. Index 20 lies past the 10-byte gzip
    // header, so the file still starts like gzip and fails later.
    flipped[20] = static_cast<char>(flipped[20] ^ 0x55);
    const Case cases[] = {
        {"cut short", Packed(30)}, {"not gzip at all", "plain text"}, {"a changed byte", flipped}};
    for (const Case& c : cases) {
        dir.Write("level.json.gz", c.bytes);
        // Fresh strings for each case, so no message or text carries over from the case before.
        std::string text, why;
        EXPECT_FALSE(ReadTextFile(dir.File("level.json"), text, &why)) << c.what;
        EXPECT_NE(why.find(dir.File("level.json.gz")), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(text.empty()) << c.what;
    }
}

} // namespace
} // namespace tk
