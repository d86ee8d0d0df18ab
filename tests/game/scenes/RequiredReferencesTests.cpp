// The scene checker on copies of the project's scenes: every required reference of level 1 taken out
// is reported with the file and JSON path of the component that lacks it, the loader only warns,
// enum mistakes list the valid members, and a mistake in a shared file is reported once.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/TypeRegistry.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/Json.h"
#include "platform/scene_io/SceneFile.h"
#include "support/JsonText.h"
#include "support/ProjectScenes.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk::test {
namespace {

namespace fs = std::filesystem;

/// A copy of the project's scenes folder, changed through the Value trees of its files.
class ScenesCopy {
public:
    ScenesCopy() { fs::copy(std::string(TANKER_SOURCE_DIR) + "/scenes", dir(), fs::copy_options::recursive); }
    [[nodiscard]] std::string dir() const { return m_temp.File("scenes"); }
    [[nodiscard]] std::string prefabs() const { return dir() + "/prefabs"; }
    [[nodiscard]] std::string path(const std::string& rel) const { return dir() + "/" + rel; }

    [[nodiscard]] Value Read(const std::string& rel) const {
        std::string text;
        EXPECT_TRUE(ReadTextFile(path(rel), text)) << rel;
        JsonError error;
        std::optional<Value> v = ParseJson(text, error);
        EXPECT_TRUE(v) << rel << ": " << error.message;
        return v ? *v : Value();
    }
    void Write(const std::string& rel, const Value& v) const {
        std::ofstream(path(rel), std::ios::trunc) << ToJson(v);
    }

    /// The scene file and every prefab it places, directly or inside other prefabs.
    [[nodiscard]] std::vector<std::string> FilesOf(const std::string& scene) const {
        std::vector<std::string> files{scene};
        std::set<std::string> seen{scene};
        for (size_t i = 0; i < files.size(); ++i)
            CollectPrefabs(Read(files[i]), files, seen);
        return files;
    }

private:
    static void CollectPrefabs(const Value& v, std::vector<std::string>& files, std::set<std::string>& seen) {
        if (v.isObject())
            for (const auto& [key, m] : v.members()) {
                if (key == "prefab" && m.isString() &&
                    seen.insert("prefabs/" + m.asString() + ".json").second)
                    files.push_back("prefabs/" + m.asString() + ".json");
                CollectPrefabs(m, files, seen);
            }
        if (v.isArray())
            for (const Value& item : v.items())
                CollectPrefabs(item, files, seen);
    }

