/*
 * Plays random input against the game and checks invariants after each frame, keeping a script
 * that can replay the run. Monkey draws one action at a time from a seeded generator and from the
 * elements active at that moment. RunMonkey writes each action to the replay script, hands it to
 * the session's ScriptPlayer, ticks the engine and asks the watches for a failure. The first
 * failure ends the run and prints a command that replays it up to that frame. Scripts and
 * temporary directories are cleared afterwards according to the exit code.
 */
#include "platform/headless/Monkey.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/checks/ComponentCache.h"
#include "platform/checks/EngineWatch.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/headless/GameSession.h"
#include "platform/headless/OutputPaths.h"
#include "platform/headless/StopSignals.h"
#include "platform/store/DataDirectory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"

namespace tk {

namespace {

constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Up, Key::Down,  Key::W,
                         Key::A,    Key::S,     Key::D,  Key::Space, Key::Escape};
constexpr float kScreenWidth = 1024;
constexpr float kScreenHeight = 576;
// One event in this many is a scene load: loads cost far more than frames.
constexpr int kLoadOneIn = 1500;

// The names of active, interactable elements; buttons alone or every selectable.
std::vector<std::string> ActiveElements(Engine& engine, ComponentCache<Selectable>& cache, bool buttonsOnly) {
    // Elements that share a name are listed once each, so a name borne by two buttons is drawn
    // twice as often.
    std::vector<std::string> names;
    for (const Ref<Selectable>& ref : cache.Get(engine)) {
        const Selectable* s = ref.get();
        if (!s || !s->interactable() || !s->isActiveAndEnabled()) continue;
        if (buttonsOnly && !dynamic_cast<const Button*>(s)) continue;
        names.push_back(s->gameObject().name);
    }
    return names;
}

class Monkey {
public:
    // The engine is seeded with the plain seed, so the xor starts the monkey's generator from a
    // different value while one --seed still fixes both.
    Monkey(Engine& engine, uint64_t seed) : m_engine(engine), m_random(seed ^ 0x6d6f6e6b6579ULL) {}

    // Draws the next action, stamped with time t. The same seed repeats the same actions only if
    // the order of draws is kept and the game shows the same elements, so adding or moving a Range
    // call changes what every seed plays.
    ScriptAction Next(double t) {
        ScriptAction a;
        a.t = t;
        int scenes = m_engine.scenes().sceneCount();
        if (m_random.Range(0, kLoadOneIn) == 0) {
            // With 5 scenes this draws 0 to 5, and 5 is the index that has no scene.
            a.kind = ScriptAction::Kind::Load;
            // Now and then an index with no scene, which must be refused.
            a.load = m_random.Range(0, scenes + 1);
            return a;
        }
        // The draw is 0 to 99, and each threshold below is cumulative: 12 in 100 for a pointer
        // event, 12 for a key, 14 for an axis and 10 for the accelerometer. With no active button,
        // a pick of 20 falls through to the next test and becomes a tap at a random point.
        int pick = m_random.Range(0, 100);
        if (pick < 40) {
            std::vector<std::string> buttons = ActiveElements(m_engine, m_elements, true);
            if (!buttons.empty()) {
                a.kind = ScriptAction::Kind::Tap;
                a.target = buttons[static_cast<size_t>(m_random.Range(0, static_cast<int>(buttons.size())))];
                return a;
            }
        }
        if (pick < 52) {
            a.kind = ScriptAction::Kind::TapAt;
            a.point = {m_random.Range(0.0f, kScreenWidth), m_random.Range(0.0f, kScreenHeight)};
        } else if (pick < 64) {
            std::vector<std::string> held = ActiveElements(m_engine, m_elements, false);
            // With nothing to press, the whole draw is repeated, which may give any kind of
            // action, a scene load included.
            if (held.empty()) return Next(t);
            a.kind = ScriptAction::Kind::Pointer;
            a.target = held[static_cast<size_t>(m_random.Range(0, static_cast<int>(held.size())))];
            a.down = m_random.Range(0, 2) == 0;
        } else if (pick < 76) {
            a.kind = ScriptAction::Kind::Key;
            a.key = kKeys[m_random.Range(0, static_cast<int>(std::size(kKeys)))];
            // Two in three are presses. Presses and releases are drawn independently, so a key can
            // be pressed twice in a row or released without having been down.
            a.down = m_random.Range(0, 3) != 0;
        } else if (pick < 90) {
            a.kind = ScriptAction::Kind::Axis;
            a.target = m_random.Range(0, 2) == 0 ? "Horizontal" : "Vertical";
            a.value = m_random.Range(-1.0f, 1.0f);
        } else {
            a.kind = ScriptAction::Kind::Accel;
            a.accel = {m_random.Range(-1.5f, 1.5f), m_random.Range(-1.5f, 1.5f), m_random.Range(-1.5f, 1.5f)};
        }
        return a;
    }

