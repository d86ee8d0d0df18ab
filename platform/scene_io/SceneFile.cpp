/*
 * Reads a scene file and the prefabs it places into a flat list of object specs, checks that list,
 * and creates game objects from it. SceneReader does the work in a fixed order: ReadScene expands
 * instances and applies overrides, Validate checks ids, parents, references and limits, and Build
 * creates everything. Specs point into the parsed documents the reader owns, so the reader has to
 * live as long as they are used. CheckedScene wraps a reader that has finished checking, together
 * with file stamps that tell when it is out of date.
 */
#include "platform/scene_io/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene_io/Json.h"
#include "platform/scene_io/PrefabInputs.h"
#include "platform/scene_io/RequiredReferences.h"
#include "platform/scene_io/ScenePaths.h"
#include "platform/scene_io/ValueLimits.h"

namespace tk {

// A line above 0 marks a syntax error, whose position is used in place of the JSON path:
// "a.json:3:7: message (in menu, level1)". Otherwise the path is given, or the file alone when the
// path is empty.
std::string SceneProblem::ToString() const {
    std::string kind = warning ? "warning: " : "";
    std::string in;
    for (const std::string& s : scenes)
        in += (in.empty() ? " (in " : ", ") + s;
    if (!in.empty()) in += ")";
    if (line > 0)
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + kind + message + in;
    if (path.empty()) return file + ": " + kind + message + in;
    return file + ": " + path + ": " + kind + message + in;
}

namespace {

// The scene's own list is read at depth 0 and each instance reads its prefab one deeper. Instances
// at depths 0 to 7 expand and one at depth 8 is refused, which ends the recursion of a prefab that
// places itself.
constexpr int kMaxPrefabDepth = 8;

/// How ids written in one file map to ids of the whole scene. A prefab's own ids get the instance id
/// as prefix; its root becomes the instance id itself.
struct Scope {
    bool isPrefab = false;
    std::string prefix;
    std::string rootLocal;
    std::set<std::string> locals;
    // Null in the scene's own scope, which is why a '$' id written directly in a scene is refused.
    std::shared_ptr<const PrefabInputs> inputs;

    // With prefix "car1", root "car" and a local "wheel", "car" becomes "car1", "wheel" becomes
    // "car1/wheel" and "wheel/bolt" becomes "car1/wheel/bolt". Only the part before the first
    // slash is looked up, so a true result does not prove that the object exists; Validate finds
    // that out. Outside a prefab ids pass unchanged.
    bool Map(const std::string& id, std::string& out) const {
        if (PrefabInputs::IsInputRef(id)) return inputs && inputs->Map(id, out);
        if (!isPrefab) {
            out = id;
            return true;
        }
        if (id == rootLocal) {
            out = prefix;
            return true;
        }
        std::string head = id.substr(0, id.find('/'));
        if (!locals.contains(head)) return false;
        out = prefix + "/" + id;
        return true;
    }
    /// Why Map refused `id`.
    [[nodiscard]] std::string Unmapped(const std::string& id) const {
        if (PrefabInputs::IsInputRef(id))
            return inputs ? inputs->Explain(id)
                          : "\"" + id + "\" names an input, and only a prefab has inputs";
        return "dangling reference: no object \"" + id + "\" in this prefab";
    }
};
using ScopePtr = std::shared_ptr<const Scope>;

// One field value together with the place it was written. `value` points into a document held in
// the reader's m_docs. `scope` belongs to the file that wrote the value, so a reference set by an
// override is resolved in the instance's file, not in the prefab.
struct FieldSpec {
    const FieldInfo* info = nullptr;
    const Value* value = nullptr;
    std::string file;
    std::string path;
    ScopePtr scope;
};

struct ComponentSpec {
    const TypeInfo* info = nullptr;
    bool enabled = true;
    std::string file;
    std::string path;
    std::vector<FieldSpec> fields;
};

// One object of the expanded scene, with ids already mapped to the whole scene. The defaults are
// what an object gets when its file leaves the key out.
struct ObjectSpec {
    std::string id;
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    std::string parent; // full id
    std::string parentPath;
    Vector3 position;
    Vector3 rotation;
    Vector3 scale = Vector3::one();
    std::vector<ComponentSpec> components;
    std::string file;
    std::string path;
};

// Call ReadScene, then Validate, and Build only when hasErrors() is false. Build relies on the
// depths Validate computes and looks up parents without checking that they exist.
class SceneReader {
public:
    explicit SceneReader(std::string prefabDir) : m_prefabDir(std::move(prefabDir)) {}

    std::vector<SceneProblem> problems;
    std::vector<ObjectSpec> objects;

    bool hasErrors() const {
        for (const SceneProblem& p : problems)
            if (!p.warning) return true;
        return false;
    }

