// Trigger zones: activator tags, entry and exit actions, panel tweens, one-shot zones, the older
// zone's event lists and sound, the guidance texts, the scene checker's rules and the diagnostic zone.

#include <gtest/gtest.h>

#include "game/hud/UIController.h"
#include "game/level/TriggerActionScript.h"
#include "game/level/TriggerActionScript_Old.h"
#include "game/level/TruckZoneLog.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene_io/Json.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTween.h"
#include "support/PhysicsFixture.h"

namespace tk {
namespace {

using namespace test;
using Action = TriggerActionScript::Action;

// A zone at the origin and a visitor on a kinematic body that a test moves in and out of it.
struct ZoneScene {
    // The objects below are made in this engine and the raw pointers to them own nothing, so they
    // are good only as long as the scene is.
    PhysicsTest t;
    GameObject* zone = nullptr;
    GameObject* visitor = nullptr;

    // The visitor starts 30 units away along z, far outside the zone's box, so nothing has entered
    // before a test calls Enter. It carries the "OilTruck" tag by default; tests of other tags
    // change it first. No zone script is added here, as each test chooses its own.
    ZoneScene() {
        zone = &t.Object("Zone", {0, 0, 0});
        t.Box(*zone, {6, 4, 6}, true);
        visitor = &t.Object("Visitor", {0, 0, -30});
        visitor->tag = "OilTruck";
        t.Body(*visitor, true);
        t.Box(*visitor, {2, 2, 4});
    }
    // Jumps straight to the centre of the zone, then runs two physics steps so that the zone
    // notices the visitor and its entry actions have run before the test looks.
    void Enter() {
        visitor->transform().SetPosition({0, 0, 0});
        t.Steps(2);
    }
    // Leaves on the far side, at z 30 rather than back at -30. Another Enter works from there just
    // as well, since the position is set outright.
    void Leave() {
        visitor->transform().SetPosition({0, 0, 30});
        t.Steps(2);
    }
    // A plain object without a tween, so an entry action switches it on or off directly. The
    // starting state is chosen opposite to the action's effect, or a test could not see the
    // change.
    GameObject& Target(const std::string& name, bool active) {
        GameObject& o = t.Make(name);
        o.SetActive(active);
        return o;
    }
    // Starts inactive with its tween closed. Having a UiTween is what makes an entry toggle the
    // object instead of switching it.
    GameObject& Panel(const std::string& name) {
        GameObject& o = t.Make(name);
        o.SetActive(false);
        o.AddComponent<UiTween>();
        return o;
    }
    // A guidance panel with its children "PointText" (first text as the scene sets it) and "Next".
    GameObject& Guidance(const std::string& first) {
        GameObject& panel = t.Make("PointUI");
        // The zones find both children by name under the panel, so the names are part of what is
        // tested. Both must be made with the panel as their parent.
        t.Make("PointText", &panel).AddComponent<Text>().SetText(first);
        t.Make("Next", &panel);
        return panel;
    }
};

TEST(TriggerActionScript, EntrySwitchesOrAnimatesEachObjectAndExitOnlySwitches) {
    ZoneScene s;
    auto& zone = s.zone->AddComponent<TriggerActionScript>();
    zone.activatorTags = {"OilTruck", "Trailer"};
    GameObject& on = s.Target("On", false);
    GameObject& off = s.Target("Off", true);
    GameObject& panel = s.Panel("Panel");
    zone.triggerEnterActionObjects = {&on, &off, &panel};
    // Actions pair with objects by position. The panel is given Disable on purpose: it is inactive
    // already, so seeing it open afterwards proves that the tween was used and the action ignored.
    zone.trtriggerEnterActionList = {Action::Enable, Action::Disable, Action::Disable};
    GameObject& exitPanel = s.Panel("ExitPanel");
    GameObject& odd = s.Target("Odd", true);
    zone.triggerExitActionObjects = {&on, &exitPanel, &odd};
    // The exit list reuses the first object, turned on by the entry, and adds a panel with a tween
    // to show that leaving switches it without opening the tween. The cast makes a value outside
    // the named actions, as bad data might; its object starts active and has to stay so.
    zone.trtriggerExitActionList = {Action::Disable, Action::Enable, static_cast<Action>(7)};

    s.Enter();
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());
    EXPECT_TRUE(panel.activeSelf()) << "the tween shows the panel whatever its action says";
    EXPECT_TRUE(panel.GetComponent<UiTween>()->isOpen);
    EXPECT_FALSE(exitPanel.activeSelf());

    s.t.Steps(20);
    EXPECT_TRUE(on.activeSelf()) << "staying does nothing";

