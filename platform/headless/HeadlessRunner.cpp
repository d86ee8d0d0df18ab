/*
 * Plays a game session frame by frame at a fixed step, and checks the scenes folder without
 * playing. A run opens a GameSession, loads its start scene, then for each frame queues the input
 * that is due, ticks the engine and saves the screenshots due in that frame. The loop ends at the
 * session's time limit, on a quit request, on a stop signal or when the trace fails. What happened
 * after that decides the exit code, with a stop signal and a failed trace judged before the bot's
 * result. Monkey runs branch off before a session is opened.
 */
#include "platform/headless/HeadlessRunner.h"

#include <iostream>

#include "platform/bot/Bot.h"
#include "platform/core/GamePaths.h"
#include "platform/headless/GameSession.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/NavBakeTool.h"
#include "platform/headless/StopSignals.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/scene_io/BuildList.h"

namespace tk {

std::string DefaultScenesDirectory() {
    return FindGamePath("scenes", "build.json");
}

std::string DefaultAssetsDirectory() {
    return FindGamePath("assets", "fonts");
}

// Warnings are printed but not counted, so a folder with warnings alone still returns 0.
// Navigation bakes that are not fresh join the scene problems, so both go through the same
// printing and counting.
int RunSceneCheck(const RunOptions& options, std::ostream& out) {
    std::string dir = options.scenesDir.empty() ? DefaultScenesDirectory() : options.scenesDir;
    std::vector<SceneProblem> problems = CheckScenes(dir);
    for (const NavBakeReport& r : CheckNavBakes(dir)) {
        if (r.status == NavBakeStatus::Fresh) continue;
        SceneProblem p;
        p.file = r.bake;
        p.message = std::string("navigation bake is ") + NavBakeStatusName(r.status) + " (" + r.detail +
                    ") for " + r.scene + "; bake it with `tanker-run --bake-nav`";
        problems.push_back(p);
    }
    int errors = 0;
    for (const SceneProblem& p : problems) {
        out << p.ToString() << "\n";
        if (!p.warning) ++errors;
    }
    out << (errors ? std::to_string(errors) + " error(s) in the scenes of " + dir
                   : "scenes of " + dir + " are fine")
        << "\n";
    return errors ? 1 : 0;
}

int RunHeadless(const RunOptions& options, const GameHooks& hooks, std::ostream& err,
                const OffscreenFactory& offscreen) {
    StopSignals signals; // SIGTERM and SIGINT end the run after its frame, and it closes cleanly
    if (options.monkeyEvents > 0) return RunMonkey(options, hooks, err);
    std::unique_ptr<GameSession> session = GameSession::Open(options, hooks, err);
    if (!session) return 2;
    Engine& engine = session->engine();
    ScriptPlayer& player = session->player();
    double until = session->until();
    // Counts script and command-line screenshots together; shotsDone goes up for each one
    // attempted, even if saving fails, so the difference at the end is what the run never reached.
    size_t shotsWanted = session->screenshots().size(), shotsDone = 0;
    bool failed = false;
    std::unique_ptr<RenderBackend> renderer;
    std::string rendererError;

    session->LoadStartScene();
    double lastFrameEnd = 0;
    Bot* bot = session->bot();
    bool botEnded = false;
    for (long frame = 1;; ++frame) {
        // Multiplying the frame number keeps rounding errors from adding up. The small tolerance
        // saves the last frame: with steps of 0.1 and a limit of 0.3, the third frame comes out
        // slightly above 0.3 and must still run.
        double frameEnd = static_cast<double>(frame) * options.frameTime;
        if (frameEnd > until + 1e-9) break;
        // A bot's run ends a second after its level does, unless --until says otherwise.
        if (bot && bot->finished() && !options.until && !botEnded) {
            // If the level finished in the frame that ended at 42.5 s, the run now ends at 43.5 s,
            // or sooner if the limit was already lower.
            until = std::min(until, lastFrameEnd + 1.0);
            botEnded = true;
        }
        player.QueueDue(frameEnd);
        // Only frames with a screenshot are drawn, so that runs without one stay as fast as before.
        bool shoot = player.screenshotDue();
        // The renderer is made at the first screenshot and reused. A failure leaves its reason in
        // rendererError, which stops further attempts and is reported for each later screenshot.
        if (shoot && !renderer && rendererError.empty()) {
            if (offscreen) renderer = offscreen(rendererError);
            if (!renderer && rendererError.empty()) rendererError = "this program has no offscreen renderer";
        }
        if (shoot && renderer) engine.service<RenderService>().SetBackend(renderer.get());
        engine.Tick(options.frameTime);
        lastFrameEnd = frameEnd;
        if (shoot) {
            for (const std::string& file : player.TakeDueScreenshots()) {
                ++shotsDone;
                std::string error = rendererError;
                if (renderer && renderer->SaveScreenshot(file, error)) continue;
                err << "screenshot " << file << ": " << error << "\n";
                failed = true;
            }
            engine.service<RenderService>().SetBackend(nullptr);
        }
        session->ReportUntakenPointers();
        if (options.flushTrace) session->FlushTrace();
        if (engine.quitRequested() || StopSignals::received() || session->traceFailed()) break;
    }
    // Exit codes follow the shell's custom: SIGINT (2) gives 130, SIGTERM (15) gives 143. The
    // engine reference is dead once the session is reset.
    if (int signal = StopSignals::received()) {
        session.reset(); // the store's last try of its queued writes, the trace closed
        err << "tanker-run: stopped by " << StopSignals::Name(signal) << " at " << lastFrameEnd << " s\n";
        return 128 + signal;
    }
    if (shotsDone < shotsWanted) {
        // Indexing from shotsDone relies on screenshots being taken in the session's time order.
        for (size_t i = shotsDone; i < shotsWanted; ++i) {
            const ScriptAction& shot = session->screenshots()[i];
            err << "screenshot " << shot.target << " at " << shot.t << " s was not taken: the run ended at "
                << lastFrameEnd << " s\n";
        }
        failed = true;
    }
    if (renderer) engine.service<RenderService>().SetBackend(nullptr);
    // Closing comes before the failure test because the final flush can itself fail.
    session->Close();
    // A trace that could not be written is no record of the run: the run fails, saying why.
    if (session->traceFailed()) {
        err << "tanker-run: " << session->traceError() << "; the run stopped at " << lastFrameEnd << " s\n";
        return 1;
    }
    if (bot) {
        int scene = engine.scenes().activeBuildIndex();
        if (!bot->finished() && bot->endless()) {
            err << "bot: scene " << scene << ": roamed until the run ended at " << lastFrameEnd << " s\n";
            return failed ? 1 : 0;
        }
        if (!bot->finished()) {
            err << "bot: scene " << scene << ": the run ended at " << lastFrameEnd
                << " s before the level did\n";
            // A bot that did not finish or missed its goal gives 4, even when a screenshot failed
            // too.
            return 4;
        }
        err << "bot: scene " << scene << ": " << bot->result() << "\n";
        if (!bot->reachedGoal()) return 4;
    }
    return failed ? 1 : 0;
}

} // namespace tk