    void ReadScene(const std::string& file) {
        const Value* doc = Load(file);
        if (!doc) return;
        if (!doc->isObject()) {
            Error(file, "", "a scene file holds an object with \"objects\"");
            return;
        }
        for (const auto& [key, v] : doc->members())
            if (key != "name" && key != "objects") Error(file, key, "unknown key");
        const Value* list = doc->find("objects");
        if (!list || !list->isArray()) {
            Error(file, "objects", "expected an array of objects");
            return;
        }
        // A default Scope is not a prefab's, so the scene's ids stay as written.
        ReadObjects(*list, file, "objects", std::make_shared<Scope>(), 0);
    }

    // Runs after everything is read, because parents, bindings and fields may name objects that
    // come later in the file or inside another instance.
    void Validate() {
        std::unordered_map<std::string, size_t> byId;
        for (size_t i = 0; i < objects.size(); ++i) {
            // emplace keeps the first object under an id, so references to a duplicated id are
            // checked against the first one while the second is reported.
            auto [it, fresh] = byId.emplace(objects[i].id, i);
            if (!fresh)
                Error(objects[i].file, objects[i].path + ".id",
                      "duplicate id \"" + objects[i].id + "\" (first used at " + objects[it->second].path +
                          ")");
        }
        CheckParentChains(byId);
        for (const PrefabInputs::Binding& b : m_bindings)
            if (!byId.contains(b.target))
                Error(b.file, b.path, "dangling reference: no object with id \"" + b.target + "\"");
        for (const ObjectSpec& o : objects)
            for (const ComponentSpec& c : o.components)
                ValidateComponent(c, byId);
        // Left for last and skipped on any error, so the limit checks get a scene whose parents
        // all exist and whose parent chains end.
        if (!hasErrors()) CheckLimits();
    }

    // Every parent named exists, no chain comes back to where it started, and none is deeper than
    // kMaxHierarchyDepth. Each object is walked once, so a check of any shape is linear in the objects;
    // the depths found order the build (Build).
    void CheckParentChains(const std::unordered_map<std::string, size_t>& byId) {
        // Negative marks share m_depth with real depths, which start at 0: not visited yet, on the
        // walk now in progress, and in or below a cycle.
        constexpr int kUnknown = -1, kOnWalk = -2, kBroken = -3;
        // An object whose parent id is unknown keeps kNoParent and is walked as a root, so the
        // dangling parent is its only parent error.
        std::vector<size_t> parentOf(objects.size(), kNoParent);
        for (size_t i = 0; i < objects.size(); ++i) {
            const ObjectSpec& o = objects[i];
            if (o.parent.empty()) continue;
            auto parent = byId.find(o.parent);
            if (parent == byId.end())
                Error(o.file, o.parentPath, "dangling reference: no object with id \"" + o.parent + "\"");
            else
                parentOf[i] = parent->second;
        }
        m_depth.assign(objects.size(), kUnknown);
        std::vector<bool> inCycle(objects.size(), false);
        std::vector<size_t> walk;
        for (size_t i = 0; i < objects.size(); ++i) {
            walk.clear();
            size_t at = i;
            int base = 0; // the depth of the first object above the walk, plus one
            // Climbs from object i until it passes a root or meets an object already marked.
            // Marking on the way up is what lets the walk recognise itself in a cycle.
            while (at != kNoParent && m_depth[at] == kUnknown) {
                m_depth[at] = kOnWalk;
                walk.push_back(at);
                at = parentOf[at];
            }
            if (at != kNoParent && m_depth[at] == kOnWalk) {
                // The walk came back to itself: the objects from `at` on form a cycle.
                for (auto it = std::find(walk.begin(), walk.end(), at); it != walk.end(); ++it)
                    inCycle[*it] = true;
                // The whole walk becomes broken, including objects that merely hang below the
                // cycle. Only the cycle's members were flagged above, so only they are reported.
                base = kBroken;
            } else if (at != kNoParent) {
                // The loop has ruled out kUnknown and the branch above kOnWalk, so a negative
                // value here can only be kBroken.
                base = m_depth[at] < 0 ? kBroken : m_depth[at] + 1;
            }
            // Depths are given from the top of the walk down. For c under b under a, the walk is
            // {c, b, a} and base starts at 0, so a gets 0, b gets 1 and c gets 2.
            for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
                m_depth[*it] = base;
                // Tested for equality, not "greater than", so a chain far too deep is reported at
                // the first object past the limit and not again for each one below it.
                if (base == kMaxHierarchyDepth + 1)
                    Error(objects[*it].file, objects[*it].parentPath,
                          "the parent chain is deeper than " + std::to_string(kMaxHierarchyDepth) +
                              " objects");
                if (base != kBroken) ++base;
            }
        }
        for (size_t i = 0; i < objects.size(); ++i)
            if (inCycle[i])
                Error(objects[i].file, objects[i].parentPath,
                      "parent chain of \"" + objects[i].id + "\" forms a cycle");
    }

