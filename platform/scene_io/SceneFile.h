#pragma once
// Scene files: JSON lists of objects with components and fields, and prefab instances with overrides.
// Loading checks the whole file first and builds nothing when anything is wrong; each problem names
// the file and the JSON path (objects[12].components[0].fields.speed), or the line and column of
// a syntax error.

#include <memory>
#include <string>
#include <vector>

namespace tk {

class Engine;

/// Deepest a parent chain of a scene file may go, in objects below the root: far beyond any scene,
/// and well within what the engine's walks over a hierarchy take.
inline constexpr int kMaxHierarchyDepth = 1000;

struct SceneProblem {
    std::string file;
    std::string path; ///< JSON path; empty for file-level problems
    std::string message;
    int line = 0; ///< set for syntax errors
    int column = 0;
    bool warning = false;
    /// An unset required reference: a warning when the scene loads, an error of CheckSceneFile.
    bool requiredReference = false;
    /// The scenes of the build list that use the file, when several are checked together.
    std::vector<std::string> scenes;
    /// "file: path: message", or "file:line:column: message" for syntax errors; then the scenes, if
    /// any, as " (in menu, level01)".
    [[nodiscard]] std::string ToString() const;
};

/// A scene file read and checked once: its problems, and its objects ready to be built any number of
/// times (a level restarted, build indices that share a file).
class CheckedScene {
public:
    /// Reads and checks `file` against the registered component types; `prefabDir` holds prefab files.
    /// Unset required references are warnings here (the game goes on); CheckSceneFile makes them errors.
    [[nodiscard]] static std::shared_ptr<const CheckedScene> Read(const std::string& file,
                                                                  const std::string& prefabDir);
    ~CheckedScene();
    CheckedScene(const CheckedScene&) = delete;
    CheckedScene& operator=(const CheckedScene&) = delete;

    [[nodiscard]] const std::vector<SceneProblem>& problems() const;
    [[nodiscard]] bool hasErrors() const;
    /// Builds the objects into `engine`, which must be building a scene. Not when hasErrors().
    void Build(Engine& engine) const;
    /// False once the scene file or one of its prefab files has changed on disk since it was read.
    [[nodiscard]] bool UpToDate() const;

private:
    struct Impl;
    CheckedScene();
    std::unique_ptr<Impl> m_impl;
};

/// Checks a scene file against the registered component types; `prefabDir` holds prefab files. An
/// unset required reference, which loading lets pass with a warning, is an error here.
std::vector<SceneProblem> CheckSceneFile(const std::string& file, const std::string& prefabDir);

/// Checks and builds the scene's objects into `engine` (which must be building a scene). Returns
/// false, with the problems, and builds nothing when the file has errors; warnings do not stop it.
bool BuildSceneFile(Engine& engine, const std::string& file, const std::string& prefabDir,
                    std::vector<SceneProblem>& problems);

} // namespace tk
