#pragma once
// Plays an input script into the engine: input actions are queued before the frame whose time has
// reached them; calls and loads run at the start of that frame, as a button press would.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bot/BotPlayer.h"
#include "platform/core/EngineService.h"
#include "platform/headless/Script.h"

namespace tk {

class Bot;

class ScriptPlayer : public EngineService {
public:
    explicit ScriptPlayer(Engine& engine) : m_engine(engine) {}

    void SetScript(Script script) { m_script = std::move(script); }
    /// Plays the script file at `path` as the run goes, reading a line when the last one is due, so
    /// that a script of any length takes the memory of a line. ScanScript checks it first; a line
    /// that fails on this second reading (the file changed) ends the script, logged.
    void StreamScript(const std::string& path);
    /// Where a script's screenshots go (relative ones count from `folder`, "" the working folder;
    /// none outside it) and the store file, which no output may name.
    void SetOutputs(std::string folder, std::string storeFile) {
        m_outputDir = std::move(folder);
        m_storeFile = std::move(storeFile);
    }
    /// Queues every input action due by `frameTime` (real seconds of the frame about to run).
    void QueueDue(double frameTime);
    void BeginFrame() override;
    /// Screenshots due in the frame about to run (queued by QueueDue), handed out once.
    std::vector<std::string> TakeDueScreenshots();
    [[nodiscard]] bool screenshotDue() const { return !m_screenshots.empty(); }
    /// Adds screenshot actions (the command line's) in time order among the script's actions.
    void AddScreenshots(const std::vector<ScriptAction>& shots);
    [[nodiscard]] bool finished() const {
        return !m_streamed && m_next >= m_script.actions.size() && m_releases.empty() &&
               m_releasePoints.empty();
    }
    /// Adds an action at the end of the script; its time must not be before the last one's.
    void Append(ScriptAction action) { m_script.actions.push_back(std::move(action)); }
    /// How to make the game's player for the bot that the first scripted drive or hold brings in.
    void SetBotPlayer(std::function<std::unique_ptr<BotPlayer>(Engine&)> make) {
        m_makeBotPlayer = std::move(make);
    }
    /// Adds the actions of `more`, each due `now` plus its own time (seconds of the run), among the
    /// actions still to play, in time order; a page hands its test's lines in this way. Call it
    /// between frames, not between QueueDue and the frame it queued for.
    void Insert(const Script& more, double now);

private:
    /// The bot, brought in at the first scripted task when the run has none (no --bot). Coming then,
    /// after the services the scene made, it looks at each frame after the interface took its taps.
    Bot& ScriptedBot();
    /// The next action to play, from the file or from those added in memory, or null; Take() plays it.
    const ScriptAction* Peek();
    ScriptAction Take();
    /// The file a screenshot action writes, or "" (logged) when the script may not write there.
    std::string ShotFile(const ScriptAction& a);

    Engine& m_engine;
    std::function<std::unique_ptr<BotPlayer>(Engine&)> m_makeBotPlayer;
    Script m_script; // the actions held in memory: a whole script, or those added to a stream
    size_t m_next = 0;
    std::unique_ptr<ScriptReader> m_stream; // the file played a line at a time
    std::optional<ScriptAction> m_streamed; // its next action, read ahead
    std::string m_outputDir;
    std::string m_storeFile;
    std::vector<ScriptAction> m_frameCalls; // copies: the script may grow while they wait
    std::vector<std::string> m_releases;    // taps to release in the next frame
    std::vector<Vector2> m_releasePoints;   // tapAt points to release in the next frame
    std::vector<std::string> m_screenshots;
};

} // namespace tk
