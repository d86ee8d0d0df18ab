// tanker-nav-bake: writes the navigation mesh of every scene of the build list, as each is when it
// has loaded, into OUT_DIR (nav-<key>.bin), for builds that cannot run Recast (the browser). Bakes
// of earlier runs that no scene has any more are removed.
//
// usage: tanker-nav-bake OUT_DIR [--scenes DIR]

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/GameSession.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/nav/DetourNavQuery.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshService.h"
#include "platform/scene_io/BuildList.h"

namespace fs = std::filesystem;

// Each build-list entry gets its own session, and the mesh its loaded engine holds is saved under
// a name derived from a key over the mesh input and build settings. The names written are
// collected, and stale files go only after the last scene, so a run that stops early leaves older
// bakes in place. Bad arguments or a session that does not open exit with 2, file failures with 1.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    tk::RunOptions options;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing --scenes with no value fails this test and, as it starts with a dash, ends up
        // as an unexpected argument.
        if (args[i] == "--scenes" && i + 1 < args.size()) {
            options.scenesDir = args[++i];
        } else if (out.empty() && !args[i].starts_with("-")) {
            out = args[i];
        } else {
            std::cerr << "tanker-nav-bake: unexpected argument '" << args[i] << "'\n";
            // Clearing the directory makes the check below print the usage and exit, even when a
            // valid OUT_DIR came first.
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: tanker-nav-bake OUT_DIR [--scenes DIR]\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::cerr << "tanker-nav-bake: cannot create " << out << ": " << ec.message() << "\n";
        return 1;
    }
    // The sessions' store goes to a scratch folder: baking touches no player's progress.
    options.dataDir = (fs::path(out) / ".bake-store").string();
    std::string scenes = options.scenesDir.empty() ? tk::DefaultScenesDirectory() : options.scenesDir;
    std::vector<tk::SceneProblem> problems;
    std::set<std::string> written;
    for (const tk::BuildEntry& entry : tk::ReadBuildList(scenes, problems)) {
        options.scene = entry.index;
        std::unique_ptr<tk::GameSession> session = tk::GameSession::Open(options, std::cerr);
        if (!session) return 2;
        session->LoadStartScene();
        tk::Engine& engine = session->engine();
        auto& nav = engine.service<tk::NavMeshService>();
        auto* detour = dynamic_cast<tk::DetourNavQuery*>(nav.query());
        // A null query and one of another type both end here. The scene adds no name to the
        // written set, so the run goes on.
        if (!detour) {
            std::cout << "tanker-nav-bake: scene " << entry.index << ": no navigation mesh\n";
            continue;
        }
        tk::NavBake bake;
        // Scenes with equal keys share one file name, which the set holds once.
        bake.key = tk::NavBakeKey(tk::CollectNavMeshInput(engine), nav.buildSettings());
        bake.polyLow = detour->polyLow;
        bake.polyHigh = detour->polyHigh;
        bake.tile = detour->tile();
        std::string name = tk::NavBakeFileName(bake.key);
        std::string error;
        if (!tk::WriteNavBake((fs::path(out) / name).string(), bake, error)) {
            std::cerr << "tanker-nav-bake: " << error << "\n";
            return 1;
        }
        written.insert(name);
        std::cout << "tanker-nav-bake: scene " << entry.index << ": " << name << " (" << detour->polygons
                  << " polygons)\n";
    }
    fs::remove_all(options.dataDir, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(out, ec)) {
        std::string name = e.path().filename().string();
        // Both ends of the name must match, so other files in OUT_DIR stay: an unwritten nav-1.bin
        // is removed, notes.txt is not.
        if (name.starts_with("nav-") && name.ends_with(".bin") && !written.count(name))
            fs::remove(e.path(), ec);
    }
    return 0;
}
