#pragma once
// Scenes by build index: 0 the menu, n level n. A load replaces the current scene at the end of the
// frame; objects marked to survive loads stay.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tk {

class Engine;

struct BuildEntry {
    int index = 0;
    std::string name; ///< scene name, e.g. "menu"
    std::string path; ///< file the scene is built from
};

/// Builds the objects of one scene (from a file, or from code in tests).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Creates the scene's objects; on failure returns false and says why in `error`, creating nothing.
    virtual bool Build(Engine& engine, const BuildEntry& entry, std::string& error) = 0;
};

class SceneManager {
public:
    /// Sets which file is which build index (0 the menu, n level n).
    void SetBuildList(std::vector<BuildEntry> entries) { m_build = std::move(entries); }
    /// The build list as set.
    [[nodiscard]] const std::vector<BuildEntry>& buildList() const { return m_build; }
    /// Sets what builds the scenes of the build list (scene files, in the game).
    void SetSource(std::unique_ptr<SceneSource> source) { m_source = std::move(source); }
    /// A scene built by code under this build index (tests, demos); wins over the build list.
    void AddCodeScene(int index, std::string name, std::function<void(Engine&)> build);

    /// The build index of the scene on screen (-1 before the first load).
    [[nodiscard]] int activeBuildIndex() const { return m_activeIndex; }
    /// The build list's name of the scene on screen ("" before the first load).
    [[nodiscard]] const std::string& activeSceneName() const { return m_activeName; }
    /// The file the active scene was built from; empty for a scene built by code.
    [[nodiscard]] const std::string& activeScenePath() const { return m_activePath; }
    /// One more than the highest build index of the build list and the code scenes.
    [[nodiscard]] int sceneCount() const;
    /// True when a scene can be built under this build index (by code or from the build list).
    [[nodiscard]] bool HasScene(int buildIndex) const;

    /// Asks for the scene with this build index; it replaces the current one at the end of the frame.
    void LoadScene(int buildIndex) { m_pending = buildIndex; }
    /// The build index a LoadScene asked for this frame, if any.
    [[nodiscard]] std::optional<int> pendingLoad() const { return m_pending; }

private:
    friend class Engine;
    struct CodeScene {
        std::string name;
        std::function<void(Engine&)> build;
    };
    std::vector<BuildEntry> m_build;
    std::unique_ptr<SceneSource> m_source;
    std::map<int, CodeScene> m_codeScenes;
    std::optional<int> m_pending;
    int m_activeIndex = -1;
    std::string m_activeName;
    std::string m_activePath;
};

} // namespace tk