    // Values the physics would refuse at load (ValueLimits.h).
    void CheckLimits() {
        std::vector<LimitObject> view;
        for (const ObjectSpec& o : objects) {
            LimitObject& l = view.emplace_back(
                LimitObject{o.id, o.parent, o.file, o.path, o.position, o.rotation, o.scale, {}});
            for (const ComponentSpec& c : o.components) {
                LimitComponent& lc = l.components.emplace_back(LimitComponent{c.info, {}});
                // The callback holds a bare Scope pointer. That is enough here, because `objects`
                // keeps the scopes alive and the view is gone when this method returns.
                for (const FieldSpec& f : c.fields)
                    lc.fields.push_back({f.info->name, f.value, f.file, f.path,
                                         [scope = f.scope.get()](const std::string& id, std::string& full) {
                                             return scope->Map(id, full);
                                         }});
            }
        }
        CheckValueLimits(view, [this](const std::string& file, const std::string& path,
                                      const std::string& message) { Error(file, path, message); });
    }

    // Works in four passes: create all objects, join parents, attach all components, assign all
    // fields. Fields come last so that a reference can reach any object, wherever it stands in the
    // file, with its components already attached. It changes nothing in the reader, so one reader
    // can build the scene repeatedly.
    void Build(Engine& engine) const {
        std::unordered_map<std::string, GameObject*> built;
        for (const ObjectSpec& o : objects) {
            GameObject& g = engine.CreateGameObject(o.name);
            g.tag = o.tag;
            g.layer = o.layer;
            g.SetActive(o.active);
            g.transform().SetLocalPosition(o.position);
            g.transform().SetLocalRotation(Quaternion::Euler(o.rotation));
            g.transform().SetLocalScale(o.scale);
            built[o.id] = &g;
        }
        // Deepest first, each level in file order: every parent is still a root when its children
        // join it, so no join walks a chain, and each object's children keep the file's order.
        std::vector<std::vector<size_t>> byDepth;
        for (size_t i = 0; i < objects.size(); ++i) {
            // Roots have nothing to join, so the list for depth 0 stays empty. With b under a and
            // c under b, c joins b first and b joins a afterwards.
            if (objects[i].parent.empty()) continue;
            // The cast needs a depth of 0 or more. Broken depths occur only together with a
            // reported cycle, and such a scene is not built.
            size_t depth = static_cast<size_t>(m_depth[i]);
            if (byDepth.size() <= depth) byDepth.resize(depth + 1);
            byDepth[depth].push_back(i);
        }
        for (auto level = byDepth.rbegin(); level != byDepth.rend(); ++level)
            for (size_t i : *level)
                engine.SetParent(*built[objects[i].id], built[objects[i].parent], false);
        std::vector<std::pair<Component*, const ComponentSpec*>> placed;
        for (const ObjectSpec& o : objects) {
            for (const ComponentSpec& c : o.components) {
                std::unique_ptr<Component> comp = c.info->create();
                // Taken before the move below empties `comp`; the later passes need the pointer.
                Component* raw = comp.get();
                engine.AttachComponent(*built[o.id], std::move(comp), c.info, c.info->callbacks);
                if (!c.enabled) raw->SetEnabled(false);
                placed.emplace_back(raw, &c);
            }
        }
        for (auto& [comp, spec] : placed) {
            for (const FieldSpec& f : spec->fields) {
                FieldAssign assign;
                // Resolves through the field's own scope, so "wheel" written in a prefab finds
                // this instance's wheel and not that of another copy. An id that maps to nothing
                // gives null.
                assign.resolveObject = [&built, &f](const std::string& id) -> GameObject* {
                    std::string full;
                    if (!f.scope->Map(id, full)) return nullptr;
                    auto it = built.find(full);
                    return it == built.end() ? nullptr : it->second;
                };
                f.info->assign(*comp, *f.value, assign);
            }
        }
    }

    /// Every file read, the scene's and its prefabs'.
    [[nodiscard]] std::vector<std::string> files() const {
        // Files that failed to load are listed too, since Load keeps an entry for them.
        std::vector<std::string> out;
        for (const auto& [file, doc] : m_docs)
            out.push_back(file);
        return out;
    }

private:
    /// `requiredReference`: an unset required reference, a warning here that the checker makes an error.
    void Error(const std::string& file, const std::string& path, const std::string& message,
               bool warning = false, bool requiredReference = false) {
        // A mistake in a prefab shows in every instance of it: it is reported once.
        if (!m_said.insert(file + '\n' + path + '\n' + message + (warning ? "\nw" : "")).second) return;
        SceneProblem p;
        p.file = file;
        p.path = path;
        p.message = message;
        p.warning = warning;
        p.requiredReference = requiredReference;
        problems.push_back(std::move(p));
    }

