// tanker-run: the game. Plays in a window, or headless for tests, bots, replays and benchmarks.

#include <iostream>
#include <string>
#include <vector>

#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"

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
    case tk::RunOptions::Mode::Headless:
        return tk::RunHeadless(options, std::cerr);
    case tk::RunOptions::Mode::Play:
        std::cerr << "tanker-run: the game window is not built yet; running the headless game instead "
                     "(tanker-run --headless --help for its options)\n";
        if (!options.until) options.until = 30;
        if (options.trace.empty()) options.trace = "-";
        return tk::RunHeadless(options, std::cerr);
    }
    return 0;
}
