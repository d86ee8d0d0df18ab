#pragma once
// Runs the built tanker-run program the way a bot or a test harness does, capturing its output.

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "platform/scene_io/Json.h"
#include "support/TempDir.h"

namespace tk::test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string GameExecutable() {
    if (const char* env = std::getenv("TANKER_RUN")) return env;
    return std::string(TANKER_BINARY_DIR) + "/tanker-run";
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs tanker-run with `args`; output goes through files in `dir`.
inline GameRun RunGame(const std::vector<std::string>& args, const TempDir& dir) {
    std::string cmd = Quote(GameExecutable());
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    std::string outFile = dir.File("stdout.txt"), errFile = dir.File("stderr.txt");
    cmd += " >" + Quote(outFile) + " 2>" + Quote(errFile);
    int status = std::system(cmd.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ReadTextFile(outFile, r.out);
    ReadTextFile(errFile, r.err);
    return r;
}

inline std::string SourcePath(const std::string& relative) {
    return std::string(TANKER_SOURCE_DIR) + "/" + relative;
}

} // namespace tk::test
