/*
 * Checks how a URL reaches an external opener program, first through an injected spawn function
 * that records the argument vector, then through real child processes. The recording tests cover
 * the exact arguments and the refusal of bad addresses by Application before its backend runs. The
 * later tests let touch, echo and true play the opener. A child started through SpawnDirect is
 * waited for by the test, while one started through Open is collected by Poll.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/scene_io/Json.h"
#include "platform/services/Application.h"
#include "platform/services/XdgOpenBackend.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

TEST(XdgOpenBackend, TheAddressIsOneArgumentOfXdgOpen) {
    std::vector<std::vector<std::string>> spawned;
    XdgOpenBackend backend("xdg-open", [&](const std::vector<std::string>& argv, pid_t& child) {
        spawned.push_back(argv);
        child = 0;
        return 0;
    });
    // A shell would end the command at the &, so comparing the whole vector shows that the address
    // is passed on unsplit and unescaped.
    const std::string address = "https://example.com/a?x=1&y=2#frag";
    std::string error;
    EXPECT_TRUE(backend.Open(address, error)) << error;
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", address}));
}

TEST(XdgOpenBackend, TheGateStandsBeforeTheSpawn) {
    TestEngine t;
    std::vector<std::vector<std::string>> spawned;
    Application& app = t.engine.service<Application>();
    app.SetUrlBackend(
        std::make_unique<XdgOpenBackend>("xdg-open", [&](const std::vector<std::string>& argv, pid_t& child) {
            spawned.push_back(argv);
            child = 0;
            return 0;
        }));
    EXPECT_FALSE(app.OpenURL("https://example.com/$(touch /tmp/owned)"));
    EXPECT_FALSE(app.OpenURL("--help"));
    EXPECT_TRUE(spawned.empty());
    // An accepted address must reach the recorder, or the empty list above would prove nothing.
    EXPECT_TRUE(app.OpenURL("itms-apps://apps.apple.com/app/id1"));
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0][1], "itms-apps://apps.apple.com/app/id1");
}

TEST(XdgOpenBackend, ASpawnFailureIsReportedWithItsReason) {
    XdgOpenBackend hooked("xdg-open", [](const std::vector<std::string>&, pid_t&) { return ENOENT; });
    std::string error;
    EXPECT_FALSE(hooked.Open("https://example.com", error));
    EXPECT_EQ(error, "xdg-open could not be started: No such file or directory");

    XdgOpenBackend missing("tanker-run-no-such-opener");
    error.clear();
    // No spawn function is given here, so this ENOENT comes from the real attempt to start the
    // program.
    EXPECT_FALSE(missing.Open("https://example.com", error));
    EXPECT_EQ(error, "tanker-run-no-such-opener could not be started: No such file or directory");
    EXPECT_EQ(missing.runningHelpers(), 0u);
}

TEST(XdgOpenBackend, TheRealSpawnRunsTheProgramWithTheAddressAsItsArgument) {
    // `touch` stands in for xdg-open: the file it creates proves the argument arrived whole.
    TempDir dir;
    std::string target = dir.File("opened here & there; $(x)");
    pid_t child = 0;
    ASSERT_EQ(XdgOpenBackend::SpawnDirect({"touch", target}, child), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(access(target.c_str(), F_OK), 0);
}

TEST(XdgOpenBackend, TheHelperDoesNotWriteToOurStandardOutput) {
    // Standard output may carry the trace: the helper's goes to /dev/null.
    TempDir dir;
    std::string captured = dir.File("stdout.txt");
    // Flush first, or text already buffered would land in the captured file once descriptor 1 is
    // redirected.
    fflush(stdout);
    int saved = dup(1);
    int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 1);
    // Nothing may return early before descriptor 1 is restored, so the results are only stored
    // here and asserted afterwards.
    pid_t child = 0;
    int rc = XdgOpenBackend::SpawnDirect({"echo", "https://example.com/should-not-appear"}, child);
    int status = -1;
    if (rc == 0) waitpid(child, &status, 0);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(file);

    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string text;
    ASSERT_TRUE(ReadTextFile(captured, text));
    EXPECT_EQ(text, "");
}

TEST(XdgOpenBackend, FinishedHelpersAreReapedWithoutWaiting) {
    XdgOpenBackend backend("true");
    std::string error;
    ASSERT_TRUE(backend.Open("https://example.com", error)) << error;
    // Expecting 1 relies on runningHelpers not collecting children itself, since the child may
    // already have exited.
    EXPECT_EQ(backend.runningHelpers(), 1u);
    // `true` exits at once; Poll never blocks, so look a bounded number of times.
    for (int i = 0; i < 500 && backend.runningHelpers() > 0; ++i) {
        // At 10 ms a turn, 500 turns allow about five seconds.
        usleep(10000);
        backend.Poll();
    }
    EXPECT_EQ(backend.runningHelpers(), 0u);
}

} // namespace
} // namespace tk
