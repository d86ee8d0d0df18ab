#pragma once
// What every way of running the game sets up alike: the scenes folder and its build list, the input
// script and command-line screenshots, the trace file, the log echo, the store in the data directory,
// the bot with the game's player, and the engine with its start scene. The headless runner and the window run
// their frames on one.

#include <iosfwd>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/GameHooks.h"
#include "platform/headless/ScriptPlayer.h"
#include "platform/headless/TraceWriter.h"

namespace tk {

class Bot;

class GameSession {
public:
    /// Sets up a run from `options` with the game's `hooks`. On bad input (arguments, scenes, script,
    /// trace, store) writes the problem to `err` and returns null: the caller exits with code 2. `err`
    /// must outlive the session.
    static std::unique_ptr<GameSession> Open(const RunOptions& options, const GameHooks& hooks,
                                             std::ostream& err);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    [[nodiscard]] Engine& engine() { return *m_engine; }
    [[nodiscard]] ScriptPlayer& player() { return *m_player; }
    /// The bot playing the levels (--bot), or null.
    [[nodiscard]] Bot* bot() { return m_bot; }
    /// Seconds a bot's run may last without --until.
    static constexpr double kBotRunLimit = 1200;
    /// Seconds after which the run ends: --until, else the last scripted time + 1 s (and not before the
    /// last screenshot).
    [[nodiscard]] double until() const { return m_until; }
    /// The screenshots asked for by the script and the command line, in time order.
    [[nodiscard]] const std::vector<ScriptAction>& screenshots() const { return m_screenshots; }

    /// Loads the start scene; call once, before the first frame.
    void LoadStartScene();
    /// Logs a warning for each pointer event of the last frame that no interface element took.
    void ReportUntakenPointers();
    /// Writes out the trace so far (the window does this each frame, for watchers of the file).
    void FlushTrace() { m_writer.Flush(); }
    /// Flushes and closes the trace.
    void Close() { m_writer.Close(); }
    /// True once the trace could not be written (a full disk): the run ends with traceError().
    [[nodiscard]] bool traceFailed() const { return m_writer.failed(); }
    [[nodiscard]] const std::string& traceError() const { return m_writer.error(); }

private:
    GameSession() = default;

    int m_scene = 0;
    double m_until = 0;
    std::vector<ScriptAction> m_screenshots;
    TraceWriter m_writer; // outlives the engine, which writes to it
    std::unique_ptr<Engine> m_engine;
    ScriptPlayer* m_player = nullptr;
    Bot* m_bot = nullptr;
};

} // namespace tk