    // Parses each file once, however many instances use it. The tree sits behind a unique_ptr, so
    // the returned pointer stays good while further files are added to the map.
    const Value* Load(const std::string& file) {
        if (auto it = m_docs.find(file); it != m_docs.end()) return it->second.get();
        std::string text;
        if (std::string why; !ReadTextFile(file, text, &why)) {
            Error(file, "", "cannot open the file (" + why + ")");
            // The null entry stops a second attempt and a second report, and keeps the file in
            // files() so that its later appearance is noticed.
            m_docs[file] = nullptr;
            return nullptr;
        }
        JsonError err;
        std::optional<Value> v = ParseJson(text, err);
        if (!v) {
            // Filled in by hand because Error has no line and column. It cannot repeat, as the
            // null entry below keeps the file from being parsed again.
            SceneProblem p;
            p.file = file;
            p.line = err.line;
            p.column = err.column;
            p.message = "syntax error: " + err.message;
            problems.push_back(std::move(p));
            m_docs[file] = nullptr;
            return nullptr;
        }
        return (m_docs[file] = std::make_unique<Value>(std::move(*v))).get();
    }

    // Checks the size and all three elements before it writes, so on failure `out` keeps its old
    // value.
    static bool ReadVector(const Value* v, Vector3& out) {
        if (!v->isArray() || v->items().size() != 3) return false;
        for (const Value& e : v->items())
            if (!e.isNumber()) return false;
        out = {static_cast<float>(v->items()[0].asNumber()), static_cast<float>(v->items()[1].asNumber()),
               static_cast<float>(v->items()[2].asNumber())};
        return true;
    }

    void ReadTransform(const Value& t, ObjectSpec& o, const std::string& file, const std::string& path) {
        if (!t.isObject()) {
            Error(file, path, "expected an object with position, rotation, scale");
            return;
        }
        // Keys left out keep what the object already has. An override with only "position"
        // therefore leaves the prefab's rotation and scale alone.
        for (const auto& [key, v] : t.members()) {
            Vector3* target = key == "position"   ? &o.position
                              : key == "rotation" ? &o.rotation
                              : key == "scale"    ? &o.scale
                                                  : nullptr;
            if (!target)
                Error(file, path + "." + key, "unknown key (position, rotation, scale)");
            else if (!ReadVector(&v, *target))
                Error(file, path + "." + key, "expected an array of 3 numbers");
        }
    }

    // Name, tag, layer, active, transform: shared by objects and overrides.
    void ReadCommon(const std::string& key, const Value& v, ObjectSpec& o, const std::string& file,
                    const std::string& path) {
        // A value of the wrong type is reported and the old one stays: the default for a plain
        // object, the prefab's value for an override.
        if (key == "name") {
            if (!v.isString())
                Error(file, path, "expected a string");
            else
                o.name = v.asString();
        } else if (key == "tag") {
            if (!v.isString())
                Error(file, path, "expected a string");
            else
                o.tag = v.asString();
        } else if (key == "layer") {
            if (v.isInteger() && v.asInteger() >= 0 && v.asInteger() < 32) {
                o.layer = static_cast<int>(v.asInteger());
            } else if (v.isString() && Layers::NameToLayer(v.asString())) {
                o.layer = *Layers::NameToLayer(v.asString());
            } else {
                Error(file, path, "expected a layer name or a number 0..31");
            }
        } else if (key == "active") {
            if (!v.isBool())
                Error(file, path, "expected a boolean");
            else
                o.active = v.asBool();
        } else if (key == "transform") {
            ReadTransform(v, o, file, path);
        }
    }

    void ReadFields(const Value& fields, ComponentSpec& c, const ScopePtr& scope, const std::string& file,
                    const std::string& path) {
        if (!fields.isObject()) {
            Error(file, path, "expected an object of field values");
            return;
        }
        for (const auto& [name, v] : fields.members()) {
            const FieldInfo* info = c.info->FindField(name);
            std::string fpath = path + "." + name;
            if (!info) {
                Error(file, fpath, "unknown field \"" + name + "\" of " + c.info->name);
                continue;
            }
            // Keeps the address of the value inside the parsed document and shares the scope of
            // the file being read.
            FieldSpec spec{info, &v, file, fpath, scope};
            bool replaced = false;
            // A field that is already set is replaced whole, with its file, path and scope. If a
            // prefab gives "speed" 5 and the instance 8, one spec with 8 remains, and later
            // problems point at the override. This also keeps each field to a single entry, which
            // ValidateComponent and Build count on.
            for (FieldSpec& existing : c.fields)
                if (existing.info == info) {
                    existing = spec;
                    replaced = true;
                }
            if (!replaced) c.fields.push_back(std::move(spec));
        }
    }