    // Frames to let pass before the next event, 0 to 3. It draws from the same generator as Next,
    // so the two calls must keep their order.
    int Idle() { return m_random.Range(0, 4); }

private:
    Engine& m_engine;
    Random m_random;
    ComponentCache<Selectable> m_elements;
};

// A word the shell passes on as it is: plain ones bare, anything else in single quotes.
std::string ShellWord(const std::string& word) {
    // An empty word counts as not plain and comes out as a pair of quotes; left bare, it would
    // vanish from the command line.
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+=:,", c));
    if (plain) return word;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The shortest text that reads back as exactly `d`: the replay must end on the same frame.
std::string ExactNumber(double d) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, d);
    return ec == std::errc() ? std::string(text, end) : std::to_string(d);
}

// The command that replays the monkey's run from its script: every option that shapes the run.
std::string ReplayCommand(const RunOptions& run, const std::string& script, double until) {
    // Options left at their defaults are omitted. The end time is that of the failing frame, so
    // the replay stops right after it.
    std::string command = "tanker-run --headless --seed " + std::to_string(run.seed);
    if (!run.scenesDir.empty()) command += " --scenes " + ShellWord(run.scenesDir);
    if (run.scene != 0) command += " --scene " + std::to_string(run.scene);
    if (!run.settings.empty()) command += " --settings " + ShellWord(run.settings);
    if (run.frameTime != RunOptions{}.frameTime) command += " --frame-time " + ExactNumber(run.frameTime);
    command += " --script " + ShellWord(script) + " --until " + ExactNumber(until);
    return command + " --data-dir \"$(mktemp -d)\"";
}

} // namespace

