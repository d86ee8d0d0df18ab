#pragma once
// The project's own scenes (scenes/ with its build list) in a test engine, and its objects by name.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene_io/BuildList.h"

namespace tk::test {

/// Points the engine at the source tree's scenes/ and scenes/build.json; returns the build list's
/// problems (none expected).
inline std::vector<SceneProblem> UseProjectScenes(Engine& engine) {
    std::string dir = std::string(TANKER_SOURCE_DIR) + "/scenes";
    std::vector<SceneProblem> problems;
    engine.scenes().SetBuildList(ReadBuildList(dir, problems));
    engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir));
    return problems;
}

/// The same, then loads the scene of `buildIndex` at once (its starts run with the next frame).
inline std::vector<SceneProblem> LoadProjectScene(Engine& engine, int buildIndex) {
    std::vector<SceneProblem> problems = UseProjectScenes(engine);
    engine.LoadSceneNow(buildIndex);
    return problems;
}

/// Any object by name, active or not, that is not being destroyed (nullptr if none).
inline GameObject* FindNamed(const Engine& engine, const std::string& name) {
    for (const auto& o : engine.objects())
        if (o->name == name && !o->isDestroying()) return o.get();
    return nullptr;
}

} // namespace tk::test