    TempDir m_temp;
};

Value* Member(Value& object, const std::string& key) {
    if (!object.isObject()) return nullptr;
    for (auto& [k, m] : object.members())
        if (k == key) return &m;
    return nullptr;
}

bool EraseMember(Value* object, const std::string& key) {
    if (!object || !object->isObject()) return false;
    auto& members = object->members();
    auto before = members.size();
    std::erase_if(members, [&](const Value::Member& m) { return m.first == key; });
    return members.size() != before;
}

/// Takes `field` out of every component of `type` in the tree, placed ({"type": ..., "fields": ...})
/// or overridden ({"components": {"Type": {"fields": ...}}}); returns how many it took out.
int RemoveField(Value& v, const std::string& type, const std::string& field) {
    int removed = 0;
    if (v.isObject()) {
        Value* t = Member(v, "type");
        if (t && t->isString() && t->asString() == type) removed += EraseMember(Member(v, "fields"), field);
        if (Value* components = Member(v, "components"); components && components->isObject())
            if (Value* over = Member(*components, type))
                removed += EraseMember(Member(*over, "fields"), field);
        for (auto& [k, m] : v.members())
            removed += RemoveField(m, type, field);
    } else if (v.isArray()) {
        for (Value& item : v.items())
            removed += RemoveField(item, type, field);
    }
    return removed;
}

/// Follows a JSON path ("objects[6].components[1]") from `root`; null when it leads nowhere.
const Value* Follow(const Value& root, const std::string& path) {
    const Value* at = &root;
    size_t i = 0;
    while (at && i < path.size()) {
        if (path[i] == '.') ++i;
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            size_t index = std::stoul(path.substr(i + 1, close - i - 1));
            at = at->isArray() && index < at->items().size() ? &at->items()[index] : nullptr;
            i = close + 1;
        } else {
            size_t end = path.find_first_of(".[", i);
            at = at->find(path.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? path.size() : end;
        }
    }
    return at;
}

struct RequiredField {
    std::string type;
    std::string field;
    bool conditional;
};

/// Every required reference of the component types that level 1 and its prefabs place.
std::vector<RequiredField> RequiredFieldsOfLevel1(const ScenesCopy& copy) {
    std::set<std::string> types;
    std::function<void(const Value&)> collect = [&](const Value& v) {
        if (const Value* t = v.isObject() ? v.find("type") : nullptr; t && t->isString())
            types.insert(t->asString());
        if (v.isObject())
            for (const auto& [k, m] : v.members())
                collect(m);
        if (v.isArray())
            for (const Value& item : v.items())
                collect(item);
    };
    for (const std::string& file : copy.FilesOf("level01.json"))
        collect(copy.Read(file));
    std::vector<RequiredField> out;
    for (const std::string& name : types) {
        const TypeInfo* info = TypeRegistry::Get().Find(name);
        if (!info) continue;
        info->ForEachField([&](const FieldInfo& f) {
            if (f.required || f.requiredWhen) out.push_back({name, f.name, !f.required});
        });
    }
    return out;
}

TEST(RequiredReferences, TheProjectsScenesSetEveryOne) {
    std::vector<SceneProblem> problems = CheckScenes(std::string(TANKER_SOURCE_DIR) + "/scenes");
    for (const SceneProblem& p : problems)
        ADD_FAILURE() << p.ToString();
}

// Each required reference removed from the level and its prefabs: every error names a file of the
// copy and a path that leads to a component of that type there, and there is no other problem.
TEST(RequiredReferences, EachOneRemovedFromLevel1IsReportedWithItsPath) {
    ScenesCopy copy;
    std::map<std::string, Value> originals;
    for (const std::string& file : copy.FilesOf("level01.json"))
        originals[file] = copy.Read(file);
    std::vector<RequiredField> required = RequiredFieldsOfLevel1(copy);
    ASSERT_GE(required.size(), 40u) << "the level's components mark their references";
    for (const RequiredField& r : required) {
        SCOPED_TRACE(r.type + "." + r.field);
        int removed = 0;
        std::vector<std::string> changed;
        for (const auto& [file, original] : originals) {
            Value doc = original;
            if (int n = RemoveField(doc, r.type, r.field)) {
                copy.Write(file, doc);
                changed.push_back(file);
                removed += n;
            }
        }
        std::vector<SceneProblem> problems = CheckSceneFile(copy.path("level01.json"), copy.prefabs());
        // A kind's own reference may be needed by none of the level's components of that type (the
        // counts below check those); every other one is set, and needed, wherever the type is placed.
        if (!r.conditional) {
            ASSERT_GT(removed, 0) << "level 1 sets it somewhere";
            ASSERT_FALSE(problems.empty());
        }
        for (const SceneProblem& p : problems) {
            EXPECT_FALSE(p.warning) << p.ToString();
            EXPECT_NE(p.message.find("required reference \"" + r.field + "\" of " + r.type),
                      std::string::npos)
                << p.ToString();
            EXPECT_EQ(p.message.find("needs it") != std::string::npos, r.conditional) << p.ToString();
            std::string suffix = ".fields." + r.field;
            ASSERT_TRUE(p.path.ends_with(suffix)) << p.ToString();
            ASSERT_TRUE(p.file.starts_with(copy.dir() + "/")) << p.ToString();
            Value doc = copy.Read(p.file.substr(copy.dir().size() + 1));
            const Value* component = Follow(doc, p.path.substr(0, p.path.size() - suffix.size()));
            ASSERT_TRUE(component && component->find("type")) << p.ToString();
            EXPECT_EQ(component->find("type")->asString(), r.type) << p.ToString();
        }
        for (const std::string& file : changed)
            copy.Write(file, originals[file]);
    }
}

// How many of level 1's components lack the reference once it is taken out everywhere: a station's
// button only where the station is of its kind.
struct CountCase {
    const char* type;
    const char* field;
    size_t errors;
};

TEST(RequiredReferences, KindsOfStationsNeedTheirOwnButtons) {
    const CountCase cases[] = {
        {"GameManager", "UI", 1},          {"OilFill", "Ui", 4}, // pickup, delivery, emptying point, mechanic
        {"OilFill", "OilButn", 4},        // every kind lets go of the fill button on leaving
        {"OilFill", "DeliveryButn", 1},   // the delivery station alone
        {"OilFill", "oilEmptyButton", 1}, // the emptying point alone
        {"OilFill", "Explosion", 1},      // the mechanic alone
        {"oilfill1", "OilButn", 1},       // the drive-through
        {"oilfill1", "MechanicButton", 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        ScenesCopy copy;
        for (const std::string& file : copy.FilesOf("level01.json")) {
            Value doc = copy.Read(file);
            if (RemoveField(doc, c.type, c.field)) copy.Write(file, doc);
        }
        std::vector<SceneProblem> problems = CheckSceneFile(copy.path("level01.json"), copy.prefabs());
        EXPECT_EQ(problems.size(), c.errors);
        for (const SceneProblem& p : problems)
            EXPECT_NE(p.message.find(c.field), std::string::npos) << p.ToString();
    }
}

TEST(RequiredReferences, TheLoaderWarnsOnceAndTheLevelPlays) {
    ScenesCopy copy;
    Value level = copy.Read("level01.json");
    ASSERT_EQ(RemoveField(level, "GameManager", "directional_Light"), 1);
    copy.Write("level01.json", level);
    TestEngine t;
    std::vector<SceneProblem> listProblems;
    t.engine.scenes().SetBuildList(ReadBuildList(copy.dir(), listProblems));
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(copy.dir()));
    t.engine.LoadSceneNow(1);
    t.Frames(2);
    ASSERT_NE(FindNamed(t.engine, "GameManager"), nullptr) << "the level was built";
    int warnings = 0;
    for (const std::string& line : t.log.Of(LogLevel::Warning))
        warnings += line.find("required reference \"directional_Light\" of GameManager is not set") !=
                    std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(SceneChecker, AnUnknownEnumMemberListsTheValidOnes) {
    ScenesCopy copy;
    Value doc = copy.Read("prefabs/stations-level01.json");
    std::function<bool(Value&)> setKind = [&](Value& v) {
        if (v.isObject()) {
            if (Value* fields = Member(v, "fields"); fields && Member(*fields, "TYpe")) {
                *Member(*fields, "TYpe") = Value::String("Refinery");
                return true;
            }
            for (auto& [k, m] : v.members())
                if (setKind(m)) return true;
        }
        if (v.isArray())
            for (Value& item : v.items())
                if (setKind(item)) return true;
        return false;
    };
    ASSERT_TRUE(setKind(doc));
    copy.Write("prefabs/stations-level01.json", doc);
    std::vector<SceneProblem> problems = CheckSceneFile(copy.path("level01.json"), copy.prefabs());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, copy.path("prefabs/stations-level01.json"));
    EXPECT_TRUE(problems[0].path.ends_with(".fields.TYpe")) << problems[0].ToString();
    EXPECT_NE(problems[0].message.find("\"Refinery\" (valid: Mechanics, OilDelivery, oilPickup, oilempty)"),
              std::string::npos)
        << problems[0].ToString();
}

TEST(SceneChecker, TheMenuNeedsAButtonForEveryLevelPlayUnlocks) {
    ScenesCopy copy;
    Value menu = copy.Read("menu.json");
    std::function<Value*(Value&)> levels = [&](Value& v) -> Value* {
        if (Value* t = Member(v, "type"); t && t->isString() && t->asString() == "MainMenuController")
            if (Value* fields = Member(v, "fields"); fields && Member(*fields, "Levels"))
                return Member(*fields, "Levels");
        if (v.isObject())
            for (auto& [k, m] : v.members())
                if (Value* found = levels(m)) return found;
        if (v.isArray())
            for (Value& item : v.items())
                if (Value* found = levels(item)) return found;
        return nullptr;
    };
    Value* list = levels(menu);
    ASSERT_TRUE(list && list->items().size() == 10);
    list->items().pop_back();
    copy.Write("menu.json", menu);
    std::vector<SceneProblem> problems = CheckSceneFile(copy.path("menu.json"), copy.prefabs());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].path.ends_with(".fields.Levels")) << problems[0].ToString();
    EXPECT_NE(problems[0].message.find("lists 9 level buttons; play unlocks 10"), std::string::npos)
        << problems[0].ToString();
}

