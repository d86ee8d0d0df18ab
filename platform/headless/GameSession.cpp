#include "platform/headless/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/bot/Bot.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/OutputPaths.h"
#include "platform/headless/VehicleTrace.h"
#include "platform/headless/WalkerTrace.h"
#include "platform/scene_io/BuildList.h"
#include "platform/services/BuildSettings.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/SqliteStore.h"

namespace tk {

// The engine goes first because its trace sink holds a pointer to the writer; events it emits
// while shutting down still find the file open.
GameSession::~GameSession() {
    m_engine.reset();
    m_writer.Close();
}

std::unique_ptr<GameSession> GameSession::Open(const RunOptions& options, const GameHooks& hooks,
                                               std::ostream& err) {
    // Only the build list and the start scene are read and checked here; every other scene file is read
    // at its first load (a scene that fails then is logged and not loaded; --check-scenes finds it).
    std::string scenesDir = options.scenesDir.empty() ? DefaultScenesDirectory() : options.scenesDir;
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(scenesDir, problems);
    auto source = std::make_unique<FileSceneSource>(scenesDir);
    auto start = std::find_if(entries.begin(), entries.end(),
                              [&](const BuildEntry& e) { return e.index == options.scene; });
    if (start != entries.end()) {
        const std::vector<SceneProblem>& p = source->Check(*start);
        problems.insert(problems.end(), p.begin(), p.end());
    }
    bool bad = false;
    for (const SceneProblem& p : problems) {
        if (p.warning) continue;
        err << p.ToString() << "\n";
        bad = true;
    }
    if (bad) return nullptr;
    if (start == entries.end()) {
        err << "--scene " << options.scene << ": no such build index in " << scenesDir << "/build.json\n";
        return nullptr;
    }

    // Outputs never overwrite the store (nor go to a device); a script's screenshots stay inside the
    // folder the run was given for them.
    std::string dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    const std::string storeFile = dataDir + "/store.db";
    // The script is checked whole here, and played a line at a time: its length costs no memory.
    double lastScripted = 0;
    std::vector<ScriptAction> scriptShots;
    std::string error;
    if (!options.script.empty() && !ScanScript(options.script, lastScripted, scriptShots, error)) {
        err << error << "\n";
        return nullptr;
    }
    for (ScriptAction& shot : scriptShots) {
        std::string resolved;
        if (std::string why = ScriptOutputProblem(shot.target, options.outputDir, storeFile, resolved);
            !why.empty()) {
            err << options.script << ":" << shot.line << ": screenshot " << shot.target << ": " << why
                << "\n";
            return nullptr;
        }
        shot.target = resolved;
    }
    for (const RunOptions::Screenshot& shot : options.screenshots)
        if (std::string why = OutputPathProblem(shot.file, storeFile); !why.empty()) {
            err << "--screenshot-at " << shot.file << ": " << why << "\n";
            return nullptr;
        }

    std::unique_ptr<GameSession> s(new GameSession());
    s->m_scene = options.scene;
    s->m_engine = std::make_unique<Engine>(EngineConfig{options.seed, nullptr});
    Engine& engine = *s->m_engine;
    if (!options.trace.empty()) {
        if (!s->m_writer.Open(options.trace, error, storeFile)) {
            err << error << "\n";
            return nullptr;
        }
        TraceWriter* writer = &s->m_writer;
        engine.trace().AddSink([writer](const TraceEvent& e) { writer->Write(e); });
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
        return nullptr;
    }

    // A store that cannot be written never stops the game: it plays from what it could read, keeps
    // progress in memory and says so (the log, here, and a notice on screen).
    if (!EnsureDirectory(dataDir, error)) engine.log().Error("store: " + error);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(storeFile, engine.log());
    if (StorePersistence p = store->persistence(); !p.persisting)
        err << "tanker-run: progress is not being saved: " << p.reason << " (" << store->file() << ")\n";
    engine.tracedStore().SetBackend(std::move(store));

    engine.scenes().SetBuildList(entries);
    engine.scenes().SetSource(std::move(source));
    s->m_player = &engine.service<ScriptPlayer>();
    s->m_until = options.until ? *options.until : lastScripted + 1.0;
    if (options.bot && !hooks.botPlayer) {
        err << "--bot: this program has no bot player\n";
        return nullptr;
    }
    if (options.bot) {
        std::unique_ptr<BotPlayer> player = hooks.botPlayer(engine, options.botGoal, options.botLevels);
        if (!player) {
            err << "--bot-goal: the game has no goal '" << options.botGoal << "'\n";
            return nullptr;
        }
        s->m_bot = &engine.service<Bot>();
        s->m_bot->SetPlayer(std::move(player));
        s->m_bot->SetNovice(options.botNovice, options.seed);
        s->m_bot->Play();
        // Without --until the bot's run lasts until the level ends (and a second more); levels
        // through the menu take up to ten times as long.
        if (!options.until)
            s->m_until = std::max(s->m_until, options.botLevels ? 10 * kBotRunLimit : kBotRunLimit);
    } else if (hooks.botPlayer) {
        // Scripted drives bring the bot in with the game's player.
        s->m_player->SetBotPlayer(
            [make = hooks.botPlayer](Engine& e) { return make(e, std::string(), false); });
    }
    if (options.traceTruck) engine.service<VehicleTrace>().SetVehicle(hooks.vehicle);
    if (options.traceWalkers) engine.service<WalkerTrace>().Enable();

    s->m_screenshots = scriptShots;
    std::vector<ScriptAction> shots;
    for (const RunOptions::Screenshot& shot : options.screenshots) {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Screenshot;
        a.t = shot.at;
        a.target = shot.file;
        shots.push_back(a);
        if (!options.until) s->m_until = std::max(s->m_until, shot.at);
    }
    s->m_player->SetOutputs(options.outputDir, storeFile);
    if (!options.script.empty()) s->m_player->StreamScript(options.script);
    s->m_player->AddScreenshots(shots);
    s->m_screenshots.insert(s->m_screenshots.end(), shots.begin(), shots.end());
    std::stable_sort(s->m_screenshots.begin(), s->m_screenshots.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.t < b.t; });
    return s;
}

// Open has already made sure that this index is in the build list.
void GameSession::LoadStartScene() {
    m_engine->LoadSceneNow(m_scene);
}

void GameSession::ReportUntakenPointers() {
    for (const PointerEvent& p : m_engine->input().untakenPointerEvents()) {
        std::string where;
        if (!p.target.empty()) {
            where = "on '" + p.target + "'";
        } else {
            // Used for events without a target name. Coordinates are rounded to whole numbers, so
            // (120.4, 44.8) reads "at (120, 45)", and snprintf cuts off whatever exceeds the
            // buffer.
            char at[64];
            std::snprintf(at, sizeof at, "at (%.0f, %.0f)", static_cast<double>(p.position.x),
                          static_cast<double>(p.position.y));
            where = at;
        }
        m_engine->log().Warning("pointer " + std::string(p.down ? "press" : "release") + " " + where +
                                ": no interface element took it");
    }
}

} // namespace tk
