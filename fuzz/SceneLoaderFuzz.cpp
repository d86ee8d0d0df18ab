// Feeds arbitrary bytes as a scene file to the scene check and, when the check passes, loads the
// scene and plays a few frames: whatever the check lets through must load without a crash, an
// uncaught throw or a failed assertion in the physics. Prefabs come from the project's own folder.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/scene_io/BuildList.h"

namespace {

struct Folder {
    std::filesystem::path dir;
    Folder() {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("tanker-fuzz-scene-" + std::to_string(getpid()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(TANKER_SOURCE_DIR) / "scenes" / "prefabs", dir / "prefabs", ec);
        std::ofstream(dir / "build.json") << R"({"scenes": [{"index": 0, "file": "fuzz.json"}]})";
    }
};

constexpr size_t kMaxLoadedSize = 16384;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    {
        std::ofstream out(folder.dir / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<tk::SceneProblem> problems = tk::CheckScenes(folder.dir.string());
    for (const tk::SceneProblem& p : problems)
        if (!p.warning) return 0;
    // The town takes a second to load (its navigation mesh is built): scenes that place it are only
    // checked, so that the fuzzer spends its time on the values that reach the physics.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > kMaxLoadedSize || text.find("\"town\"") != std::string_view::npos) return 0;
    tk::Engine engine(tk::EngineConfig{1, nullptr});
    std::vector<tk::SceneProblem> ignored;
    engine.scenes().SetBuildList(tk::ReadBuildList(folder.dir.string(), ignored));
    engine.scenes().SetSource(std::make_unique<tk::FileSceneSource>(folder.dir.string()));
    engine.LoadSceneNow(0);
    for (int frame = 0; frame < 3; ++frame)
        engine.Tick(1.0 / 60.0);
    return 0;
}