int RunMonkey(const RunOptions& options, const GameHooks& game, std::ostream& err) {
    RunOptions run = options;
    // Only the monkey's own events may play, since the replay script holds nothing else.
    run.script.clear();
    std::string freshDir;
    if (run.dataDir.empty()) {
        // Progress from an earlier run would make the replay start elsewhere: a store of its own.
        char pattern[] = "/tmp/tanker-monkey-XXXXXX";
        if (!mkdtemp(pattern)) {
            err << "monkey: cannot make a data directory in /tmp\n";
            return 2;
        }
        // A non-empty freshDir marks the directory as made here, which is what allows it to be
        // removed at the end.
        freshDir = run.dataDir = pattern;
    }
    if (std::string error; !EnsureDirectory(run.dataDir, error)) {
        err << "--data-dir: " << error << "\n";
        return 2;
    }
    std::error_code exists;
    // Must be looked up before the session opens, because opening the store can create the file.
    const bool startedOnStore = std::filesystem::exists(run.dataDir + "/store.db", exists);
    std::string replayFile =
        run.monkeyScript.empty() ? run.dataDir + "/monkey-replay.jsonl" : run.monkeyScript;
    std::string why = OutputPathProblem(replayFile, run.dataDir + "/store.db");
    int fd = why.empty() ? OpenOutputFile(replayFile, why) : -1;
    FILE* replay = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!replay) {
        err << "monkey: cannot write the replay script " << replayFile << ": " << why << "\n";
        return 2;
    }
    int code = 0;
    {
        std::unique_ptr<GameSession> session = GameSession::Open(run, game, err);
        if (!session) {
            std::fclose(replay);
            return 2;
        }
        Engine& engine = session->engine();
        ScriptPlayer& player = session->player();
        std::vector<std::unique_ptr<MonkeyWatch>> watches;
        // The engine's watch goes first, so when several checks fail in one frame its message is
        // the one reported.
        watches.push_back(std::make_unique<EngineWatch>());
        for (const MonkeyWatchFactory& make : game.watches)
            watches.push_back(make());
        // Added before the start scene loads, so the watches see the trace events of that load
        // too.
        int sink = engine.trace().AddSink([&watches](const TraceEvent& e) {
            for (auto& w : watches)
                w->OnTrace(e);
        });
        Monkey monkey(engine, run.seed);
        session->LoadStartScene();
        uint64_t sent = 0;
        int idle = 0;
        double frameEnd = 0;
        for (long frame = 1; (sent < run.monkeyEvents || idle > 0) && !StopSignals::received(); ++frame) {
            frameEnd = static_cast<double>(frame) * run.frameTime;
            if (idle > 0) {
                --idle;
            } else {
                // The action carries this frame's end time, so the QueueDue call below picks it up
                // in the same frame, just as the replay will.
                ScriptAction a = monkey.Next(frameEnd);
                std::string line = FormatScriptAction(a) + "\n";
                // A crash still leaves the script up to its own event; a script that cannot be
                // written ends the run, which could not be replayed.
                if (std::fputs(line.c_str(), replay) < 0 || std::fflush(replay) != 0) {
                    err << "monkey: cannot write the replay script " << replayFile << ": "
                        << std::strerror(errno) << "\n";
                    code = 1;
                    break;
                }
                player.Append(std::move(a));
                ++sent;
                // No idle frames follow the last event, so the run ends with the frame that plays
                // it.
                idle = sent < run.monkeyEvents ? monkey.Idle() : 0;
            }
            player.QueueDue(frameEnd);
            engine.Tick(run.frameTime);
            session->ReportUntakenPointers(); // as the headless runner does, so that replays match
            if (run.flushTrace) session->FlushTrace();
            if (session->traceFailed()) break;
            std::string failure;
            // Once one watch reports a failure, the rest are not asked in that frame.
            for (auto& w : watches)
                if (failure.empty()) failure = w->Check(engine);
            if (!failure.empty()) {
                err << "monkey: after event " << sent << " (frame " << frame << ", t = " << frameEnd
                    << " s, scene " << engine.scenes().activeBuildIndex() << "): " << failure << "\n"
                    << "monkey: replay with: " << ReplayCommand(run, replayFile, frameEnd) << "\n";
                if (startedOnStore)
                    err << "monkey: the run started on the store already in " << run.dataDir
                        << "; replay with a copy of it as it was instead of an empty data directory\n";
                code = 1;
                break;
            }
        }
        // The sink refers to the local watches, which are destroyed before the session, so it has
        // to go while they still exist.
        engine.trace().RemoveSink(sink);
        session->Close();
        if (session->traceFailed() && code == 0) {
            err << "monkey: " << session->traceError() << "; stopped after " << sent << " events\n";
            code = 1;
        } else if (int signal = StopSignals::received(); signal && code == 0) {
            err << "monkey: stopped by " << StopSignals::Name(signal) << " after " << sent << " events over "
                << frameEnd << " s of play, seed " << run.seed << "; the checks held until then\n";
            code = 128 + signal;
        } else if (code == 0) {
            err << "monkey: " << sent << " events over " << frameEnd << " s of play, seed " << run.seed
                << ": every check held\n";
        }
    }
    // The close can report a write error that earlier flushes did not; it changes the exit code
    // only if nothing else has gone wrong.
    if (std::fclose(replay) != 0 && code == 0) {
        err << "monkey: cannot write the replay script " << replayFile << ": " << std::strerror(errno)
            << "\n";
        code = 1;
    }
    std::error_code ec;
    // After a full run with no failure the default script has no further use, while one named by
    // the caller stays. Code 1 also keeps the temporary directory, since the printed replay
    // command may point to the script inside it; a run stopped by a signal does not keep it.
    if (code == 0 && run.monkeyScript.empty()) std::filesystem::remove(replayFile, ec);
    if (!freshDir.empty() && code != 1) std::filesystem::remove_all(freshDir, ec);
    return code;
}

} // namespace tk
