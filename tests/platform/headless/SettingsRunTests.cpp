/*
 * Starts the whole game headless on the demo scenes for a run of 0.1 and judges it from outside,
 * by exit code and error output. A usable settings file, or none on the command line, must end in
 * 0. A refused, malformed or missing one must end in 2 with an error that names the file.
 */
#include <gtest/gtest.h>

#include "support/RunGame.h"

namespace tk {
namespace {

using namespace test;

std::vector<std::string> DemoArgs(const TempDir& dir) {
    return {"--headless", "--scenes", SourcePath("scenes/demo"), "--data-dir", dir.File("data"),
            "--until",    "0.1"};
}

TEST(SettingsRun, TheGameStartsWithTheShippedOrANamedSettingsFile) {
    TempDir dir;
    EXPECT_EQ(RunGame(DemoArgs(dir), dir).exitCode, 0);

    std::vector<std::string> args = DemoArgs(dir);
    args.push_back("--settings");
    args.push_back(dir.Write("ok.json", R"({"testMode": false})"));
    GameRun r = RunGame(args, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(SettingsRun, BadSettingsStopTheRunWithFileAndPath) {
    TempDir dir;
    struct Case {
        std::string file;
        std::string message;
    };
    // The typo "tru" stands on the second line of the written text, so the expected message
    // carries :2: after the file name.
    const Case cases[] = {
        {dir.Write("bad.json", R"({"pages": {"storePage": "http://example.com/store"}})"),
         dir.File("bad.json") + ": pages.storePage: refused address 'http://example.com/store'"},
        {dir.Write("syntax.json", "{\n  \"testMode\": tru\n}"), dir.File("syntax.json") + ":2:"},
        {dir.File("missing.json"), dir.File("missing.json") + ": the settings file cannot be read"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = DemoArgs(dir);
        args.push_back("--settings");
        args.push_back(c.file);
        GameRun r = RunGame(args, dir);
        EXPECT_EQ(r.exitCode, 2) << c.file;
        // A substring is enough, so the wording after :2: may change freely.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace tk
