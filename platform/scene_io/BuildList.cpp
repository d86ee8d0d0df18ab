/*
 * Turns build.json into a list of usable scene entries and serves scenes from them. ReadBuildList
 * checks each entry and appends what is wrong to the caller's list. CheckScenes runs the full
 * check over the files those entries name and merges repeated problems. FileSceneSource keeps one
 * checked scene for each path, and both its check and its build take the scene from that cache,
 * which rereads a scene whose files have changed.
 */
#include "platform/scene_io/BuildList.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/RegularFile.h"
#include "platform/scene_io/Json.h"
#include "platform/scene_io/ScenePaths.h"

namespace tk {

namespace {
// The scene file, or its gzipped copy, can be read as a scene: a regular file (checked without
// blocking on a FIFO) inside the scenes folder.
bool SceneFileUsable(const std::string& dir, const std::string& full, std::string& why) {
    // Picks the file that reading would use: with "menu.json" missing and "menu.json.gz" present
    // it is the second. symlink_status does not follow links, so a broken link under the plain
    // name counts as present and is examined itself. With neither there, the plain name goes into
    // the message.
    std::error_code ec;
    std::string real = std::filesystem::exists(std::filesystem::symlink_status(full, ec)) ||
                               !std::filesystem::exists(full + ".gz", ec)
                           ? full
                           : full + ".gz";
    if (!StaysInside(dir, real, why)) return false;
    int fd = OpenRegularFile(real, why);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    // "no such file" must stay word for word, since ReadBuildList compares against it. Other
    // reasons are reworded to follow "names FILE, which ".
    if (why != "no such file")
        why = why.find("not a regular file") != std::string::npos ? "is " + why
                                                                  : "cannot be read (" + why + ")";
    return false;
}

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
    if (std::string why; !ReadTextFile(file, text, &why)) {
        problems.push_back(Problem(file, "", "cannot open the file (" + why + ")"));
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
        // The index is claimed here, before the file itself is checked. Of two entries with index
        // 3 the second is refused even when the first is then dropped for a missing file.
        if (!seen.insert(index->asInteger()).second) {
            problems.push_back(
                Problem(file, path + ".index",
                        "build index " + std::to_string(index->asInteger()) + " is listed twice"));
            continue;
        }
        if (std::string why; !IsPlainSceneName(sceneFile->asString(), why)) {
            problems.push_back(Problem(file, path + ".file", "the scene's file name " + why));
            continue;
        }
        std::string full = dir + "/" + sceneFile->asString();
        if (std::string why; !SceneFileUsable(dir, full, why)) {
            std::string number = std::to_string(index->asInteger());
            problems.push_back(Problem(
                file, path + ".file",
                why == "no such file" ? "build index " + number + " names a file that does not exist: " + full
                                      : "build index " + number + " names " + full + ", which " + why));
            continue;
        }
        BuildEntry b;
        b.index = static_cast<int>(index->asInteger());
        // Without a name the file's stem stands in: "level1.json" gives "level1".
        b.name = name && name->isString() ? name->asString() : std::filesystem::path(full).stem().string();
        b.path = full;
        out.push_back(b);
    }
    return out;
}

std::vector<SceneProblem> CheckScenes(const std::string& dir) {
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(dir, problems);
    // Failing to open or parse build.json is reported with an empty path, while problems inside it
    // carry one such as "scenes[2].file". In the first case the missing start scene is not
    // reported on top.
    bool unreadable = !problems.empty() && problems.front().path.empty(); // build.json itself did not read
    bool hasStart =
        std::any_of(entries.begin(), entries.end(), [](const BuildEntry& e) { return e.index == 0; });
    if (!hasStart && !unreadable)
        problems.push_back(Problem(dir + "/build.json", "scenes",
                                   "no usable scene with build index 0: the game starts there"));
    // A file shared by several scenes (a prefab, a level file listed under several build indexes) is
    // reported once, naming the scenes that use it. Each scene file is read once.
    std::map<std::string, std::vector<SceneProblem>> byFile;
    std::map<std::string, size_t> seen; // a problem's text, to its place in `problems`
    for (const BuildEntry& e : entries) {
        auto [found, fresh] = byFile.try_emplace(e.path);
        if (fresh) found->second = CheckSceneFile(e.path, dir + "/prefabs");
        for (const SceneProblem& p : found->second) {
            // Two scenes that use one broken prefab produce the same key, so the second only adds
            // its name to the problem already listed. The "w" keeps a warning apart from an error
            // with the same text.
            std::string key = p.file + '\n' + p.path + '\n' + p.message + '\n' + std::to_string(p.line) +
                              (p.warning ? "w" : "");
            auto [at, added] = seen.try_emplace(key, problems.size());
            if (added) problems.push_back(p);
            problems[at->second].scenes.push_back(e.name);
        }
    }
    return problems;
}

// The reference points into the cache slot for `path`. A later call that finds the files changed
// replaces the slot, so callers use the result at once and do not keep it.
const CheckedScene& FileSceneSource::Scene(const std::string& path) {
    std::shared_ptr<const CheckedScene>& scene = m_scenes[path];
    if (!scene || !scene->UpToDate()) scene = CheckedScene::Read(path, m_dir + "/prefabs");
    return *scene;
}

const std::vector<SceneProblem>& FileSceneSource::Check(const BuildEntry& entry) {
    return Scene(entry.path).problems();
}

// Errors are joined with "; " behind whatever `error` already holds, and warnings go to the log at
// each build. Nothing is created in the engine when the scene has errors.
bool FileSceneSource::Build(Engine& engine, const BuildEntry& entry, std::string& error) {
    const CheckedScene& scene = Scene(entry.path);
    for (const SceneProblem& p : scene.problems()) {
        if (p.warning) {
            engine.log().Warning(p.ToString()); // the scene loads; what it lacks shows in the log
            continue;
        }
        if (!error.empty()) error += "; ";
        error += p.ToString();
    }
    if (scene.hasErrors()) return false;
    scene.Build(engine);
    return true;
}

} // namespace tk