    s.Leave();
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(exitPanel.activeSelf()) << "exit actions switch, never tween";
    EXPECT_FALSE(exitPanel.GetComponent<UiTween>()->isOpen);
    EXPECT_TRUE(odd.activeSelf()) << "an unknown action does nothing";
    EXPECT_TRUE(s.zone->activeSelf());

    // The exit list does not name the first panel, so it is still open from the first entry. The
    // second entry toggles it shut, which means a panel opened by a zone alternates with every
    // entry.
    s.Enter();
    EXPECT_FALSE(panel.GetComponent<UiTween>()->isOpen) << "a second entry toggles the panel closed";
}

TEST(TriggerActionScript, OtherTagsPassThroughWithoutEffectEvenOnAOneShotZone) {
    ZoneScene s;
    s.visitor->tag = "oiltruck"; // the match is case-sensitive
    auto& zone = s.zone->AddComponent<TriggerActionScript>();
    zone.activatorTags = {"OilTruck"};
    GameObject& on = s.Target("On", false);
    zone.triggerEnterActionObjects = {&on};
    zone.trtriggerEnterActionList = {Action::Enable};
    // Both one-shot flags are set so that the zone would switch itself off if the tag were checked
    // too late. The zone still being active at the end shows that a foreign tag is turned away
    // before either flag counts.
    zone.disableOnTriggerEnter = true;
    zone.disableOnTriggerExit = true;
    s.Enter();
    s.Leave();
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(s.zone->activeSelf());
}

TEST(TriggerActionScript, OneShotZonesSwitchThemselvesOff) {
    struct Case {
        bool onEnter;
        bool activeAfterEnter;
    };
    // With the entry flag, the zone enables the object, switches itself off and never handles the
    // exit, so the object stays on. With the exit flag, the entry enables the object, the exit
    // disables it, and only then is the zone off. The second visit must leave both results as they
    // are.
    for (Case c : {Case{true, false}, Case{false, true}}) {
        ZoneScene s;
        auto& zone = s.zone->AddComponent<TriggerActionScript>();
        zone.activatorTags = {"OilTruck"};
        GameObject& flip = s.Target("Flip", false);
        zone.triggerEnterActionObjects = {&flip};
        zone.trtriggerEnterActionList = {Action::Enable};
        zone.triggerExitActionObjects = {&flip};
        // Entry and exit act on the same object in opposite ways, so its final state tells whether
        // the exit was handled.
        zone.trtriggerExitActionList = {Action::Disable};
        (c.onEnter ? zone.disableOnTriggerEnter : zone.disableOnTriggerExit) = true;
        s.Enter();
        EXPECT_EQ(s.zone->activeSelf(), c.activeAfterEnter);
        s.Leave();
        EXPECT_FALSE(s.zone->activeSelf());
        // A zone switched off on entry sends no exit: the object stays on.
        EXPECT_EQ(flip.activeSelf(), c.onEnter);
        s.Enter();
        s.Leave();
        EXPECT_EQ(flip.activeSelf(), c.onEnter) << "an off zone reacts to nothing";
    }
}

TEST(TriggerActionScript, ObjectsPastAShortActionListGetNoAction) {
    ZoneScene s;
    auto& zone = s.zone->AddComponent<TriggerActionScript>();
    zone.activatorTags = {"OilTruck"};
    GameObject& first = s.Target("First", false);
    GameObject& second = s.Target("Second", false);
    zone.triggerEnterActionObjects = {&first, &second};
    // One action for two objects: the first is enabled and the second has no partner in the list,
    // so it is skipped rather than read past the end. The exit below has two objects and no
    // actions at all, the extreme of the same case.
    zone.trtriggerEnterActionList = {Action::Enable};
    zone.triggerExitActionObjects = {&first, &second};
    s.Enter();
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    s.Leave();
    EXPECT_TRUE(first.activeSelf()) << "an empty exit list acts on nothing";
    // At run time a short list passes without an error. It is the scene checker that reports it,
    // as a warning, in the checks further down.
    EXPECT_EQ(s.t.log.Count(LogLevel::Error), 0);
}

// Guidance texts, for both zones: which text shows and whether "Next" is still there after each press.
struct TextCase {
    std::vector<std::string> texts;
    // Holds one entry per press, indexed from 0, while the failure messages count presses from 1.
    // Tests of the older zone leave it empty because they never read it.
    std::vector<std::string> shown; ///< after presses 1..4
    std::vector<bool> nextShown;
};

TEST(TriggerActionScript, UpdatePointTextStepsThroughTheTextsAndHidesNextAtTheLast) {
    // A press moves to the next text, so "one" is never written: the panel is expected to show the
    // first text already. With three texts, press 1 shows "two", and press 2 shows "three" and
    // hides "Next". Later presses change nothing. With no text or one there is nowhere to go, so
    // the scene's text and "Next" both stay.
    for (const TextCase& c :
         {TextCase{{}, {"scene", "scene", "scene", "scene"}, {true, true, true, true}},
          TextCase{{"one"}, {"scene", "scene", "scene", "scene"}, {true, true, true, true}},
          TextCase{
              {"one", "two", "three"}, {"two", "three", "three", "three"}, {true, false, false, false}}}) {
        ZoneScene s;
        auto& zone = s.zone->AddComponent<TriggerActionScript>();
        zone.PointText = c.texts;
        GameObject& panel = s.Guidance("scene");
        zone.PointUI = &panel;
        for (size_t press = 0; press < 4; ++press) {
            zone.UpdatePointText();
            EXPECT_EQ(panel.transform().Find("PointText")->GetComponent<Text>()->text(), c.shown[press])
                << c.texts.size() << " texts, press " << press + 1;
            EXPECT_EQ(panel.transform().Find("Next")->activeSelf(), c.nextShown[press])
                << c.texts.size() << " texts, press " << press + 1;
        }
        // The index stops at the last text: 0 for none or one, 2 for three. The size is cast to
        // int before 1 is taken off, because an unsigned 0 minus 1 would wrap to a huge number
        // instead of giving -1.
        EXPECT_EQ(zone.textIndex(), std::max(0, static_cast<int>(c.texts.size()) - 1));
    }
}

TEST(TriggerActionScript_Old, UpdatePointTextCountsPressesAndChangesNoText) {
    // "Next" disappears at the same press as in the newer zone, the second of three texts' worth,
    // so the older one does count. The text itself stays as the scene set it throughout.
    for (const TextCase& c :
         {TextCase{{}, {}, {true, true, true, true}}, TextCase{{"one"}, {}, {true, true, true, true}},
          TextCase{{"one", "two", "three"}, {}, {true, false, false, false}}}) {
        ZoneScene s;
        auto& zone = s.zone->AddComponent<TriggerActionScript_Old>();
        zone.PointText = c.texts;
        GameObject& panel = s.Guidance("scene");
        zone.PointUI = &panel;
        for (size_t press = 0; press < 4; ++press) {
            zone.UpdatePointText();
            EXPECT_EQ(panel.transform().Find("PointText")->GetComponent<Text>()->text(), "scene");
            EXPECT_EQ(panel.transform().Find("Next")->activeSelf(), c.nextShown[press])
                << c.texts.size() << " texts, press " << press + 1;
        }
    }
}

TEST(TriggerActionScript, AGuidancePanelWithoutItsTextChildIsAnError) {
    ZoneScene s;
    auto& zone = s.zone->AddComponent<TriggerActionScript>();
    zone.PointText = {"one", "two"};
    // Made without children, so the lookup of "PointText" fails. Two texts are given because with
    // fewer a press has nothing to change and might never look for the child.
    GameObject& panel = s.t.Make("PointUI");
    zone.PointUI = &panel;
    zone.UpdatePointText();
    EXPECT_TRUE(s.t.log.Contains("has no child \"PointText\""));
}

TEST(TriggerActionScript_Old, RaisesItsEventListsInOrderAndPlaysItsSoundOnEntry) {
    ZoneScene s;
    // The object's name matters: the zone looks the controller up by it at its start, and no test
    // code sets the reference.
    GameObject& hud = s.t.Make("UIController");
    UIController& ui = hud.AddComponent<UIController>();
    ui.startingcamera = true; // no tutorial, whose start would stop game time
    auto& zone = s.zone->AddComponent<TriggerActionScript_Old>();
    AudioSource& sound = s.zone->AddComponent<AudioSource>();
    sound.clip = *AudioClip::Find("button_click");
    zone.activatorTags = {"OilTruck"};
    GameObject& a = s.Target("A", false);
    GameObject& b = s.Target("B", false);
    // Builds one entry of an event list: a call of SetActive on the target object with the given
    // value, in the same form as a binding to a component's operation.
    auto call = [](GameObject& target, bool value) {
        Binding bind;
        bind.target = &target;
        bind.component = "GameObject";
        bind.op = "SetActive";
        bind.arg = value;
        return bind;
    };
    // Enter: on, off, on again for A; only the order gives A on at the end.
    zone.TriggerEnter_Events.calls = {call(a, true), call(a, false), call(a, true), call(b, true)};
    // Only B is switched off on leaving, so A still being on afterwards shows that the exit raises
    // its own list and nothing from the entry's.
    zone.TriggerExit_Events.calls = {call(b, false)};
    // One step lets the components start, which is when the zone looks for the controller. Reading
    // the reference before this would be too early.
    s.t.Steps(1);
    EXPECT_EQ(zone.uicontroller.get(), &ui) << "found at start by the name \"UIController\"";

    s.Enter();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_TRUE(sound.isPlaying());
    s.Leave();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());

