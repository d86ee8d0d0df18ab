#include "platform/headless/HeadlessRunner.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/headless/ScriptPlayer.h"
#include "platform/headless/TraceWriter.h"
#include "platform/scene_io/BuildList.h"
#include "platform/services/BuildSettings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SqliteStore.h"

#ifndef TANKER_SOURCE_DIR
#define TANKER_SOURCE_DIR "."
#endif

namespace tk {

std::string DefaultScenesDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto candidate : {exe.parent_path() / "scenes", exe.parent_path().parent_path() / "scenes"})
            if (std::filesystem::is_regular_file(candidate / "build.json")) return candidate.string();
    }
    return std::string(TANKER_SOURCE_DIR) + "/scenes";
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

int RunHeadless(const RunOptions& options, std::ostream& err) {
    std::string scenesDir = options.scenesDir.empty() ? DefaultScenesDirectory() : options.scenesDir;
    std::vector<SceneProblem> problems = CheckScenes(scenesDir);
    bool bad = false;
    for (const SceneProblem& p : problems) {
        if (p.warning) continue;
        err << p.ToString() << "\n";
        bad = true;
    }
    if (bad) return 2;
    std::vector<SceneProblem> ignored;
    std::vector<BuildEntry> entries = ReadBuildList(scenesDir, ignored);
    bool sceneKnown = false;
    for (const BuildEntry& e : entries)
        sceneKnown = sceneKnown || e.index == options.scene;
    if (!sceneKnown) {
        err << "--scene " << options.scene << ": no such build index in " << scenesDir << "/build.json\n";
        return 2;
    }

    Script script;
    std::string error;
    if (!options.script.empty() && !LoadScript(options.script, script, error)) {
        err << error << "\n";
        return 2;
    }

    Engine engine(EngineConfig{options.seed, nullptr});
    TraceWriter writer;
    if (!options.trace.empty()) {
        if (!writer.Open(options.trace, error)) {
            err << error << "\n";
            return 2;
        }
        engine.trace().AddSink([&writer](const TraceEvent& e) { writer.Write(e); });
    }
    if (options.log)
        engine.log().AddSink([&err](LogLevel level, const std::string& message) {
            err << "[" << LogLevelName(level) << "] " << message << "\n";
        });

    // The settings of the build are read once, before any scene can ask for them. A file named on the
    // command line must exist; the default one may be absent (built-in settings).
    BuildSettings& settings = engine.service<BuildSettings>();
    bool settingsRequired = !options.settings.empty();
    if (!settings.Load(settingsRequired ? options.settings : DefaultBuildSettingsFile(), settingsRequired)) {
        for (const std::string& p : settings.problems())
            err << p << "\n";
        return 2;
    }

    std::string dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    if (!EnsureDirectory(dataDir, error)) {
        err << "--data-dir: " << error << "\n";
        return 2;
    }
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dataDir + "/store.db", engine.log(), error);
    if (!store) {
        err << "store: " << error << "\n";
        return 2;
    }
    engine.tracedStore().SetBackend(std::move(store));

    engine.scenes().SetBuildList(entries);
    engine.scenes().SetSource(std::make_unique<FileSceneSource>(scenesDir));
    ScriptPlayer& player = engine.service<ScriptPlayer>();
    double until = options.until ? *options.until : script.lastTime() + 1.0;
    player.SetScript(std::move(script));

    engine.LoadSceneNow(options.scene);
    for (long frame = 1;; ++frame) {
        double frameEnd = static_cast<double>(frame) * options.frameTime;
        if (frameEnd > until + 1e-9) break;
        player.QueueDue(frameEnd);
        engine.Tick(options.frameTime);
        for (const PointerEvent& p : engine.input().untakenPointerEvents())
            engine.log().Warning("pointer " + std::string(p.down ? "press" : "release") + " on '" + p.target +
                                 "': no interface element took it");
        if (engine.quitRequested()) break;
    }
    writer.Close();
    return 0;
}

} // namespace tk
