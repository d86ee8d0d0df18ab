/*
 * Loads the scene files of a build list one after another in a single engine and compares each
 * navigation bake with its scene. EachSceneFile does the walking and fills a report; its visitor
 * either does nothing, for the check, or builds and writes the mesh, for the bake. RunNavBake
 * turns the reports into printed lines and an exit code.
 */
#include "platform/headless/NavBakeTool.h"

#include <memory>
#include <ostream>
#include <set>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshService.h"
#include "platform/scene_io/BuildList.h"

namespace tk {

namespace {
// Loads each scene file once with its mesh left unbuilt and hands the engine to `visit`.
template <class Visit>
std::vector<NavBakeReport> EachSceneFile(const std::string& scenesDir, Visit visit) {
    std::vector<NavBakeReport> reports;
    std::vector<SceneProblem> ignored; // the scene check reports these
    std::vector<BuildEntry> entries = ReadBuildList(scenesDir, ignored);
    Engine engine;
    engine.scenes().SetBuildList(entries);
    engine.scenes().SetSource(std::make_unique<FileSceneSource>(scenesDir));
    NavMeshService& nav = engine.service<NavMeshService>();
    // Has to be set before the first load, or each load would build a mesh even where the bake is
    // fresh.
    nav.SetBuildOnLoad(false);
    std::set<std::string> seen;
    for (const BuildEntry& e : entries) {
        // Several build indices may name one file; the insert fails for a path already seen.
        if (!seen.insert(e.path).second) continue;
        engine.LoadSceneNow(e.index);
        if (engine.scenes().activeScenePath().empty()) continue; // did not load
        NavBakeReport r;
        r.scene = e.path;
        r.bake = nav.bakePath();
        r.status = nav.CheckBake(r.detail);
        if (r.status == NavBakeStatus::NotExpected) continue;
        // Called while the scene is still loaded, because nav serves the current scene and the
        // next round replaces it.
        visit(nav, r);
        reports.push_back(std::move(r));
    }
    return reports;
}
} // namespace

std::vector<NavBakeReport> CheckNavBakes(const std::string& scenesDir) {
    return EachSceneFile(scenesDir, [](NavMeshService&, NavBakeReport&) {});
}

std::vector<NavBakeReport> BakeNav(const std::string& scenesDir) {
    return EachSceneFile(scenesDir, [](NavMeshService& nav, NavBakeReport& r) {
        // A fresh bake leaves written false, so readers of the report have to test the status
        // before that flag.
        if (r.status == NavBakeStatus::Fresh) return;
        std::shared_ptr<const NavMeshData> data = nav.meshData();
        if (!data) {
            r.detail = "the navigation mesh could not be built (see the scene's log)";
            return;
        }
        r.polygons = data->polygons;
        r.bytes = data->tile.size();
        std::string error;
        // The status keeps its value from before the write, which lets RunNavBake print what the
        // bake was.
        r.written = WriteNavBake(r.bake, *data, error);
        if (!r.written) r.detail = error;
    });
}

int RunNavBake(const std::string& scenesDir, std::ostream& out) {
    std::vector<NavBakeReport> reports = BakeNav(scenesDir);
    int failed = 0;
    for (const NavBakeReport& r : reports) {
        if (r.status == NavBakeStatus::Fresh) {
            out << r.bake << ": up to date\n";
        } else if (r.written) {
            out << r.bake << ": baked (" << r.polygons << " polygons, " << r.bytes << " bytes; was "
                << NavBakeStatusName(r.status) << ")\n";
        } else {
            out << r.bake << ": not baked: " << r.detail << "\n";
            ++failed;
        }
    }
    // Having nothing to bake is not a failure; the result is still 0.
    if (reports.empty()) out << "no scene of " << scenesDir << " has navigation surfaces\n";
    return failed ? 1 : 0;
}

} // namespace tk
