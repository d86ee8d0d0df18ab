// Prefab inputs: a prefab declares what it needs from outside, an instance binds it once, references
// inside the prefab name the input. The loader, the checker and run-time copies all see the binding.

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {

// Records where references ended up after loading. The prefabs below point target and partner at
// outside objects through inputs, and own at an object of the same prefab, so one probe shows both
// kinds of resolution.
class InputProbe : public Component {
public:
    Ref<GameObject> target;
    Ref<GameObject> own;
    Ref<InputProbe> partner;
    EventList onDone;
    // Not registered as a field, so a scene file cannot set it; here it changes only through Bump.
    int bumps = 0;
    void Bump() { ++bumps; }
};

// The strings are the names that the JSON in these tests uses under "fields" and "op". Renaming
// one here breaks the prefabs and the expected problem paths.
TK_COMPONENT(InputProbe) {
    r.field("target", &InputProbe::target);
    r.field("own", &InputProbe::own);
    r.field("partner", &InputProbe::partner);
    r.field("onDone", &InputProbe::onDone);
    r.op("Bump", &InputProbe::Bump);
}

namespace {

using test::TempDir;
using test::TestEngine;

// A station that needs the level's panel (and one of its buttons) and the level's hub probe, and
// holds a marker prefab that needs the same panel, passed on from the station's own input.
void WritePrefabs(const TempDir& dir) {
    // "$panel" here means the marker's own input. A station that nests this prefab has to bind it
    // again, even though its own input has the same name.
    dir.Write("prefabs/marker.json", R"({"inputs": {"panel": "the panel the marker points at"}, "objects": [
  {"id": "marker", "name": "Marker", "components": [{"type": "InputProbe", "fields": {"target": {"ref": "$panel"}}}]}
]})");
    // Covers each place an input can stand: alone ("$hub"), with a child id after it
    // ("$panel/button"), as the object of an event binding, and as the value bound to a nested
    // prefab's input. "pad" has no dollar sign and is looked up inside the instance.
    dir.Write("prefabs/station.json", R"({
  "inputs": {"panel": "the level's button panel", "hub": "the level's hub probe"},
  "objects": [
  {"id": "station", "name": "Station", "components": [{"type": "InputProbe", "fields": {
     "target": {"ref": "$panel/button"}, "own": {"ref": "pad"}, "partner": {"ref": "$hub", "component": "InputProbe"},
     "onDone": [{"object": "$hub", "component": "InputProbe", "op": "Bump"}]}}]},
  {"id": "pad", "name": "Pad", "parent": "station"},
  {"id": "mark", "prefab": "marker", "parent": "station", "inputs": {"panel": "$panel"}}
]})");
}

// Splices the instance in as the fourth object, after hub, panel and panelButton, which is why the
// expected paths below start with objects[3]. The argument must be a complete JSON object without
// a trailing comma. The button's id is "panelButton", so no id "panel/button" exists in this
// level.
std::string LevelWith(const std::string& instance) {
    return R"({"objects": [
  {"id": "hub", "name": "Hub", "components": [{"type": "InputProbe"}]},
  {"id": "panel", "name": "Panel"},
  {"id": "panelButton", "name": "Button", "parent": "panel"},
  )" + instance +
           R"(
]})";
}

