// tanker-run in a browser page: the command line comes from the page address (?arg=--log).

#include <iostream>
#include <string>
#include <vector>

#include "app/TankerRunHooks.h"
#include "platform/headless/CommandLine.h"
#include "platform/web/WebRunner.h"

// Parses the arguments with the same parser and bot goals as the desktop program, then passes the
// options to the web runner, whose return value becomes the exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tk::GameHooks hooks = tk::TankerRunHooks();
    tk::RunOptions options;
    std::string error;
    if (!tk::ParseCommandLine(args, options, error, hooks.botGoals)) {
        std::cerr << "tanker-run: " << error << "\n";
        return 2;
    }
    // Options can parse correctly and still be refused: Help mode ends here with 2.
    if (options.mode != tk::RunOptions::Mode::Play) {
        std::cerr << "tanker-run: the page plays the game; --headless, --check-scenes and --help are "
                     "for the desktop program\n";
        return 2;
    }
    return tk::RunWeb(options, hooks, std::cerr);
}
