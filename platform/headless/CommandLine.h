#pragma once
// The command line of tanker-run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tk {

struct RunOptions {
    enum class Mode { Play, Headless, CheckScenes, BakeNav, Help };
    Mode mode = Mode::Play;
    int scene = 0;
    std::string script;
    std::string trace;
    std::optional<double> until;
    uint64_t seed = 0;
    std::string dataDir;
    std::string scenesDir;
    std::string settings;  ///< the build settings file; empty: the default one, if it exists
    std::string outputDir; ///< --output-dir: where a script's screenshots go; empty: the working folder
    double frameTime = 1.0 / 60.0;
    bool log = false;          ///< echo the game's log to stderr
    bool windowed = false;     ///< keep a window even when the game asks for full screen
    bool bot = false;          ///< the driving bot plays the levels
    std::string botGoal;       ///< --bot-goal: one the game names; empty for its default
    bool botLevels = false;    ///< --bot-levels: the bot plays the levels one after another from the menu
    bool botNovice = false;    ///< --bot-skill novice: the bot drives like a new player (NoviceHands)
    bool traceTruck = false;   ///< kind "truck" samples in the trace
    bool traceWalkers = false; ///< kind "walker" samples in the trace
    bool flushTrace = false;   ///< --flush-trace: the trace reaches its file after every frame

    struct Screenshot {
        double at = 0;    ///< seconds since start
        std::string file; ///< a .png path
    };
    std::vector<Screenshot> screenshots; ///< --screenshot-at, in the order given
    uint64_t monkeyEvents = 0;           ///< --monkey: random events to send; 0 is no monkey
    std::string monkeyScript;            ///< where the monkey writes the replay of a failed run
};

/// Parses the arguments (without the program name); false with a one-line reason on bad input.
/// `botGoals` are the goals --bot-goal accepts (GameHooks::botGoals); with none, any name passes.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error,
                      const std::vector<std::string>& botGoals = {});

/// The usage text printed by --help, naming the game's `botGoals`.
std::string UsageText(const std::vector<std::string>& botGoals = {});

} // namespace tk
