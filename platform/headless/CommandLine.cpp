/*
 * Turns the argument list of tanker-run into a RunOptions and builds the usage text. Parsing is
 * one left-to-right walk: an argument is matched by exact name, an option that needs a value takes
 * the argument after it, and the small helpers at the top convert and check numbers. Results go
 * straight into the caller's struct, so whatever it held before serves as the defaults. The first
 * bad argument ends the walk with a one-line reason in the error string; nothing is printed here.
 */
#include "platform/headless/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/headless/Script.h"

namespace tk {

namespace {
// Shortest frame a run may step: below this a run of any length becomes practically endless.
constexpr double kMinFrameTime = 1e-4;

// Formats a limit for an error message. std::to_string writes six decimals, so 0.0001 arrives as
// "0.000100" and leaves as "0.0001".
std::string Seconds(double d) {
    std::string text = std::to_string(d);
    // The decimal point stops this trim, so zeros of the whole part survive: "100.000000" becomes
    // "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Accepts a string only if all of it is one finite number. On false, out may already be changed:
// "1.5s" stores 1.5 before the leftover "s" is noticed.
bool ParseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // from_chars also reads "inf" and "nan". Without the isfinite test a NaN would pass the
    // callers' range checks, since each comparison with it is false.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// "a, b or c".
std::string OneOf(const std::vector<std::string>& names) {
    std::string text;
    // The first name is tested before the last, so a single name gets no " or " in front of it.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

// The type of out sets the range: a number too large for it fails, and an unsigned type refuses a
// minus sign, so "-1" is an error for the seed but parses for the scene.
template <class I>
bool ParseInt(const std::string& s, I& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}
} // namespace

std::string UsageText(const std::vector<std::string>& botGoals) {
    std::string goals;
    for (const std::string& g : botGoals)
        goals += (goals.empty() ? "" : "|") + g;
    // With no goals named by the game, the usage line shows a placeholder instead of an empty
    // space after --bot-goal.
    if (goals.empty()) goals = "GOAL";
    return "usage: tanker-run [--windowed] [options]            start the game in a window\n"
           "       tanker-run --headless [options] [--frame-time SECONDS]\n"
           "       tanker-run --check-scenes [--scenes DIR]\n"
           "       tanker-run --bake-nav [--scenes DIR]            bake the navigation meshes\n"
           "options: [--scene N] [--script FILE] [--trace FILE|-] [--until SECONDS] [--seed N]\n"
           "         [--data-dir DIR] [--scenes DIR] [--settings FILE] [--log] [--flush-trace]\n"
           "         [--output-dir DIR]   (where a script's screenshots may go; default: here)\n"
           "         [--screenshot-at SECONDS FILE.png]...\n"
           "         [--bot [--bot-goal " +
           goals +
           "]] [--bot-levels] [--bot-skill novice|expert] "
           "[--trace-truck] [--trace-walkers]\n"
           "       tanker-run --monkey EVENTS [--seed N] [--monkey-script FILE] [--scenes DIR]\n";
}

// Repeated options are allowed: for single values the last one wins, while screenshots add up. On
// false, out keeps what was parsed before the error, so the caller should not run with it.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error,
                      const std::vector<std::string>& botGoals) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // again as an option. The reference a still names the option, which keeps the message
        // right.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + ": expected a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.mode = RunOptions::Mode::Headless;
        } else if (a == "--check-scenes") {
            out.mode = RunOptions::Mode::CheckScenes;
        } else if (a == "--bake-nav") {
            out.mode = RunOptions::Mode::BakeNav;
        } else if (a == "--help" || a == "-h") {
            out.mode = RunOptions::Mode::Help;
        } else if (a == "--log") {
            out.log = true;
        } else if (a == "--flush-trace") {
            out.flushTrace = true;
        } else if (a == "--windowed") {
            out.windowed = true;
        } else if (a == "--bot") {
            out.bot = true;
        } else if (a == "--bot-levels") {
            // Playing the levels in turn implies the bot, so --bot need not be given too;
            // --bot-goal and --bot-skill switch it on the same way.
            out.bot = true;
            out.botLevels = true;
        } else if (a == "--trace-truck") {
            out.traceTruck = true;
        } else if (a == "--trace-walkers") {
            out.traceWalkers = true;
        } else if (a == "--bot-goal") {
            if (!value(v)) return false;
            // The returns of this form assign the message, then yield false through the comma
            // operator.
            if (!botGoals.empty() && std::find(botGoals.begin(), botGoals.end(), v) == botGoals.end())
                return error = "--bot-goal: expected " + OneOf(botGoals) + ", got '" + v + "'", false;
            out.botGoal = v;
            out.bot = true;
        } else if (a == "--bot-skill") {
            if (!value(v)) return false;
            if (v != "novice" && v != "expert")
                return error = "--bot-skill: expected novice or expert, got '" + v + "'", false;
            // Assigned both ways, so a later "expert" undoes an earlier "novice".
            out.botNovice = v == "novice";
            out.bot = true;
        } else if (a == "--screenshot-at") {
            if (!value(v)) return false;
            double d;
            if (!ParseDouble(v, d) || d < 0)
                return error = "--screenshot-at: expected seconds, got '" + v + "'", false;
            if (d > kMaxScriptSeconds)
                return error = "--screenshot-at: at most " + Seconds(kMaxScriptSeconds) + " seconds, got '" +
                               v + "'",
                       false;
            std::string file;
            // This option takes two values. i already stands on the seconds here, so the file is
            // the argument after that.
            if (i + 1 >= args.size())
                return error = "--screenshot-at: expected seconds and a .png file", false;
            file = args[++i];
            if (!IsPngPath(file))
                return error = "--screenshot-at: expected a .png file, got '" + file + "'", false;
            out.screenshots.push_back({d, file});
        } else if (a == "--scene") {
            if (!value(v)) return false;
            // A negative index parses as an int, so it needs its own check.
            if (!ParseInt(v, out.scene) || out.scene < 0)
                return error = "--scene: expected a build index, got '" + v + "'", false;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
            if (out.script.empty()) return error = "--script: expected a file", false;
        } else if (a == "--monkey") {
            if (!value(v)) return false;
            // Zero is refused because monkeyEvents == 0 means no monkey.
            if (!ParseInt(v, out.monkeyEvents) || out.monkeyEvents == 0)
                return error = "--monkey: expected a number of events, got '" + v + "'", false;
            // A monkey run is headless without --headless, but a mode option later on the line
            // replaces this.
            out.mode = RunOptions::Mode::Headless;
        } else if (a == "--monkey-script") {
            if (!value(out.monkeyScript)) return false;
            if (out.monkeyScript.empty()) return error = "--monkey-script: expected a file", false;
        } else if (a == "--trace") {
            if (!value(out.trace)) return false;
        } else if (a == "--until") {
            if (!value(v)) return false;
            double d;
            if (!ParseDouble(v, d) || d < 0)
                return error = "--until: expected seconds, got '" + v + "'", false;
            if (d > kMaxScriptSeconds)
                return error = "--until: at most " + Seconds(kMaxScriptSeconds) + " seconds, got '" + v + "'",
                       false;
            // Zero is a valid limit; the optional keeps it distinct from no limit given.
            out.until = d;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseInt(v, out.seed))
                return error = "--seed: expected a whole number, got '" + v + "'", false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
            if (out.dataDir.empty()) return error = "--data-dir: expected a directory", false;
        } else if (a == "--scenes") {
            if (!value(out.scenesDir)) return false;
            if (out.scenesDir.empty()) return error = "--scenes: expected a directory", false;
        } else if (a == "--output-dir") {
            if (!value(out.outputDir)) return false;
            if (out.outputDir.empty()) return error = "--output-dir: expected a directory", false;
        } else if (a == "--settings") {
            if (!value(out.settings)) return false;
            if (out.settings.empty()) return error = "--settings: expected a file", false;
        } else if (a == "--frame-time") {
            if (!value(v)) return false;
            double d;
            if (!ParseDouble(v, d) || d <= 0 || d > 1)
                return error = "--frame-time: expected seconds in (0, 1], got '" + v + "'", false;
            // A second check with its own reason: 0.00005 lies within (0, 1] but is below the
            // shortest allowed step.
            if (d < kMinFrameTime)
                return error = "--frame-time: at least " + Seconds(kMinFrameTime) + " seconds, got '" + v +
                               "' (a run would never end)",
                       false;
            out.frameTime = d;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    return true;
}

} // namespace tk