TEST(PrefabInputs, BoundInputsReachRefsBindingsNestedPrefabsAndCopies) {
    TempDir dir;
    WritePrefabs(dir);
    // The panel's button is a child object named "button" of the panel's instance: bind a prefab
    // instance so that "$panel/button" has something to name.
    dir.Write(
        "prefabs/panel.json",
        R"({"objects": [{"id": "panel", "name": "Panel"}, {"id": "button", "name": "Button", "parent": "panel"}]})");
    // With panel bound to "ui", "$panel/button" becomes "ui/button", the id of the button inside
    // that instance. Both stations bind the same objects, and their own names replace "Station" so
    // that Find can tell them apart.
    std::string file = dir.Write("level.json", R"({"objects": [
  {"id": "hub", "name": "Hub", "components": [{"type": "InputProbe"}]},
  {"id": "ui", "prefab": "panel"},
  {"id": "east", "prefab": "station", "name": "East", "inputs": {"panel": "ui", "hub": "hub"}},
  {"id": "west", "prefab": "station", "name": "West", "inputs": {"panel": "ui", "hub": "hub"}}
]})");
    // The checker goes first, so a mistake in the JSON stops the test with a readable problem
    // instead of a null object later.
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    ASSERT_TRUE(problems.empty()) << problems[0].ToString();

    TestEngine t;
    t.engine.scenes().SetBuildList({{0, "level", file}});
    // The source gets the folder that holds prefabs/, while the checker was given prefabs/ itself.
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(0);
    GameObject* hub = t.engine.Find("Hub");
    GameObject* panel = t.engine.Find("Panel");
    GameObject* east = t.engine.Find("East");
    GameObject* west = t.engine.Find("West");
    ASSERT_TRUE(hub && panel && east && west);
    GameObject* button = panel->transform().Find("Button");
    // Two instances of one prefab must share the bound objects yet each have a Pad and a Marker of
    // its own, so the last two are looked up under the station and not in the whole scene.
    for (GameObject* station : {east, west}) {
        auto probe = station->GetComponent<InputProbe>();
        EXPECT_EQ(probe->target.get(), button)
            << station->name << ": \"$panel/button\" is the bound panel's child";
        EXPECT_EQ(probe->partner.get(), hub->GetComponent<InputProbe>().get());
        EXPECT_EQ(probe->own.get(), station->transform().Find("Pad")) << "own refs stay in the instance";
        GameObject* marker = station->transform().Find("Marker");
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetComponent<InputProbe>()->target.get(), panel)
            << "an input passed on to a nested prefab";
    }
    // One Invoke per station takes the hub's count from 0 to 1 to 2. A binding that reached some
    // other probe would leave it short.
    east->GetComponent<InputProbe>()->onDone.Invoke(t.engine);
    west->GetComponent<InputProbe>()->onDone.Invoke(t.engine);
    EXPECT_EQ(hub->GetComponent<InputProbe>()->bumps, 2) << "event bindings name inputs too";

    // Copying happens after the load, when the input names have already been resolved to objects.
    // The copy must therefore sort references by whether the object lies inside the copied tree:
    // Pad does, the button and the hub do not.
    GameObject& copy = t.engine.Instantiate(*east);
    auto copied = copy.GetComponent<InputProbe>();
    EXPECT_EQ(copied->target.get(), button) << "a copy keeps the bound outside object";
    EXPECT_EQ(copied->partner.get(), hub->GetComponent<InputProbe>().get());
    EXPECT_EQ(copied->own.get(), copy.transform().Find("Pad")) << "and its own refs move to the copy";
}

struct BadInput {
    const char* what;
    std::string instance; // the station instance in a level with hub, panel, panelButton
    std::string where;    // "level" or "station": the file the problem names
    std::string expected; // the problem line after the file name
};

class BadPrefabInputs : public testing::TestWithParam<BadInput> {};

