// SIGTERM to a headless game: the run stops after its frame and closes as a window does, so a write
// queued behind another process's lock gets its last try instead of being dropped.

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "platform/scene_io/Json.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

extern char** environ;

namespace tk {
namespace {

using namespace test;

// Waits up to `seconds` for `text` in the file at `path`; false when it never came.
bool WaitFor(const std::string& path, const std::string& text, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::string now;
        if (ReadTextFile(path, now) && now.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The last "demoPings" value the trace shows the game writing, landed or queued.
int LastWritten(const std::string& trace) {
    std::string text;
    ReadTextFile(trace, text);
    size_t at = text.rfind("\"key\":\"demoPings\",\"value\":");
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 26));
}

TEST(StopSignals, SigtermEndsAHeadlessRunCleanlyAndAWriteQueuedBehindALockLands) {
    TempDir dir;
    {
        std::ofstream presses(dir.File("presses.jsonl"));
        // A press every 100 s of game time: the game spends some real time between its writes.
        for (int i = 0; i < 700; ++i)
            presses << "{\"t\":" << i * 50 << ",\"key\":\"W\",\"down\":" << (i % 2 == 0 ? "true" : "false")
                    << "}\n";
    }
    const std::string trace = dir.File("trace.jsonl"), data = dir.File("data");
    std::vector<std::string> args = {GameExecutable(),
                                     "--headless",
                                     "--scenes",
                                     SourcePath("scenes/demo"),
                                     "--script",
                                     dir.File("presses.jsonl"),
                                     "--until",
                                     "36000",
                                     "--trace",
                                     trace,
                                     "--flush-trace",
                                     "--data-dir",
                                     data};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the game writes, another process takes the file's lock; the game's next write queues. The
    // game is held still while the lock is taken, so that its own writes, one after another, do not
    // keep the other process out.
    bool writing = WaitFor(trace, "\"kind\":\"store\"", 20);
    sqlite3* other = nullptr;
    bool locked = false;
    if (writing && sqlite3_open((data + "/store.db").c_str(), &other) == SQLITE_OK) {
        for (int attempt = 0; attempt < 200 && !locked; ++attempt) {
            kill(pid, SIGSTOP);
            int stopped = 0;
            waitpid(pid, &stopped, WUNTRACED);
            locked = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            kill(pid, SIGCONT);
            if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string lockError = other ? sqlite3_errmsg(other) : "";
    bool queued = locked && WaitFor(trace, "\"status\":\"queued\"", 20);
    kill(pid, SIGTERM);
    // The game is now in its last try, which waits for the lock: let go of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (locked) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(writing && locked && queued)
        << "writing " << writing << ", locked " << locked << ", queued " << queued << ": " << lockError;

    std::string err;
    ReadTextFile(dir.File("stderr.txt"), err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
        << "status " << status << ": " << err;
    EXPECT_NE(err.find("stopped by SIGTERM"), std::string::npos) << err;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data + "/store.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'demoPings'", -1, &read, nullptr);
    int stored = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
    sqlite3_finalize(read);
    sqlite3_close(db);
    EXPECT_EQ(stored, LastWritten(trace)) << "the queued write was dropped";
}

} // namespace
} // namespace tk
