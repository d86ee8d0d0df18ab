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
    void SetBuildList(std::vector<BuildEntry> entries) { m_build = std::move(entries); }
    [[nodiscard]] const std::vector<BuildEntry>& buildList() const { return m_build; }
    void SetSource(std::unique_ptr<SceneSource> source) { m_source = std::move(source); }
    /// A scene built by code under this build index (tests, demos); wins over the build list.
    void AddCodeScene(int index, std::string name, std::function<void(Engine&)> build);

    [[nodiscard]] int activeBuildIndex() const { return m_activeIndex; }
    [[nodiscard]] const std::string& activeSceneName() const { return m_activeName; }
    /// The file the active scene was built from; empty for a scene built by code.
    [[nodiscard]] const std::string& activeScenePath() const { return m_activePath; }
    [[nodiscard]] int sceneCount() const;

    /// Asks for the scene with this build index; it replaces the current one at the end of the frame.
    void LoadScene(int buildIndex) { m_pending = buildIndex; }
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