    // B was left off by the exit, so the entry list would turn it on again if this tag were
    // accepted.
    s.visitor->tag = "Untagged";
    s.Enter();
    EXPECT_FALSE(b.activeSelf()) << "other tags raise nothing";
}

// The scene checker's rules for zones and nodes, on the fields as a scene file gives them.
std::vector<std::pair<std::string, bool>> Check(const char* type, const std::string& json) {
    JsonError err;
    std::optional<Value> v = ParseJson(json, err);
    EXPECT_TRUE(v) << json;
    // The fields hold pointers into the parsed value, not copies, so that value has to stay alive
    // until the check has run.
    ComponentFields fields;
    for (const auto& [key, value] : v->members())
        fields[key] = &value;
    std::vector<std::pair<std::string, bool>> reports;
    // The check is found through the type registry by the name a scene file uses, so no component
    // is created and only the raw fields are examined.
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    EXPECT_TRUE(info && info->checkComponent) << type;
    // Keeps the field name and the warning flag and drops the message, so the wording can change
    // without breaking tests. True stands for a warning, false for an error.
    info->checkComponent(fields, [&](const std::string& field, const std::string&, bool warning) {
        reports.emplace_back(field, warning);
    });
    return reports;
}

TEST(SceneChecks, ShortActionListsAreWarningsAndUnconnectedNodesErrors) {
    using Reports = std::vector<std::pair<std::string, bool>>;
    // The entry list has two objects and one action, the exit list one object and no action field
    // at all. Each gives one warning under the name of the action list, the entry's first. More
    // actions than objects, as in the next check, is accepted.
    EXPECT_EQ(
        Check(
            "TriggerActionScript",
            R"({"triggerEnterActionObjects": [{"ref": "a"}, {"ref": "b"}], "trtriggerEnterActionList": ["Enable"],
                        "triggerExitActionObjects": [{"ref": "a"}]})"),
        (Reports{{"trtriggerEnterActionList", true}, {"trtriggerExitActionList", true}}));
    EXPECT_EQ(
        Check(
            "TriggerActionScript",
            R"({"triggerEnterActionObjects": [{"ref": "a"}], "trtriggerEnterActionList": ["Enable", "Disable"]})"),
        Reports{});
    // An empty connection list and a missing one are both errors; a single connection is enough.
    EXPECT_EQ(Check("Nodes", R"({"connect_Nodes": []})"), (Reports{{"connect_Nodes", false}}));
    EXPECT_EQ(Check("Nodes", R"({})"), (Reports{{"connect_Nodes", false}}));
    EXPECT_EQ(Check("Nodes", R"({"connect_Nodes": [{"ref": "b"}]})"), Reports{});
    // Eight pedestrians with nothing to pool is an error. With a count of 0 the pool is not
    // needed, so leaving the field out is fine.
    EXPECT_EQ(Check("PedestrianManager", R"({"noOfPeds": 8, "pedsToPool": []})"),
              (Reports{{"pedsToPool", false}}));
    EXPECT_EQ(Check("PedestrianManager", R"({"noOfPeds": 0})"), Reports{});
}

TEST(DiagnosticZone, LogsTheTruckEnteringStayingAndLeavingAndNothingElse) {
    ZoneScene s;
    s.zone->AddComponent<TruckZoneLog>();
    EXPECT_EQ(s.zone->GetComponent<TruckZoneLog>()->TypeName(), "test") << "scene files name it test";
    s.Enter();
    s.Leave();
    std::vector<std::string> lines = s.t.log.Of(LogLevel::Info);
    // Stops the test here if lines are missing, because the next checks index the list. How many
    // "stays" lines there are depends on the physics steps, so only the first, second and last are
    // compared.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "test: 'Visitor' entered 'Zone'");
    EXPECT_EQ(lines[1], "test: 'Visitor' stays in 'Zone'");
    EXPECT_EQ(lines.back(), "test: 'Visitor' left 'Zone'");
    // Counts lines of every level, not only Info, so a visit with the "Trailer" tag may not log
    // anything at all, be it a warning or an error.
    size_t before = s.t.log.lines.size();
    s.visitor->tag = "Trailer";
    s.Enter();
    s.Leave();
    EXPECT_EQ(s.t.log.lines.size(), before);
}

} // namespace
} // namespace tk