// Two mistakes in the HUD prefab, which every level places: two problems, each naming those scenes.
TEST(SceneChecker, AMistakeInASharedFileIsReportedOnceWithTheScenesThatUseIt) {
    ScenesCopy copy;
    std::vector<std::string> scenes;
    std::string list;
    Value build = copy.Read("build.json");
    for (const Value& e : build.find("scenes")->items()) {
        std::vector<std::string> files = copy.FilesOf(e.find("file")->asString());
        if (std::find(files.begin(), files.end(), "prefabs/hud.json") == files.end()) continue;
        scenes.push_back(e.find("name")->asString());
        list += (list.empty() ? "" : ", ") + scenes.back();
    }
    ASSERT_GE(scenes.size(), 2u) << "the HUD serves several scenes";
    Value doc = copy.Read("prefabs/hud.json");
    Value* objects = Member(doc, "objects");
    ASSERT_TRUE(objects && objects->items().size() > 1);
    objects->items()[0].members().emplace_back("colour", Value::String("red"));
    objects->items()[1].members().emplace_back("colour", Value::String("blue"));
    copy.Write("prefabs/hud.json", doc);
    std::vector<SceneProblem> problems = CheckScenes(copy.dir());
    ASSERT_EQ(problems.size(), 2u);
    for (const SceneProblem& p : problems) {
        EXPECT_EQ(p.file, copy.path("prefabs/hud.json"));
        EXPECT_EQ(p.scenes, scenes) << p.ToString();
        EXPECT_TRUE(p.ToString().ends_with("(in " + list + ")")) << p.ToString();
    }
}

} // namespace
} // namespace tk::test
