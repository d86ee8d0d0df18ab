/*
 * Feeds script actions to the engine as their time comes. Peek and Take merge two time-ordered
 * sources, a script file read one action ahead and a list in memory, and QueueDue drains what is
 * due. Input goes straight to the engine's Input, while calls, scene loads and bot commands wait
 * for BeginFrame and screenshots for TakeDueScreenshots. StreamScript empties the list in memory,
 * so actions must be added after it.
 */
#include "platform/headless/ScriptPlayer.h"

#include <algorithm>

#include "platform/bot/Bot.h"
#include "platform/core/Binding.h"
#include "platform/core/Engine.h"
#include "platform/headless/OutputPaths.h"

namespace tk {

namespace {
// A little slack so that t = 0.5 falls in the frame that ends at 0.5 despite float sums.
constexpr double kDueEpsilon = 1e-9;
} // namespace

// Sends the releases of the previous call's taps before anything new, so a press and its release
// fall in different calls. A second tap on the same object then arrives as release, press, and not
// the other way round.
void ScriptPlayer::QueueDue(double frameTime) {
    Input& input = m_engine.input();
    for (const std::string& target : m_releases)
        input.QueuePointer({false, target, {}, 0});
    m_releases.clear();
    for (Vector2 point : m_releasePoints)
        input.QueuePointer({false, {}, point, 0});
    m_releasePoints.clear();
    while (const ScriptAction* due = Peek()) {
        // Both sources are in time order, so the first action that is not due ends the loop. A
        // long frame plays several actions at once.
        if (due->t > frameTime + kDueEpsilon) break;
        // Works on its own copy, because Take empties the slot that `due` may point into.
        const ScriptAction a = Take();
        switch (a.kind) {
        case ScriptAction::Kind::Key:
            input.QueueKey(a.key, a.down);
            break;
        case ScriptAction::Kind::Pointer:
            input.QueuePointer({a.down, a.target, {}, 0});
            break;
        case ScriptAction::Kind::Tap:
            input.QueuePointer({true, a.target, {}, 0});
            m_releases.push_back(a.target);
            break;
        case ScriptAction::Kind::TapAt:
            input.QueuePointer({true, {}, a.point, 0});
            m_releasePoints.push_back(a.point);
            break;
        case ScriptAction::Kind::Axis:
            input.SetAxis(a.target, a.value);
            break;
        case ScriptAction::Kind::Accel:
            input.SetAcceleration(a.accel);
            break;
        case ScriptAction::Kind::Screenshot:
            // An empty name means the file was refused and the reason already logged.
            if (std::string file = ShotFile(a); !file.empty()) m_screenshots.push_back(file);
            break;
        case ScriptAction::Kind::Call:
        case ScriptAction::Kind::Load:
        case ScriptAction::Kind::DriveTo:
        case ScriptAction::Kind::StopAt:
        case ScriptAction::Kind::Hold:
            // Kept in script order for BeginFrame, which carries them out.
            m_frameCalls.push_back(a);
            break;
        }
    }
}

// A script's screenshot lies inside the run's folder for them (a command line's, line 0, anywhere).
std::string ScriptPlayer::ShotFile(const ScriptAction& a) {
    if (a.line == 0) return a.target;
    std::string resolved;
    std::string why = ScriptOutputProblem(a.target, m_outputDir, m_storeFile, resolved);
    if (why.empty()) return resolved;
    m_engine.log().Error(m_script.file + ":" + std::to_string(a.line) + ": screenshot " + a.target +
                         " not taken: " + why);
    return "";
}

// Replaces the script and drops any actions added earlier. If the file cannot be opened the error
// is logged, and actions added later still play.
void ScriptPlayer::StreamScript(const std::string& path) {
    m_script = {};
    m_script.file = path;
    m_next = 0;
    m_stream = std::make_unique<ScriptReader>();
    m_streamed.reset();
    std::string error;
    if (!m_stream->Open(path, error)) {
        m_engine.log().Error(error);
        m_stream.reset();
        return;
    }
    // Reads the first action now, so that a fault before it is logged here and not at the first
    // QueueDue.
    Peek();
}

// The file's own actions come first among actions of the same time, as AddScreenshots places the
// added ones after them.
const ScriptAction* ScriptPlayer::Peek() {
    // Reads on only when the slot is empty, so repeated calls return the same action. The pointer
    // returned holds only until the next Take or insertion.
    if (!m_streamed && m_stream) {
        ScriptAction a;
        std::string error;
        if (m_stream->Next(a, error)) {
            m_streamed = std::move(a);
        } else {
            if (!error.empty()) m_engine.log().Error(error + "; the rest of the script is not played");
            // Dropped at the end and on a fault alike, so the error is logged once and the actions
            // in memory play on.
            m_stream.reset();
        }
    }
    const ScriptAction* held = m_next < m_script.actions.size() ? &m_script.actions[m_next] : nullptr;
    if (m_streamed && (!held || m_streamed->t <= held->t)) return &*m_streamed;
    return held;
}

// Call only when Peek gives an action: with both sources empty, the index below would run past the
// list.
ScriptAction ScriptPlayer::Take() {
    const ScriptAction* next = Peek();
    if (m_streamed && next == &*m_streamed) {
        ScriptAction a = std::move(*m_streamed);
        m_streamed.reset();
        return a;
    }
    return m_script.actions[m_next++];
}

// The swap hands the names over and empties the list, so each is returned once.
std::vector<std::string> ScriptPlayer::TakeDueScreenshots() {
    std::vector<std::string> out;
    out.swap(m_screenshots);
    return out;
}

// Times in `more` count from `now`: an action at 2 inserted at 30 plays at 32.
void ScriptPlayer::Insert(const Script& more, double now) {
    std::vector<ScriptAction> shifted = more.actions;
    for (ScriptAction& a : shifted)
        a.t += now;
    AddScreenshots(shifted); // inserts any action in time order
}

void ScriptPlayer::AddScreenshots(const std::vector<ScriptAction>& shots) {
    for (const ScriptAction& shot : shots) {
        // Searches only the part not yet played, so a shot whose time has passed goes to its front
        // and plays at the next QueueDue. Among equal times it goes last: 3 added to 1, 3, 3, 5
        // lands before the 5.
        auto at = std::upper_bound(m_script.actions.begin() + static_cast<std::ptrdiff_t>(m_next),
                                   m_script.actions.end(), shot.t,
                                   [](double t, const ScriptAction& a) { return t < a.t; });
        m_script.actions.insert(at, shot);
    }
}

// The player is set only when the bot is created here; a bot that already exists keeps the one it
// has.
Bot& ScriptPlayer::ScriptedBot() {
    if (Bot* bot = m_engine.findService<Bot>()) return *bot;
    Bot& bot = m_engine.service<Bot>();
    if (m_makeBotPlayer) bot.SetPlayer(m_makeBotPlayer(m_engine));
    return bot;
}

void ScriptPlayer::BeginFrame() {
    std::vector<ScriptAction> calls;
    // Swapped out first, so that anything queued while these run waits for the next call and
    // cannot disturb the loop.
    calls.swap(m_frameCalls);
    for (const ScriptAction& action : calls) {
        const ScriptAction* a = &action;
        if (a->kind == ScriptAction::Kind::Load) {
            m_engine.scenes().LoadScene(a->load);
            continue;
        }
        if (a->kind == ScriptAction::Kind::DriveTo || a->kind == ScriptAction::Kind::StopAt ||
            a->kind == ScriptAction::Kind::Hold) {
            BotTask task;
            task.kind = a->kind == ScriptAction::Kind::DriveTo  ? BotTask::Kind::DriveTo
                        : a->kind == ScriptAction::Kind::StopAt ? BotTask::Kind::StopAt
                                                                : BotTask::Kind::Hold;
            task.target = a->target;
            task.hasPoint = a->hasPoint;
            task.point = a->point;
            task.holdFor = a->holdFor;
            ScriptedBot().Command(task);
            continue;
        }
        // A failed call is logged with its script line, and the remaining actions still run.
        std::string error = CallOperation(m_engine, a->target, a->op, a->arg);
        if (!error.empty())
            m_engine.log().Error(m_script.file + ":" + std::to_string(a->line) + ": call " + a->target + "." +
                                 a->op + ": " + error);
    }
}

} // namespace tk
