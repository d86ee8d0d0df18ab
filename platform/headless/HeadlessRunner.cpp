#include "platform/headless/HeadlessRunner.h"

#include <filesystem>
#include <iostream>

#include "platform/headless/GameSession.h"
#include "platform/headless/Monkey.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/scene_io/BuildList.h"

#ifndef TANKER_SOURCE_DIR
#define TANKER_SOURCE_DIR "."
#endif

namespace tk {

namespace {
// The project folder `name` beside the executable or one level up (an installed game, a build folder),
// recognised by `marker` inside it; else the source tree's.
std::string ProjectFolder(const char* name, const char* marker) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto candidate : {exe.parent_path() / name, exe.parent_path().parent_path() / name})
            if (std::filesystem::exists(candidate / marker, ec)) return candidate.string();
    }
    return std::string(TANKER_SOURCE_DIR) + "/" + name;
}
} // namespace

std::string DefaultScenesDirectory() {
    return ProjectFolder("scenes", "build.json");
}

std::string DefaultAssetsDirectory() {
    return ProjectFolder("assets", "fonts");
}

int RunSceneCheck(const RunOptions& options, std::ostream& out) {
    std::string dir = options.scenesDir.empty() ? DefaultScenesDirectory() : options.scenesDir;
    std::vector<SceneProblem> problems = CheckScenes(dir);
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

int RunHeadless(const RunOptions& options, std::ostream& err, const OffscreenFactory& offscreen) {
    if (options.monkeyEvents > 0) return RunMonkey(options, err);
    std::unique_ptr<GameSession> session = GameSession::Open(options, err);
    if (!session) return 2;
    Engine& engine = session->engine();
    ScriptPlayer& player = session->player();
    double until = session->until();
    size_t shotsWanted = session->screenshots().size(), shotsDone = 0;
    bool failed = false;
    std::unique_ptr<RenderBackend> renderer;
    std::string rendererError;

    session->LoadStartScene();
    double lastFrameEnd = 0;
    for (long frame = 1;; ++frame) {
        double frameEnd = static_cast<double>(frame) * options.frameTime;
        if (frameEnd > until + 1e-9) break;
        player.QueueDue(frameEnd);
        // Only frames with a screenshot are drawn, so that runs without one stay as fast as before.
        bool shoot = player.screenshotDue();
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
        if (engine.quitRequested()) break;
    }
    if (shotsDone < shotsWanted) {
        for (size_t i = shotsDone; i < shotsWanted; ++i) {
            const ScriptAction& shot = session->screenshots()[i];
            err << "screenshot " << shot.target << " at " << shot.t << " s was not taken: the run ended at "
                << lastFrameEnd << " s\n";
        }
        failed = true;
    }
    if (renderer) engine.service<RenderService>().SetBackend(nullptr);
    session->Close();
    return failed ? 1 : 0;
}

} // namespace tk
