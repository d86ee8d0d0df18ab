/*
 * Writes small scene files, prefabs and build lists into a temporary folder and checks what the
 * scene reader makes of them. A probe component, registered under the names the JSON uses, offers
 * fields of many kinds and two operations, so one scene can exercise values, references and event
 * bindings. Bad files go through the check and the build and must yield exact messages and no
 * objects. Good ones are loaded by the engine through a build list and a file source, both set
 * before the load, and are then inspected. The last tests cover the build list's own rules and the
 * depth limit of parent chains.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {

// The values run from 0 without gaps, because the name table below is an array in the same order.
enum class ProbeMode { Off, Slow, Fast };
// Gives the enum's members the names a scene file uses. The specialization has to stand before the
// component's registration, since a template must be specialized before its first use would
// instantiate the general form.
template <>
struct EnumNames<ProbeMode> {
    static constexpr bool known = true;
    static const char* const* names() {
        // The position is the value: "Fast" is entry 2, as ProbeMode::Fast is 2. The error for an
        // unknown member lists the names in this order, so reordering them breaks that expectation
        // as well.
        static const char* const n[] = {"Off", "Slow", "Fast"};
        return n;
    }
    // Has to equal the length of the name array; a larger number would let a lookup run past its
    // end.
    static int count() { return 3; }
};

// A component with one field of every kind a scene file can set.
class SceneProbe : public Component {
public:
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Vector3 offset;
    Color tint;
    ProbeMode mode = ProbeMode::Off;
    Ref<GameObject> target;
    Ref<SceneProbe> partner;
    std::vector<Ref<GameObject>> targets;
    EventList onDone;
    // Not registered as a field, so a scene file cannot set it and a change can be put down to
    // Toggle.
    int toggles = 0;
    // Counts up for true and down for false, so the total shows the argument as well as the call:
    // one call with true gives 1, one with false gives -1.
    void Toggle(bool on) { toggles += on ? 1 : -1; }
    // The operation without an argument, as a counterpart to Toggle.
    void Bump() { ++count; }
};

// The strings are the names looked up for "fields" and "op" in a scene file, and they return in
// the error messages. Renaming one means changing the JSON and the expected texts below.
TK_COMPONENT(SceneProbe) {
    r.field("count", &SceneProbe::count);
    r.field("speed", &SceneProbe::speed);
    r.field("flag", &SceneProbe::flag);
    r.field("label", &SceneProbe::label);
    r.field("offset", &SceneProbe::offset);
    r.field("tint", &SceneProbe::tint);
    r.field("mode", &SceneProbe::mode);
    r.field("target", &SceneProbe::target);
    r.field("partner", &SceneProbe::partner);
    r.field("targets", &SceneProbe::targets);
    r.field("onDone", &SceneProbe::onDone);
    r.op("Toggle", &SceneProbe::Toggle);
    r.op("Bump", &SceneProbe::Bump);
}

namespace {

using test::TempDir;
using test::TestEngine;

// Two objects: "a" with a probe whose fields are `fields`, and a plain "b".
std::string SceneWith(const std::string& fields) {
    // The argument is a whole JSON object with its braces. It always lands at
    // objects[0].components[0].fields, the path the table's messages begin with. Object "b" has no
    // probe, so it serves as the target that exists but lacks the component asked for.
    return R"({"objects": [
  {"id": "a", "name": "A", "components": [{"type": "SceneProbe", "fields": )" +
           fields + R"(}]},
  {"id": "b", "name": "B"}
]})";
}

struct BadScene {
    const char* what;
    std::string text;
    std::string expected; // the whole problem line after the file name
};

// Carries one table row into each run of the test below, so every bad scene is a test of its own
// and one failure does not stop the rest.
class BadSceneFiles : public testing::TestWithParam<BadScene> {};

// Checks the file on its own, then tries to build it during a scene load. The check must find
// exactly one problem, and the load must leave the engine empty.
TEST_P(BadSceneFiles, AreRefusedWithFileAndJsonPath) {
    TempDir dir;
    std::string file = dir.Write("scene.json", GetParam().text);
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    // The message can read problems[1] because a size that is neither 1 nor 0 is at least 2.
    // Stopping here also protects the read of problems[0] below.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem" : problems[1].ToString());
    EXPECT_EQ(problems[0].ToString(), file + GetParam().expected);

    TestEngine t;
    std::vector<SceneProblem> buildProblems;
    // Building inside a code scene puts the call in the middle of a real load. The lambda captures
    // locals by reference, which holds because LoadSceneNow runs below while they are still alive.
    t.engine.scenes().AddCodeScene(0, "probe", [&](Engine& e) {
        EXPECT_FALSE(BuildSceneFile(e, file, dir.File("prefabs"), buildProblems));
    });
    t.engine.LoadSceneNow(0);
    EXPECT_TRUE(t.engine.objects().empty()) << "a bad file builds nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneFiles,
    testing::Values(
        BadScene{"syntax", "{\"objects\": [\n  {\"id\": \"a\",, }\n]}",
                 ":2:14: syntax error: syntax error while parsing object key - unexpected ','; expected "
                 "string literal"},
        BadScene{"unknown type", R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
                 ": objects[0].components[0].type: unknown component type \"Nope\""},
        BadScene{"unknown field", SceneWith(R"({"bogus": 1})"),
                 ": objects[0].components[0].fields.bogus: unknown field \"bogus\" of SceneProbe"},
        BadScene{"wrong type", SceneWith(R"({"count": "three"})"),
                 ": objects[0].components[0].fields.count: expected an integer, found a string"},
        BadScene{"fraction for int", SceneWith(R"({"count": 2.5})"),
                 ": objects[0].components[0].fields.count: expected an integer, found a fraction"},
        BadScene{
            "bad enum", SceneWith(R"({"mode": "Warp"})"),
            ": objects[0].components[0].fields.mode: unknown enum member \"Warp\" (valid: Off, Slow, Fast)"},
        BadScene{"short vector", SceneWith(R"({"offset": [1, 2]})"),
                 ": objects[0].components[0].fields.offset: expected an array of 3 numbers"},
        BadScene{"missing ref", SceneWith(R"({"target": {}})"),
                 ": objects[0].components[0].fields.target: missing reference: expected \"ref\" with an "
                 "object id"},
        BadScene{"dangling ref", SceneWith(R"({"target": {"ref": "ghost"}})"),
                 ": objects[0].components[0].fields.target: dangling reference: no object with id \"ghost\""},
        BadScene{
            "dangling in array", SceneWith(R"({"targets": [{"ref": "b"}, {"ref": "ghost"}]})"),
            ": objects[0].components[0].fields.targets[1]: dangling reference: no object with id \"ghost\""},
        BadScene{"mistyped ref", SceneWith(R"({"partner": {"ref": "b"}})"),
                 ": objects[0].components[0].fields.partner: mistyped reference: \"b\" has no SceneProbe "
                 "component"},
        BadScene{"component on object field",
                 SceneWith(R"({"target": {"ref": "a", "component": "SceneProbe"}})"),
                 ": objects[0].components[0].fields.target: mistyped reference: this field takes a game "
                 "object, not a component"},
        BadScene{"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
                 ": objects[1].id: duplicate id \"a\" (first used at objects[0])"},
        BadScene{"dangling parent", R"({"objects": [{"id": "a", "parent": "nobody"}]})",
                 ": objects[0].parent: dangling reference: no object with id \"nobody\""},
        BadScene{"unknown operation",
                 SceneWith(R"({"onDone": [{"object": "a", "component": "SceneProbe", "op": "Fly"}]})"),
                 ": objects[0].components[0].fields.onDone[0].op: unknown operation \"Fly\" of SceneProbe"},
        BadScene{"wrong argument",
                 SceneWith(
                     R"({"onDone": [{"object": "a", "component": "SceneProbe", "op": "Toggle", "arg": 3}]})"),
                 ": objects[0].components[0].fields.onDone[0].arg: Toggle takes a boolean"},
        BadScene{"binding to a missing component",
                 SceneWith(R"({"onDone": [{"object": "b", "component": "SceneProbe", "op": "Bump"}]})"),
                 ": objects[0].components[0].fields.onDone[0].object: mistyped reference: \"b\" has no "
                 "SceneProbe component"},
        BadScene{"unknown object key", R"({"objects": [{"id": "a", "colour": "red"}]})",
                 ": objects[0].colour: unknown key"}),
    [](const testing::TestParamInfo<BadScene>& param) {
        // Test names may hold only letters, digits and underscores and must differ within the
        // suite, so "unknown type" becomes "unknown_type". Two rows whose texts differ only in
        // punctuation would collide.
        std::string n = param.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Three independent faults, a string for an integer, a boolean for a number and an unknown id,
// must give three problems: the check carries on after the first.
TEST(SceneFile, CheckReportsEveryErrorOfAFile) {
    TempDir dir;
    std::string file =
        dir.Write("scene.json", SceneWith(R"({"count": "x", "speed": true, "target": {"ref": "ghost"}})"));
    EXPECT_EQ(CheckSceneFile(file, dir.File("prefabs")).size(), 3u);
}

// Loads one scene that sets each registered field of the probe, then compares the live objects
// with the JSON and fires the event list to see its bindings act.
TEST(SceneFile, BuildsObjectsFieldsRefsAndBindings) {
    TempDir dir;
    // The root refers to "kid" and "other" before either is defined, so references cannot be
    // resolved in a single pass from top to bottom.
    std::string file = dir.Write("scene.json", R"({"objects": [
  {"id": "root", "name": "Root", "tag": "Player", "layer": "Water", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
   "components": [{"type": "SceneProbe", "fields": {
     "count": 7, "speed": 2.5, "flag": true, "label": "hi", "offset": [1, 0, -1], "tint": [0.5, 0.5, 0.5],
     "mode": "Fast", "target": {"ref": "kid"}, "partner": {"ref": "other"},
     "targets": [{"ref": "kid"}, {"ref": "root"}],
     "onDone": [{"object": "other", "component": "SceneProbe", "op": "Toggle", "arg": true},
                {"object": "kid", "component": "GameObject", "op": "SetActive", "arg": false}]}}]},
  {"id": "kid", "name": "Kid", "parent": "root", "active": true, "transform": {"position": [0, 1, 1]}},
  {"id": "other", "name": "Other", "active": false, "components": [{"type": "SceneProbe", "enabled": false}]}
]})");
    TestEngine t;
    t.engine.scenes().SetBuildList({{0, "probe", file}});
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(0);
    // The message reads the first error, which exists whenever the count is not 0; it is evaluated
    // only on failure.
    ASSERT_EQ(t.log.Count(LogLevel::Error), 0) << t.log.Of(LogLevel::Error)[0];
    GameObject* root = t.engine.Find("Root");
    ASSERT_NE(root, nullptr);
    auto probe = root->GetComponent<SceneProbe>();
    EXPECT_EQ(root->tag, "Player");
    // The file gives the layer by name, and "Water" becomes the number 4.
    EXPECT_EQ(root->layer, 4);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_EQ(probe->offset, (Vector3{1, 0, -1}));
    // The file lists three components, so the alpha of 1 is filled in.
    EXPECT_EQ(probe->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(probe->mode, ProbeMode::Fast);
    GameObject* kid = root->transform().Find("Kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(probe->target.get(), kid);
    // The root's turn of 90 degrees about y takes the kid's local (0, 1, 1) to (1, 1, 0). Added to
    // the root's (1, 2, 3) this gives x = 2 and y = 3; without the turn x would stay 1.
    EXPECT_NEAR(kid->transform().position().x, 2, 1e-5) << "child placed in its parent's turned space";
    EXPECT_NEAR(kid->transform().position().y, 3, 1e-5);
    // The partner is a disabled component on an inactive object, and a reference must still reach
    // it.
    ASSERT_TRUE(probe->partner);
    EXPECT_FALSE(probe->partner->enabled());
    EXPECT_FALSE(probe->partner->gameObject().activeSelf());
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[1].get(), root);

    // The partner's object is switched on before the list fires. The first binding passes true,
    // taking toggles from 0 to 1; the second passes false to SetActive on the kid, which was
    // loaded active.
    probe->partner->gameObject().SetActive(true);
    probe->onDone.Invoke(t.engine);
    EXPECT_EQ(probe->partner->toggles, 1);
    EXPECT_FALSE(kid->activeSelf());
}

// Places one prefab twice and overrides just one instance. Counts, names, active states and
// references must then differ where overridden and otherwise stay as in the prefab, without one
// instance reaching into the other.
TEST(SceneFile, PrefabInstancesGetOwnIdsOverridesAndInnerRefs) {
    TempDir dir;
    dir.Write("prefabs/lamp.json", R"({"objects": [
  {"id": "lamp", "name": "Lamp", "components": [{"type": "SceneProbe", "fields": {"count": 1, "target": {"ref": "bulb"}}}]},
  {"id": "bulb", "name": "Bulb", "parent": "lamp"}
]})");
    // The override is keyed by the prefab's inner ids, "lamp" and "bulb", while its reference to
    // "right" names an object of the scene, listed later. From outside, an inner object is
    // addressed through its instance, as in "left/bulb".
    std::string file = dir.Write("scene.json", R"({"objects": [
  {"id": "hub", "name": "Hub"},
  {"id": "left", "prefab": "lamp", "name": "LeftLamp", "parent": "hub",
   "overrides": {"lamp": {"components": {"SceneProbe": {"fields": {"count": 5, "partner": {"ref": "right"}}}}},
                 "bulb": {"active": false}}},
  {"id": "right", "prefab": "lamp", "transform": {"position": [4, 0, 0]}},
  {"id": "user", "components": [{"type": "SceneProbe", "fields": {"target": {"ref": "left/bulb"}}}]}
]})");
    ASSERT_TRUE(CheckSceneFile(file, dir.File("prefabs")).empty())
        << CheckSceneFile(file, dir.File("prefabs"))[0].ToString();
    TestEngine t;
    t.engine.scenes().SetBuildList({{0, "probe", file}});
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(0);
    GameObject* left = t.engine.Find("LeftLamp");
    // The second instance gives no name and keeps the prefab's "Lamp". The first was renamed, so
    // this name finds only one of them.
    GameObject* right = t.engine.Find("Lamp");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    auto lp = left->GetComponent<SceneProbe>();
    auto rp = right->GetComponent<SceneProbe>();
    EXPECT_EQ(lp->count, 5);
    EXPECT_EQ(rp->count, 1);
    EXPECT_EQ(lp->partner.get(), rp.get());
    EXPECT_EQ(lp->target.get(), left->transform().Find("Bulb"))
        << "a prefab's own refs stay inside its instance";
    EXPECT_EQ(rp->target.get(), right->transform().Find("Bulb"));
    EXPECT_FALSE(left->transform().Find("Bulb")->activeSelf());
    EXPECT_TRUE(right->transform().Find("Bulb")->activeSelf());
    EXPECT_EQ(left->transform().parent(), t.engine.Find("Hub"));
    EXPECT_EQ(right->transform().position(), (Vector3{4, 0, 0}));
    // The last scene entry has no name to search for, so it is taken as the engine's last object.
    // This relies on objects being listed in file order; an entry added after "user" would break
    // it.
    EXPECT_EQ(t.engine.objects().back()->GetComponent<SceneProbe>()->target.get(),
              left->transform().Find("Bulb"));
}

// The second entry names a file that does not exist and the third repeats index 0. Each must be
// reported at its own path, one at the file and one at the index.
TEST(BuildList, IndexWithoutAFileIsAnError) {
    TempDir dir;
    dir.Write("menu.json", R"({"objects": []})");
    dir.Write("build.json", R"({"scenes": [{"index": 0, "name": "menu", "file": "menu.json"},
                                         {"index": 1, "name": "level", "file": "level01.json"},
                                         {"index": 0, "file": "menu.json"}]})");
    std::vector<SceneProblem> problems = CheckScenes(dir.path());
    // Entry 0 stays usable despite the later duplicate, so no third problem about a missing scene
    // 0 is added.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].path, "scenes[1].file");
    EXPECT_NE(problems[0].message.find("does not exist"), std::string::npos);
    EXPECT_EQ(problems[1].path, "scenes[2].index");
}

// Three indexes share one file, so the path cannot identify a scene; the index and name have to
// come from the entry that was asked for.
TEST(BuildList, OneFileMayServeSeveralBuildIndexes) {
    TempDir dir;
    dir.Write("level01.json", R"({"objects": [{"id": "probe", "name": "Probe"}]})");
    dir.Write("build.json", R"({"scenes": [{"index": 0, "name": "menu", "file": "level01.json"},
                                         {"index": 1, "name": "level01", "file": "level01.json"},
                                         {"index": 2, "name": "level02", "file": "level01.json"}]})");
    EXPECT_TRUE(CheckScenes(dir.path()).empty());
    std::vector<SceneProblem> problems;
    std::vector<BuildEntry> entries = ReadBuildList(dir.path(), problems);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].path, entries[2].path);
    test::TestEngine t;
    t.engine.scenes().SetBuildList(entries);
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    // Starts with the later index. A lookup by path would find the first matching entry and report
    // index 0 and "menu" for both loads.
    for (int index : {2, 1}) {
        t.engine.LoadSceneNow(index);
        EXPECT_EQ(t.engine.scenes().activeBuildIndex(), index);
        EXPECT_EQ(t.engine.scenes().activeSceneName(), index == 1 ? "level01" : "level02");
        EXPECT_NE(t.engine.Find("Probe"), nullptr);
    }
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// The game starts in build index 0: a build list without a usable scene 0 cannot start a game,
// whatever else it lists.
TEST(BuildList, AListWithoutAUsableSceneZeroIsAnError) {
    // A valid level at index 1, so two of the lists below are not empty and are refused for
    // lacking a usable scene 0.
    const std::string level = R"({"index": 1, "file": "level01.json"})";
    // An empty list, one that starts at index 1, and one whose scene 0 names a missing file. The
    // first is wrapped in std::string because the elements of a braced list in a range loop must
    // share one type, and the other two are strings already.
    for (const std::string& list : {std::string(R"({"scenes": []})"), R"({"scenes": [)" + level + "]}",
                                    R"({"scenes": [{"index": 0, "file": "none.json"}, )" + level + "]}"}) {
        SCOPED_TRACE(list);
        TempDir dir;
        dir.Write("level01.json", R"({"objects": []})");
        dir.Write("build.json", list);
        std::vector<SceneProblem> problems = CheckScenes(dir.path());
        ASSERT_FALSE(problems.empty());
        // The last problem is the one tested, since the third list has its missing file reported
        // as well.
        EXPECT_EQ(problems.back().path, "scenes");
        EXPECT_NE(problems.back().message.find("no usable scene with build index 0"), std::string::npos)
            << problems.back().message;
    }
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// A parent chain as deep as a scene may go loads, with every pose along it; one object deeper is a
// located error. How long either takes is measured by BM_SceneCheckChains and BM_SceneLoadChains.
TEST(SceneFile, ParentChainsLoadUpToTheirDepthLimitAndNoDeeper) {
    // Tests both sides of the boundary: the limit itself must load and one more must not.
    for (int depth : {kMaxHierarchyDepth, kMaxHierarchyDepth + 1}) {
        SCOPED_TRACE(depth);
        std::string objects = R"({"id": "o0", "name": "Root"})";
        // Object o0 is the root at depth 0, so the loop makes depth + 1 objects in total. Each
        // sits one unit above its parent, which puts object i at height i.
        for (int i = 1; i <= depth; ++i)
            objects += R"(, {"id": "o)" + std::to_string(i) + R"(", "name": "O)" + std::to_string(i) +
                       R"(", "parent": "o)" + std::to_string(i - 1) +
                       R"(", "transform": {"position": [0, 1, 0]}})";
        TempDir dir;
        dir.Write("chain.json", R"({"objects": [)" + objects + "]}");
        test::TestEngine t;
        std::vector<SceneProblem> problems;
        bool built = false;
        t.engine.scenes().AddCodeScene(0, "chain", [&](Engine& e) {
            // The result is kept in a local because an assertion inside the lambda would leave
            // only the lambda, not the test.
            built = BuildSceneFile(e, dir.File("chain.json"), dir.File("prefabs"), problems);
        });
        t.engine.LoadSceneNow(0);
        if (depth > kMaxHierarchyDepth) {
            EXPECT_FALSE(built);
            ASSERT_EQ(problems.size(), 1u);
            // The index equals the depth, so with a limit of 1000 the refused object is
            // objects[1001], whose parent is the last one allowed.
            EXPECT_EQ(problems[0].path, "objects[" + std::to_string(kMaxHierarchyDepth + 1) + "].parent");
            EXPECT_NE(problems[0].message.find("deeper than 1000"), std::string::npos) << problems[0].message;
            // Nothing was built in this round, so there are no poses to look at.
            continue;
        }
        ASSERT_TRUE(built) << (problems.empty() ? "" : problems[0].ToString());
        t.Frames(1);
        GameObject* deepest = t.engine.Find("O" + std::to_string(depth));
        ASSERT_NE(deepest, nullptr);
        // A wrong or skipped pose anywhere along the chain would shift this sum. Whole numbers of
        // this size are exact in a float, so adding 1 a thousand times loses nothing.
        EXPECT_FLOAT_EQ(deepest->transform().position().y, static_cast<float>(depth));
        EXPECT_EQ(deepest->transform().root()->name, "Root");
    }
}

} // namespace
} // namespace tk