    // Returns false only when no component can come of the entry: not an object, or a type that is
    // missing, unknown or abstract. Bad fields and unknown keys are reported, but the component is
    // kept so that the rest of it is still checked.
    bool ReadComponent(const Value& v, ComponentSpec& c, const ScopePtr& scope, const std::string& file,
                       const std::string& path) {
        if (!v.isObject()) {
            Error(file, path, "expected a component object");
            return false;
        }
        const Value* type = v.find("type");
        if (!type || !type->isString()) {
            Error(file, path + ".type", "expected a component type name");
            return false;
        }
        // The type is looked up before the loop over the keys, because ReadFields needs it and
        // "fields" may stand ahead of "type" in the file.
        c.info = TypeRegistry::Get().Find(type->asString());
        c.file = file;
        c.path = path;
        if (!c.info) {
            Error(file, path + ".type", "unknown component type \"" + type->asString() + "\"");
            return false;
        }
        if (!c.info->create) {
            Error(file, path + ".type", type->asString() + " cannot be placed in a scene (abstract)");
            return false;
        }
        for (const auto& [key, m] : v.members()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!m.isBool())
                    Error(file, path + ".enabled", "expected a boolean");
                else
                    c.enabled = m.asBool();
            } else if (key == "fields") {
                ReadFields(m, c, scope, file, path + ".fields");
            } else {
                Error(file, path + "." + key, "unknown key (type, enabled, fields)");
            }
        }
        return true;
    }

    void ReadComponents(const Value& list, ObjectSpec& o, const ScopePtr& scope, const std::string& file,
                        const std::string& path) {
        if (!list.isArray()) {
            Error(file, path, "expected an array of components");
            return;
        }
        // The path uses the index in the file's list, which can differ from the place in
        // o.components once an entry has been dropped.
        for (size_t i = 0; i < list.items().size(); ++i) {
            ComponentSpec c;
            if (ReadComponent(list.items()[i], c, scope, file, path + "[" + std::to_string(i) + "]"))
                o.components.push_back(std::move(c));
        }
    }

    // Calls itself by way of ReadInstance for nested prefabs; `depth` counts those levels. A bad
    // entry is reported and skipped, and the others are still read.
    void ReadObjects(const Value& list, const std::string& file, const std::string& basePath,
                     const ScopePtr& scope, int depth) {
        for (size_t i = 0; i < list.items().size(); ++i) {
            const Value& v = list.items()[i];
            std::string path = basePath + "[" + std::to_string(i) + "]";
            if (!v.isObject()) {
                Error(file, path, "expected an object");
                continue;
            }
            if (v.find("prefab"))
                ReadInstance(v, file, path, scope, depth);
            else
                ReadObject(v, file, path, scope);
        }
    }

    // For references to objects that should exist. In a prefab an unknown local id is refused
    // here; in a scene a missing object only shows up in Validate.
    bool MapId(const Scope& scope, const Value* v, std::string& out, const std::string& file,
               const std::string& path) {
        if (!v->isString() || v->asString().empty()) {
            Error(file, path, "expected an object id");
            return false;
        }
        if (!scope.Map(v->asString(), out)) {
            Error(file, path, scope.Unmapped(v->asString()));
            return false;
        }
        return true;
    }

    void ReadObject(const Value& v, const std::string& file, const std::string& path, const ScopePtr& scope) {
        ObjectSpec o;
        o.file = file;
        o.path = path;
        // An object without an id is known by its JSON path, for example "objects[3]", which is
        // different for each entry of the list.
        std::string localId = path;
        for (const auto& [key, m] : v.members()) {
            std::string kpath = path + "." + key;
            if (key == "id") {
                if (!m.isString() || m.asString().empty())
                    Error(file, kpath, "expected a non-empty string");
                else
                    localId = m.asString();
            } else if (key == "parent") {
                // A null parent means the same as none. parentPath is set only along with a
                // parent, so errors about the chain can point at the key.
                if (!m.isNull() && MapId(*scope, &m, o.parent, file, kpath)) o.parentPath = kpath;
            } else if (key == "components") {
                ReadComponents(m, o, scope, file, kpath);
            } else if (key == "name" || key == "tag" || key == "layer" || key == "active" ||
                       key == "transform") {
                ReadCommon(key, m, o, file, kpath);
            } else {
                Error(file, kpath, "unknown key");
            }
        }
        // Inside a prefab a path used as id is not among the locals, so Map refuses it and the
        // prefix is put on by hand: "car1/objects[3]".
        if (!scope->Map(localId, o.id)) o.id = scope->prefix + "/" + localId;
        objects.push_back(std::move(o));
    }

    // Expands one prefab instance: checks the name, loads the prefab, gives it a scope of its own,
    // reads its objects into `objects`, then applies the instance's own keys on top. Ids and
    // references written in the instance go through `outer`, those written in the prefab through
    // the new scope.
    void ReadInstance(const Value& v, const std::string& file, const std::string& path, const ScopePtr& outer,
                      int depth) {
        const Value* prefab = v.find("prefab");
        const Value* id = v.find("id");
        if (!prefab->isString()) {
            Error(file, path + ".prefab", "expected a prefab name");
            return;
        }
        std::string instanceId;
        if (!id || !MapIdFree(*outer, id, instanceId, file, path + ".id")) return;
        if (depth >= kMaxPrefabDepth) {
            Error(file, path + ".prefab", "prefabs nested too deep (a prefab that contains itself?)");
            return;
        }
        // The name is checked before it becomes part of a path.
        if (std::string why; !IsPlainSceneName(prefab->asString(), why)) {
            Error(file, path + ".prefab", "prefab name \"" + prefab->asString() + "\" " + why);
            return;
        }
        std::string prefabFile = m_prefabDir + "/" + prefab->asString() + ".json";
        // Both spellings are checked, since ReadTextFile falls back to the .gz file when the plain
        // one is missing.
        if (std::string why; !StaysInside(m_prefabDir, prefabFile, why) ||
                             !StaysInside(m_prefabDir, prefabFile + ".gz", why)) {
            Error(file, path + ".prefab", "prefab \"" + prefab->asString() + "\": " + prefabFile + " " + why);
            return;
        }
        const Value* doc = Load(prefabFile);
        if (!doc) {
            // Load reports the cause against the prefab's file; this adds which instance needed
            // it.
            Error(file, path + ".prefab", "prefab \"" + prefab->asString() + "\" could not be read");
            return;
        }
        const Value* list = doc->find("objects");
        if (!list || !list->isArray() || list->items().empty()) {
            Error(prefabFile, "objects", "a prefab holds a non-empty array of objects");
            return;
        }
        auto scope = std::make_shared<Scope>();
        scope->isPrefab = true;
        scope->prefix = instanceId;
        // All ids are collected before any object is read, so an object may refer to one further
        // down the list. Ids of nested instances are among them, which is what makes "wheel/bolt"
        // reachable when "wheel" is itself an instance.
        for (size_t i = 0; i < list->items().size(); ++i) {
            const Value* lid = list->items()[i].find("id");
            if (lid && lid->isString()) {
                if (i == 0)
                    scope->rootLocal = lid->asString();
                else
                    scope->locals.insert(lid->asString());
            }
        }
        if (scope->rootLocal.empty()) {
            Error(prefabFile, "objects[0].id", "the prefab's first object (its root) needs an id");
            return;
        }
        auto inputs = std::make_shared<PrefabInputs>();
        // Bindings are written in the instance's file, so they are mapped through `outer`. For an
        // instance inside another prefab this yields full ids, and a binding may pass on one of
        // that prefab's own inputs. The result can be ignored because what is reported becomes an
        // error in `problems`.
        inputs->Read(
            *doc, prefab->asString(), prefabFile, v, file, path,
            [&outer](const std::string& ref, std::string& full, std::string& why) {
                if (outer->Map(ref, full)) return true;
                why = outer->Unmapped(ref);
                return false;
            },
            [this](const std::string& f, const std::string& p, const std::string& m) { Error(f, p, m); });
        // Kept until Validate, when all ids of the scene are known.
        m_bindings.insert(m_bindings.end(), inputs->bindings().begin(), inputs->bindings().end());
        scope->inputs = std::move(inputs);
        // Everything from `first` on belongs to this instance. Searches start there, so an earlier
        // object with the same id is not altered by mistake.
        size_t first = objects.size();
        ReadObjects(*list, prefabFile, "objects", scope, depth + 1);
        // Looked up only after ReadObjects, whose appends can move the vector's storage. Nothing
        // below may add to `objects`, or `root` would dangle.
        ObjectSpec* root = FindSpec(instanceId, first);
        if (!root) return;
        // Where the root hangs is up to the instance: a parent written in the prefab is dropped,
        // and without a "parent" key the instance stands at the top.
        root->parent.clear();
        for (const auto& [key, m] : v.members()) {
            std::string kpath = path + "." + key;
            if (key == "prefab" || key == "id" || key == "inputs") continue;
            if (key == "parent") {
                if (!m.isNull() && MapId(*outer, &m, root->parent, file, kpath)) root->parentPath = kpath;
            } else if (key == "overrides") {
                // Keys are applied in file order, so when both "name" and an override of the
                // root's name are given, the later one wins.
                ReadOverrides(m, *scope, outer, first, file, kpath);
            } else if (key == "name" || key == "tag" || key == "layer" || key == "active" ||
                       key == "transform") {
                ReadCommon(key, m, *root, file, kpath);
            } else {
                Error(file, kpath, "unknown key of a prefab instance");
            }
        }
    }

    // An instance id is a new name in the outer scope (prefixed inside prefabs).
    bool MapIdFree(const Scope& scope, const Value* v, std::string& out, const std::string& file,
                   const std::string& path) {
        if (!v->isString() || v->asString().empty()) {
            Error(file, path, "a prefab instance needs an id");
            return false;
        }
        // Inside instance "town", the id "car1" maps to "town/car1". An id such as "a/b" with no
        // local "a" is refused by Map, and the fallback makes it "town/a/b".
        if (!scope.Map(v->asString(), out)) out = scope.prefix + "/" + v->asString();
        return true;
    }

    // A linear search that returns the first match, or null. The pointer is good only until
    // `objects` grows.
    ObjectSpec* FindSpec(const std::string& id, size_t from) {
        for (size_t i = from; i < objects.size(); ++i)
            if (objects[i].id == id) return &objects[i];
        return nullptr;
    }

    void ReadOverrides(const Value& v, const Scope& inner, const ScopePtr& outer, size_t first,
                       const std::string& file, const std::string& path) {
        if (!v.isObject()) {
            Error(file, path, "expected an object keyed by the prefab's object ids");
            return;
        }
        for (const auto& [localId, o] : v.members()) {
            std::string opath = path + "." + localId;
            std::string full;
            // Keys are ids as the prefab writes them: "wheel" in instance "car1" finds
            // "car1/wheel", and "wheel/bolt" reaches into a nested instance. The values below use
            // `outer`, because they are written in the instance's file.
            ObjectSpec* spec = inner.Map(localId, full) ? FindSpec(full, first) : nullptr;
            if (!spec) {
                Error(file, opath, "the prefab has no object \"" + localId + "\"");
                continue;
            }
            if (!o.isObject()) {
                Error(file, opath, "expected an object");
                continue;
            }
            for (const auto& [key, m] : o.members()) {
                std::string kpath = opath + "." + key;
                if (key == "components") {
                    // "components" changes components the object already has, while
                    // "addComponents" appends new ones in the form a plain object uses.
                    OverrideComponents(m, *spec, outer, file, kpath);
                } else if (key == "addComponents") {
                    ReadComponents(m, *spec, outer, file, kpath);
                } else if (key == "name" || key == "tag" || key == "layer" || key == "active" ||
                           key == "transform") {
                    ReadCommon(key, m, *spec, file, kpath);
                } else {
                    Error(file, kpath, "unknown key of an override");
                }
            }
        }
    }

    // {"Type": {"enabled": false, "fields": {...}}}: changes the first component of that type.
    void OverrideComponents(const Value& v, ObjectSpec& spec, const ScopePtr& outer, const std::string& file,
                            const std::string& path) {
        if (!v.isObject()) {
            Error(file, path, "expected an object keyed by component type");
            return;
        }
        for (const auto& [type, m] : v.members()) {
            std::string cpath = path + "." + type;
            ComponentSpec* target = nullptr;
            // Only the first of several components with this type name can be reached by an
            // override.
            for (ComponentSpec& c : spec.components)
                if (c.info && c.info->name == type) {
                    target = &c;
                    break;
                }
            if (!target) {
                Error(file, cpath, "the object has no component " + type);
                continue;
            }
            if (!m.isObject()) {
                Error(file, cpath, "expected an object with enabled and/or fields");
                continue;
            }
            for (const auto& [key, x] : m.members()) {
                if (key == "enabled") {
                    if (!x.isBool())
                        Error(file, cpath + ".enabled", "expected a boolean");
                    else
                        target->enabled = x.asBool();
                } else if (key == "fields") {
                    // Fields not named here keep the prefab's values; a named one is replaced
                    // together with its scope.
                    ReadFields(x, *target, outer, file, cpath + ".fields");
                } else {
                    Error(file, cpath + "." + key, "unknown key (enabled, fields)");
                }
            }
        }
    }

    // Checks one component in steps: each field's value, the objects it refers to, the required
    // references, and last the type's own check of the whole component.
    void ValidateComponent(const ComponentSpec& c, const std::unordered_map<std::string, size_t>& byId) {
        ComponentFields given;
        for (const FieldSpec& f : c.fields) {
            std::vector<std::pair<std::string, std::string>> errors;
            std::vector<RefRequirement> refs;
            FieldCheck check{f.path, &errors, &refs};
            // The check only collects. Errors are passed on as they are, while references come
            // back as ids, since resolving them takes the field's scope and the table of all
            // objects.
            f.info->check(*f.value, check);
            for (auto& [p, m] : errors)
                Error(f.file, p, m);
            for (const RefRequirement& r : refs) {
                std::string full;
                if (!f.scope->Map(r.objectId, full)) {
                    Error(f.file, r.path, f.scope->Unmapped(r.objectId));
                    continue;
                }
                auto it = byId.find(full);
                if (it == byId.end()) {
                    Error(f.file, r.path, "dangling reference: no object with id \"" + full + "\"");
                    continue;
                }
                // No component is asked for, so the object's existence is enough.
                if (!r.component) continue;
                bool has = false;
                for (const ComponentSpec& oc : objects[it->second].components)
                    if (oc.info && oc.info->isA(r.component)) has = true;
                if (!has)
                    Error(f.file, r.path,
                          "mistyped reference: \"" + full + "\" has no " + r.componentName + " component");
            }
            // Overrides are already merged in, so the later checks see the values the component
            // will really get.
            given[f.info->name] = f.value;
        }
        // A component disabled in the scene is held for the operations its buttons call (the rate-us
        // panel's copy of the menu controller); what it needs is checked where it is enabled.
        bool lacksRequired = false;
        if (c.enabled)
            CheckRequiredReferences(
                *c.info, given,
                [&](const std::string& field, const std::string& element, const std::string& message) {
                    // A field that is set, but to null or with a null element, is reported where
                    // it was written. An absent one is reported where it would stand, such as
                    // "objects[2].components[0].fields.target".
                    const FieldSpec* set = nullptr;
                    for (const FieldSpec& f : c.fields)
                        if (f.info->name == field) set = &f;
                    Error(set ? set->file : c.file, (set ? set->path : c.path + ".fields." + field) + element,
                          message, true, true);
                    lacksRequired = true;
                });
        // A component that lacks what it must have is reported for that alone.
        if (c.info->checkComponent && !hasErrors() && !lacksRequired) {
            // Skipped once the scene has any error, even in another component, so the type's own
            // check works on fields that passed theirs. Warnings elsewhere do not hold it back.
            c.info->checkComponent(given,
                                   [&](const std::string& field, const std::string& message, bool warning) {
                                       std::string p = field.empty() ? c.path : c.path + ".fields." + field;
                                       for (const FieldSpec& f : c.fields)
                                           if (f.info->name == field) p = f.path;
                                       Error(c.file, p, message, warning);
                                   });
        }
    }

    // The largest size_t, which no index into `objects` reaches.
    static constexpr size_t kNoParent = static_cast<size_t>(-1);

    std::string m_prefabDir;
    std::vector<int> m_depth;     ///< each object's depth below its root (0 for a root), once checked
    std::set<std::string> m_said; ///< the problems reported, each once
    // Owns the trees that the FieldSpec values point into, so entries must not be erased or
    // replaced while specs are in use. Null marks a file that could not be read or parsed.
    std::map<std::string, std::unique_ptr<Value>> m_docs;
    std::vector<PrefabInputs::Binding> m_bindings;
};

