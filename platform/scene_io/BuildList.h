#pragma once
// scenes/build.json: which file is which build index (0 the menu, n level n), and the scene source
// that builds scenes from those files.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/scene_io/SceneFile.h"

namespace tk {

/// Reads `<dir>/build.json`: {"scenes": [{"index": 0, "name": "menu", "file": "menu.json"}, ...]}.
/// Paths in the entries are made relative to `dir`. Problems are appended; bad entries are left out.
std::vector<BuildEntry> ReadBuildList(const std::string& dir, std::vector<SceneProblem>& problems);

/// Checks build.json and every scene file it lists (each file once); returns all problems found. A
/// problem of a file that several scenes use is listed once, with the names of those scenes.
std::vector<SceneProblem> CheckScenes(const std::string& dir);

/// Builds scenes from their files; prefabs come from `<dir>/prefabs`. Each file is read and checked
/// once, at its first check or load, and read again only when it or one of its prefabs changes.
class FileSceneSource : public SceneSource {
public:
    explicit FileSceneSource(std::string dir) : m_dir(std::move(dir)) {}
    bool Build(Engine& engine, const BuildEntry& entry, std::string& error) override;
    /// Reads and checks the entry's file (or takes it from the cache) without building it.
    [[nodiscard]] const std::vector<SceneProblem>& Check(const BuildEntry& entry);

private:
    const CheckedScene& Scene(const std::string& path);

    std::string m_dir;
    std::map<std::string, std::shared_ptr<const CheckedScene>> m_scenes;
};

} // namespace tk
