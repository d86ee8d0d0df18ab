// tanker-run: the game. Plays in a window, or headless for tests, bots, replays and benchmarks.

#include <iostream>
#include <string>
#include <vector>

#include "app/TankerRunHooks.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/NavBakeTool.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/WindowRunner.h"

// Builds the hooks first, since the parser and the usage text both take their bot goals, then
// hands the parsed options to the runner for the chosen mode, whose return value becomes the exit
// code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tk::GameHooks hooks = tk::TankerRunHooks();
    tk::RunOptions options;
    std::string error;
    // Bad arguments print the error and the usage to stderr and exit with 2, while Help prints the
    // same usage to stdout and exits with 0.
    if (!tk::ParseCommandLine(args, options, error, hooks.botGoals)) {
        std::cerr << "tanker-run: " << error << "\n" << tk::UsageText(hooks.botGoals);
        return 2;
    }
    switch (options.mode) {
    case tk::RunOptions::Mode::Help:
        std::cout << tk::UsageText(hooks.botGoals);
        return 0;
    case tk::RunOptions::Mode::CheckScenes:
        return tk::RunSceneCheck(options, std::cout);
    case tk::RunOptions::Mode::BakeNav:
        // An empty scenesDir falls back to the default folder.
        return tk::RunNavBake(options.scenesDir.empty() ? tk::DefaultScenesDirectory() : options.scenesDir,
                              std::cout);
    case tk::RunOptions::Mode::Headless:
        return tk::RunHeadless(options, hooks, std::cerr, tk::CreateOffscreenBackend);
    case tk::RunOptions::Mode::Play:
        return tk::RunWindow(options, hooks, std::cerr, argc > 0 ? argv[0] : "tanker-run");
    }
    // Reached only when the mode matches no case, since each case returns.
    return 0;
}