// A file's identity on disk, to notice that it changed: its size and its write time.
struct FileStamp {
    std::string path;
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp keeps the path as asked for but measures the file that would be read, so a switch
// between the plain and the gzipped copy shows as a changed size or time. A file that does not
// exist gets the largest size as its mark, and two such stamps compare equal until the file
// appears.
FileStamp Stamp(const std::string& path) {
    std::error_code ec;
    // The gzipped file stands in for a missing one (ReadTextFile).
    std::string real =
        std::filesystem::exists(path, ec) || !std::filesystem::exists(path + ".gz", ec) ? path : path + ".gz";
    FileStamp s{path, std::filesystem::last_write_time(real, ec), 0};
    s.size = std::filesystem::file_size(real, ec);
    if (ec) s.size = static_cast<uintmax_t>(-1);
    return s;
}

} // namespace

struct CheckedScene::Impl {
    explicit Impl(const std::string& prefabDir) : reader(prefabDir) {}
    SceneReader reader;
    // Stored once after Validate, which saves going through the problem list at each question.
    bool errors = false;
    std::vector<FileStamp> stamps;
};

CheckedScene::CheckedScene() = default;
CheckedScene::~CheckedScene() = default;

std::shared_ptr<const CheckedScene> CheckedScene::Read(const std::string& file,
                                                       const std::string& prefabDir) {
    std::shared_ptr<CheckedScene> scene(new CheckedScene());
    scene->m_impl = std::make_unique<Impl>(prefabDir);
    SceneReader& reader = scene->m_impl->reader;
    reader.ReadScene(file);
    reader.Validate();
    scene->m_impl->errors = reader.hasErrors();
    // Stamps cover failed files as well, so adding a prefab that was missing makes UpToDate false
    // and the scene is read again.
    for (const std::string& f : reader.files())
        scene->m_impl->stamps.push_back(Stamp(f));
    return scene;
}

