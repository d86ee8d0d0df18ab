#include "platform/scene_io/BuildList.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/Engine.h"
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

std::vector<SceneProblem> CheckScenes(const std::string& dir, bool requiredAsErrors) {
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(dir, problems);
    // A file shared by several scenes (a prefab, a level file listed under several build indexes) is
    // reported once, naming the scenes that use it. Each scene file is read once.
    std::map<std::string, std::vector<SceneProblem>> byFile;
    for (const BuildEntry& e : entries) {
        auto [found, fresh] = byFile.try_emplace(e.path);
        if (fresh) found->second = CheckSceneFile(e.path, dir + "/prefabs", requiredAsErrors);
        for (const SceneProblem& p : found->second) {
            auto same = std::find_if(problems.begin(), problems.end(), [&](const SceneProblem& q) {
                return q.file == p.file && q.path == p.path && q.message == p.message && q.line == p.line &&
                       q.warning == p.warning;
            });
            if (same == problems.end()) same = problems.insert(problems.end(), p);
            same->scenes.push_back(e.name);
        }
    }
    return problems;
}

bool FileSceneSource::Build(Engine& engine, const BuildEntry& entry, std::string& error) {
    std::vector<SceneProblem> problems;
    bool ok = BuildSceneFile(engine, entry.path, m_dir + "/prefabs", problems);
    for (const SceneProblem& p : problems) {
        if (p.warning) {
            engine.log().Warning(p.ToString()); // the scene loads; what it lacks shows in the log
            continue;
        }
        if (!error.empty()) error += "; ";
        error += p.ToString();
    }
    return ok;
}

} // namespace tk
