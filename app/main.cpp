// tanker-run: the game. Plays in a window, or headless for tests, bots, replays and benchmarks.

#include <iostream>
#include <string>
#include <vector>

#include "game/checks/GameWatches.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/NavBakeTool.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/WindowRunner.h"

namespace {
// The game's parts that the runners reach through the platform's interfaces.
tk::GameHooks TankerRunHooks() {
    tk::GameHooks hooks;
    hooks.watches = tk::GameWatches();
    return hooks;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tk::RunOptions options;
    std::string error;
    if (!tk::ParseCommandLine(args, options, error)) {
        std::cerr << "tanker-run: " << error << "\n" << tk::UsageText();
        return 2;
    }
    switch (options.mode) {
    case tk::RunOptions::Mode::Help:
        std::cout << tk::UsageText();
        return 0;
    case tk::RunOptions::Mode::CheckScenes:
        return tk::RunSceneCheck(options, std::cout);
    case tk::RunOptions::Mode::BakeNav:
        return tk::RunNavBake(options.scenesDir.empty() ? tk::DefaultScenesDirectory() : options.scenesDir,
                              std::cout);
    case tk::RunOptions::Mode::Headless:
        return tk::RunHeadless(options, TankerRunHooks(), std::cerr, tk::CreateOffscreenBackend);
    case tk::RunOptions::Mode::Play:
        return tk::RunWindow(options, std::cerr, argc > 0 ? argv[0] : "tanker-run");
    }
    return 0;
}
