/*
 * Runs the built game as a real process on a private Xvfb display and checks it from outside:
 * keys, clicks and resizes go in through xdotool, and the results are read from the trace file,
 * screen grabs and the exit code. The X server has to start first, because its display name goes
 * into the game's environment. Child owns both processes and ends them when a test leaves its
 * scope, also after a failed ASSERT. The last test instead runs the game through the shell with no
 * display at all.
 */
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/RunGame.h"
#include "support/ScreenGrab.h"
#include "support/TraceReader.h"
#include "support/WindowClose.h"

extern char** environ;

namespace tk {
namespace {

using namespace test;

// Looks for an executable file in each PATH directory, so that a test can skip where a tool is not
// installed. With PATH unset it tries /usr/bin and /bin; empty entries, as in "/a::/b", are passed
// over.
bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// A process started by the test, stopped by it at the end if it is still running.
class Child {
public:
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& log) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The given variables replace the test's own, and DISPLAY is only ever the given one.
        std::vector<std::string> envStrings(env);
        // Compares names up to and including the '=': a given "PATH=/x" replaces "PATH=/usr/bin"
        // through the five characters "PATH=", while "PATHS=1" stays. Each given entry must
        // therefore contain an '='.
        auto replaced = [&](const char* entry) {
            if (std::strncmp(entry, "DISPLAY=", 8) == 0) return true;
            for (const std::string& e : env)
                if (e.compare(0, e.find('=') + 1, entry, 0, e.find('=') + 1) == 0) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!replaced(*e)) envStrings.emplace_back(*e);
        // The pointers are taken once envStrings is complete; a later emplace_back could move the
        // strings and leave them dangling.
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries these actions out in the order added: descriptor 1 is opened on the
        // log, then copied to 2, so both streams share one file. The other way round, stderr would
        // go to the test's own output.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        int rc = posix_spawnp(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // After a failed spawn the pid has no defined value, and the destructor must not signal
        // whatever it happens to name.
        if (rc != 0) m_pid = -1;
        return m_pid > 0;
    }
    /// Waits up to `seconds` for the process to end; true with its exit code when it did.
    bool Wait(double seconds, int& exitCode) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Polls every 20 ms and looks at the process before the clock, so a process that has
        // already ended is noticed even with zero seconds. With nothing running the loop is
        // skipped and exitCode stays untouched.
        while (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // The process is reaped now and the system may reuse its pid, so it is forgotten
                // before anything could signal it again.
                m_pid = -1;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // SIGTERM leaves five seconds for an orderly end. SIGKILL cannot be ignored, so the blocking
    // waitpid after it returns and leaves no zombie behind.
    ~Child() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int code;
        if (!Wait(5, code)) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    // -1 while there is nothing to wait for or signal: before a start, after a failed one and once
    // the process is reaped.
    pid_t m_pid = -1;
};

// Returns what a shell command wrote to its standard output. The exit status is not reported, so
// callers judge by the text; a window search that fails shows as an empty result.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Waits until the trace holds an event for which `match` is true; false after `seconds`.
template <class F>
bool WaitForTrace(const std::string& file, double seconds, F match) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The whole file is read again on each round because the game is still adding to it.
        // Events from before the call count too, so one that came early is not missed, but `match`
        // must be narrow enough not to hit an older event.
        std::string text;
        ReadTextFile(file, text);
        for (const Value& e : ReadTrace(text))
            if (match(e)) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Starts Xvfb on a free display; the display name, or "" when it did not start.
std::string StartXvfb(Child& xvfb, TempDir& dir) {
    // Xvfb chooses a free display and writes its number to the -displayfd descriptor once it is
    // ready. The pipe is made without close-on-exec, so the write end keeps its number in the
    // child.
    int ready[2];
    if (pipe(ready) != 0) return "";
    bool started = xvfb.Start(
        {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        {}, dir.File("xvfb.log"));
    // The test's own copy of the write end has to be closed before the read. Otherwise an Xvfb
    // that dies without writing would never produce end of file, and the read would block for
    // good.
    close(ready[1]);
    char number[16] = {};
    // One byte is held back for the terminating zero that atoi needs. An answer of "99" and a
    // newline becomes ":99".
    ssize_t got = started ? read(ready[0], number, sizeof number - 1) : 0;
    close(ready[0]);
    return got > 0 ? ":" + std::to_string(std::atoi(number)) : "";
}

TEST(Window, RealKeysAndClicksReachTheGameAndClosingTheWindowQuits) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    TempDir dir;

    // Locals are destroyed in reverse order, so the game is stopped before the X server it draws
    // on, and the directory with their logs goes last.
    Child xvfb;
    std::string display = StartXvfb(xvfb, dir);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    std::string trace = dir.File("trace.jsonl");
    Child game;
    ASSERT_TRUE(game.Start({GameExecutable(), "--windowed", "--scenes", SourcePath("scenes/demo"), "--trace",
                            trace, "--data-dir", dir.File("data")},
                           {"DISPLAY=" + display}, dir.File("game.log")));
    // Prefix for shell commands; timeout ends an xdotool call whose --sync wait would otherwise go
    // on for ever.
    std::string env = "DISPLAY=" + display + " timeout 20 ";
    // Prints the window's id in decimal with a newline. stoul stops at the newline but throws on
    // empty text, hence the check before it.
    std::string id = Capture(env + "xdotool search --sync --name '^Tanker Run$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(id.empty()) << "no game window appeared";
    unsigned long window = std::stoul(id);
    ASSERT_TRUE(WaitForTrace(trace, 20, [](const Value& e) { return Str(e, "kind") == "scene"; }));

    std::string w = std::to_string(window);
    // No window manager runs here to hand out the focus, and the key goes to the focused window,
    // so focus comes first.
    ASSERT_EQ(std::system((env + "xdotool windowfocus --sync " + w + " key w").c_str()), 0);
    EXPECT_TRUE(WaitForTrace(trace, 20, [](const Value& e) {
        return Str(e, "kind") == "store" && Str(e, "key") == "demoPings" && Num(e, "value") == 1;
    })) << "the W key pings the beacon";
    ASSERT_EQ(std::system((env + "xdotool mousemove --window " + w + " 512 288 click 1").c_str()), 0);
    EXPECT_TRUE(WaitForTrace(trace, 20, [](const Value& e) {
        return Str(e, "kind") == "log" &&
               Str(e, "message").find("pointer press at (512, 288)") != std::string::npos;
    })) << "the click reaches the game at the middle of the reference screen";

    ASSERT_TRUE(AskWindowToClose(display, window));
    int exitCode = -1;
    ASSERT_TRUE(game.Wait(20, exitCode)) << "the game did not quit when its window was closed";
    EXPECT_EQ(exitCode, 0);
    // The process has ended, so the trace grows no further and one second is enough.
    EXPECT_TRUE(WaitForTrace(
        trace, 1, [](const Value& e) { return Str(e, "message") == "The window was closed; quitting"; }));
}

TEST(Window, ExternalPagesOpenThroughTheSystemOpenerWithTheCheckedAddress) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    TempDir dir;
    Child xvfb;
    std::string display = StartXvfb(xvfb, dir);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    // A stand-in for the desktop's opener, found first on PATH: it writes down what it was given.
    std::string bin = dir.File("bin");
    ASSERT_EQ(std::system(("mkdir -p " + Quote(bin)).c_str()), 0);
    std::string opened = dir.File("opened.txt");
    {
        // The inner scope closes the file, so the script is completely written before it runs. It
        // prints one line per argument, which makes a split address show up as an extra line, and
        // it appends because each page runs it anew.
        std::ofstream opener(bin + "/xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " << Quote(opened) << "\n";
    }
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    std::string script = dir.File("more.jsonl");
    {
        std::ofstream out(script);
        out << "{\"t\":1,\"call\":\"MainMenuController.More\"}\n"
            << "{\"t\":1.5,\"call\":\"MainMenuController.PrivacyPolicy\"}\n";
    }
    std::string trace = dir.File("trace.jsonl");
    const char* path = std::getenv("PATH");
    Child game;
    ASSERT_TRUE(game.Start(
        {GameExecutable(), "--windowed", "--script", script, "--trace", trace, "--data-dir", dir.File("data"),
         "--settings", SourcePath("settings/build-settings.json")},
        {"DISPLAY=" + display, "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin")}, dir.File("game.log")));
    // Leaves as soon as both lines are there. After 30 seconds it falls through, and the
    // comparison below shows whatever was written.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text;
    while (std::chrono::steady_clock::now() < until) {
        text.clear();
        ReadTextFile(opened, text);
        if (std::count(text.begin(), text.end(), '\n') >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(text, "https://example.com/tanker-run/developer\nhttps://example.com/tanker-run/privacy\n")
        << "the opener ran with exactly the pages' addresses, one argument each";
    EXPECT_TRUE(WaitForTrace(trace, 5, [](const Value& e) {
        return Str(e, "kind") == "url" && Str(e, "address") == "https://example.com/tanker-run/developer";
    }));
}

TEST(Window, FullScreenWithoutAWindowManagerAndAResizeFillTheRealWindow) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    TempDir dir;
    Child xvfb; // a plain X server: no window manager to carry out a full-screen request
    std::string display = StartXvfb(xvfb, dir);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    std::string trace = dir.File("trace.jsonl");
    Child game;
    ASSERT_TRUE(game.Start({GameExecutable(), "--windowed", "--scenes", SourcePath("scenes"), "--scene", "1",
                            "--trace", trace, "--data-dir", dir.File("data")},
                           {"DISPLAY=" + display}, dir.File("game.log")));
    std::string env = "DISPLAY=" + display + " timeout 20 ";
    std::string id = Capture(env + "xdotool search --sync --name '^Tanker Run$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(id.empty()) << "no game window appeared";
    unsigned long window = std::stoul(id);
    std::string w = std::to_string(window);
    ASSERT_TRUE(WaitForTrace(trace, 20, [](const Value& e) { return Str(e, "kind") == "scene"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // F11: the game's picture fills the screen, letterboxed to 16:9 (1280 x 720 between bars of 40).
    ASSERT_EQ(std::system((env + "xdotool windowfocus --sync " + w + " key F11").c_str()), 0);
    // Nothing in the trace is waited for here; the pause gives the switch and the next frames time
    // to reach the screen before the grab.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Grab screen;
    ASSERT_TRUE(GrabWindow(display, 0, screen));
    ASSERT_EQ(screen.width, 1280);
    // The picture spans rows 40 to 760. The samples keep 4 rows away from each edge, 44 to 756
    // inside it and up to 36 or from 764 outside, so an edge that is off by a row or two does not
    // matter.
    EXPECT_GT(screen.LitShare(0, 44, 1280, 756), 0.97) << "the picture covers the whole screen";
    EXPECT_GT(screen.LitShare(0, 44, 120, 756), 0.9) << "also left of where the window was";
    EXPECT_LT(screen.LitShare(0, 0, 1280, 36), 0.02) << "the bar above the picture";
    EXPECT_LT(screen.LitShare(0, 764, 1280, 800), 0.02) << "the bar below it";

    // F11 again: a window of its old size; then the window is resized to 800 x 600.
    ASSERT_EQ(std::system((env + "xdotool key F11").c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string geometry = Capture(env + "xdotool getwindowgeometry " + w);
    EXPECT_NE(geometry.find("1024x576"), std::string::npos) << geometry;
    ASSERT_EQ(std::system((env + "xdotool windowsize --sync " + w + " 800 600").c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Grab resized;
    ASSERT_TRUE(GrabWindow(display, window, resized));
    ASSERT_EQ(resized.width, 800);
    ASSERT_EQ(resized.height, 600);
    // 800 x 450 between bars of 75.
    EXPECT_GT(resized.LitShare(0, 79, 800, 521), 0.97) << "the picture fills the window's width";
    // Here the picture spans rows 75 to 525, and the same 4 spare rows give 71 and 529 as the
    // limits of the bars.
    EXPECT_LT(resized.LitShare(0, 0, 800, 71), 0.02);
    EXPECT_LT(resized.LitShare(0, 529, 800, 600), 0.02);
}

TEST(Window, WithoutADisplayPlaySaysSoInOneLineAndNamesTheOtherCommands) {
    TempDir dir;
    // All three variables are removed, so neither a running X or Wayland session nor a preset SDL
    // driver can reach the game from the test's surroundings.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Quote(GameExecutable()) +
                      " --scenes " + Quote(SourcePath("scenes/demo")) + " --data-dir " +
                      Quote(dir.File("d")) + " 2>" + Quote(dir.File("err.txt"));
    int status = std::system(cmd.c_str());
    // system returns a wait status that has to be decoded first; -1 covers an end by signal.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3);
    std::string err;
    ReadTextFile(dir.File("err.txt"), err);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless --trace -"), std::string::npos) << err;
    EXPECT_NE(err.find("--screenshot-at"), std::string::npos) << err;
}

} // namespace
} // namespace tk