// Runs each bad instance through the checker for the exact message, then through the builder for
// the refusal.
TEST_P(BadPrefabInputs, AreRefusedNamingFilePathAndInput) {
    TempDir dir;
    WritePrefabs(dir);
    std::string file = dir.Write("level.json", LevelWith(GetParam().instance));
    // A bad binding is reported against the level, but a reference that fails once the binding is
    // applied is reported against the prefab that contains it.
    std::string named = GetParam().where == "level" ? file : dir.File("prefabs/station.json");
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    std::vector<std::string> lines;
    for (const SceneProblem& p : problems)
        lines.push_back(p.ToString());
    // Searches the lines instead of expecting exactly one, since one bad instance can give several
    // problems. With panel bound to the plain "panel", for example, the station's "$panel/button"
    // has no object to name either.
    EXPECT_NE(std::find(lines.begin(), lines.end(), named + GetParam().expected), lines.end())
        << (lines.empty() ? "no problem" : lines[0]);

    TestEngine t;
    std::vector<SceneProblem> buildProblems;
    // A code scene lets the test call BuildSceneFile itself and see its result, with the engine in
    // the middle of a normal load.
    t.engine.scenes().AddCodeScene(0, "level", [&](Engine& e) {
        EXPECT_FALSE(BuildSceneFile(e, file, dir.File("prefabs"), buildProblems));
    });
    t.engine.LoadSceneNow(0);
    EXPECT_TRUE(t.engine.objects().empty()) << "a bad binding builds nothing";
}

// Without an "inputs" key the problem path stops at objects[3]; with one it goes on to .inputs, or
// to the input's name when a single binding is wrong. In the last case panel is bound to "hub", so
// "$panel/button" turns into "hub/button", and the path is that of the station's first object.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPrefabInputs,
    testing::Values(
        BadInput{"unbound", R"({"id": "s", "prefab": "station", "inputs": {"panel": "panel"}})", "level",
                 ": objects[3].inputs: unbound input \"hub\" of prefab \"station\""},
        BadInput{"no inputs at all", R"({"id": "s", "prefab": "station"})", "level",
                 ": objects[3]: unbound input \"panel\" of prefab \"station\""},
        BadInput{
            "undeclared",
            R"({"id": "s", "prefab": "station", "inputs": {"panel": "panel", "hub": "hub", "gm": "hub"}})",
            "level",
            ": objects[3].inputs.gm: prefab \"station\" has no input \"gm\" (its inputs: panel, hub)"},
        BadInput{"dangling target",
                 R"({"id": "s", "prefab": "station", "inputs": {"panel": "panel", "hub": "nobody"}})",
                 "level", ": objects[3].inputs.hub: dangling reference: no object with id \"nobody\""},
        BadInput{"not an id", R"({"id": "s", "prefab": "station", "inputs": {"panel": 3, "hub": "hub"}})",
                 "level", ": objects[3].inputs.panel: expected an object id"},
        BadInput{
            "input in a level",
            R"({"id": "s", "components": [{"type": "InputProbe", "fields": {"target": {"ref": "$panel"}}}]})",
            "level",
            ": objects[3].components[0].fields.target: \"$panel\" names an input, and only a prefab has "
            "inputs"},
        BadInput{"wrong child of a bound input",
                 R"({"id": "s", "prefab": "station", "inputs": {"panel": "hub", "hub": "hub"}})", "station",
                 ": objects[0].components[0].fields.target: dangling reference: no object with id "
                 "\"hub/button\""}),
    [](const testing::TestParamInfo<BadInput>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so "not an id" becomes "not_an_id". Two labels that differ only in punctuation
        // would clash.
        std::string n = param.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(PrefabInputs, ARefToAnUndeclaredInputNamesThePrefabFileAndItsInputs) {
    TempDir dir;
    WritePrefabs(dir);
    dir.Write("prefabs/typo.json", R"({"inputs": {"panel": "the panel"}, "objects": [
  {"id": "typo", "components": [{"type": "InputProbe", "fields": {"target": {"ref": "$pannel"}}}]}
]})");
    // The instance binds "panel" correctly, so the misspelt "$pannel" inside the prefab is the
    // only mistake and exactly one problem is expected.
    std::string file =
        dir.Write("level.json", LevelWith(R"({"id": "s", "prefab": "typo", "inputs": {"panel": "panel"}})"));
    std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              dir.File("prefabs/typo.json") +
                  ": objects[0].components[0].fields.target: unknown input \"pannel\": "
                  "prefab \"typo\" declares panel");
}

} // namespace
} // namespace tk
