#include "platform/scene_io/BuildList.h"

#include <filesystem>
#include <set>

#include "platform/scene_io/Json.h"

namespace tk {

namespace {
SceneProblem Problem(const std::string& file, const std::string& path, const std::string& message) {
    SceneProblem p;
    p.file = file;
    p.path = path;
    p.message = message;
    return p;
}
} // namespace

std::vector<BuildEntry> ReadBuildList(const std::string& dir, std::vector<SceneProblem>& problems) {
    std::string file = dir + "/build.json";
    std::vector<BuildEntry> out;
    std::string text;
    if (!ReadTextFile(file, text)) {
        problems.push_back(Problem(file, "", "cannot open the file"));
        return out;
    }
    JsonError err;
    std::optional<Value> doc = ParseJson(text, err);
    if (!doc) {
        SceneProblem p = Problem(file, "", "syntax error: " + err.message);
        p.line = err.line;
        p.column = err.column;
        problems.push_back(p);
        return out;
    }
    const Value* scenes = doc->find("scenes");
    if (!scenes || !scenes->isArray()) {
        problems.push_back(Problem(file, "scenes", "expected an array of scene entries"));
        return out;
    }
    std::set<int64_t> seen;
    for (size_t i = 0; i < scenes->items().size(); ++i) {
        const Value& e = scenes->items()[i];
        std::string path = "scenes[" + std::to_string(i) + "]";
        const Value* index = e.find("index");
        const Value* name = e.find("name");
        const Value* sceneFile = e.find("file");
        if (!index || !index->isInteger() || index->asInteger() < 0 || index->asInteger() > 1000) {
            problems.push_back(Problem(file, path + ".index", "expected a build index 0..1000"));
            continue;
        }
        if (!sceneFile || !sceneFile->isString()) {
            problems.push_back(Problem(file, path + ".file", "expected the scene's file name"));
            continue;
        }
        if (!seen.insert(index->asInteger()).second) {
            problems.push_back(
                Problem(file, path + ".index",
                        "build index " + std::to_string(index->asInteger()) + " is listed twice"));
            continue;
        }
        std::string full = dir + "/" + sceneFile->asString();
        if (!std::filesystem::is_regular_file(full)) {
            problems.push_back(Problem(file, path + ".file",
                                       "build index " + std::to_string(index->asInteger()) +
                                           " names a file that does not exist: " + full));
            continue;
        }
        BuildEntry b;
        b.index = static_cast<int>(index->asInteger());
        b.name = name && name->isString() ? name->asString() : std::filesystem::path(full).stem().string();
        b.path = full;
        out.push_back(b);
    }
    return out;
}

std::vector<SceneProblem> CheckScenes(const std::string& dir) {
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(dir, problems);
    std::set<std::string> checked;
    for (const BuildEntry& e : entries) {
        if (!checked.insert(e.path).second) continue;
        std::vector<SceneProblem> p = CheckSceneFile(e.path, dir + "/prefabs");
        problems.insert(problems.end(), p.begin(), p.end());
    }
    return problems;
}

const CheckedScene& FileSceneSource::Scene(const std::string& path) {
    std::shared_ptr<const CheckedScene>& scene = m_scenes[path];
    if (!scene || !scene->UpToDate()) scene = CheckedScene::Read(path, m_dir + "/prefabs");
    return *scene;
}

const std::vector<SceneProblem>& FileSceneSource::Check(const BuildEntry& entry) {
    return Scene(entry.path).problems();
}

bool FileSceneSource::Build(Engine& engine, const BuildEntry& entry, std::string& error) {
    const CheckedScene& scene = Scene(entry.path);
    for (const SceneProblem& p : scene.problems()) {
        if (p.warning) continue;
        if (!error.empty()) error += "; ";
        error += p.ToString();
    }
    if (scene.hasErrors()) return false;
    scene.Build(engine);
    return true;
}

} // namespace tk