const std::vector<SceneProblem>& CheckedScene::problems() const {
    return m_impl->reader.problems;
}

bool CheckedScene::hasErrors() const {
    return m_impl->errors;
}

void CheckedScene::Build(Engine& engine) const {
    // A scene with errors is left unbuilt without a message; callers ask hasErrors() first.
    if (!m_impl->errors) m_impl->reader.Build(engine);
}

bool CheckedScene::UpToDate() const {
    // Goes to the file system for each file of the scene, and one changed prefab is enough to make
    // the whole scene stale.
    for (const FileStamp& s : m_impl->stamps)
        if (!(Stamp(s.path) == s)) return false;
    return true;
}

std::vector<SceneProblem> CheckSceneFile(const std::string& file, const std::string& prefabDir) {
    // Copied, because the checked scene is released at the end of this statement. The copy can
    // then be altered below.
    std::vector<SceneProblem> problems = CheckedScene::Read(file, prefabDir)->problems();
    for (SceneProblem& p : problems)
        if (p.requiredReference) p.warning = false; // what loading lets pass, the checker calls an error
    return problems;
}

bool BuildSceneFile(Engine& engine, const std::string& file, const std::string& prefabDir,
                    std::vector<SceneProblem>& problems) {
    std::shared_ptr<const CheckedScene> scene = CheckedScene::Read(file, prefabDir);
    // Replaces what the caller's list held. It can hold warnings even when the build goes ahead
    // and the result is true.
    problems = scene->problems();
    if (scene->hasErrors()) return false;
    scene->Build(engine);
    return true;
}

} // namespace tk
