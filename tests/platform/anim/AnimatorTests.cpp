/*
 * Checks an animator that moves between named states, either through a direct Play or through
 * transitions that parameters set off. Most tests share one small controller, built on an inactive
 * object and then woken. Transitions are taken during a frame, so the tests run frames between
 * setting a parameter and reading the state, while Play on an enabled animator shows at once.
 * Later tests cover what disabling holds back, what reaches the trace, what a copy inherits, and
 * how a controller written in a scene file is loaded and checked.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using test::TestEngine;

// A pedestrian's controller: walks, is hit (trigger), dies (boolean); a worker welds (boolean).
Animator& Pedestrian(GameObject& o) {
    auto& a = o.AddComponent<Animator>();
    a.defaultState = "Walk";
    a.states = {"Walk", "Hit", "Death", "Weld"};
    a.triggers = {"GetHit"};
    a.bools = {"Dead", "welding"};
    // A row is from, to, parameter and value. GetHit leads from Walk to Hit and back, so a trigger
    // that was not cleared on use would bounce the state; welding needs one row for true and
    // another for false.
    a.transitions = {
        {"", "Death", "Dead", true}, // from any state
        {"Walk", "Hit", "GetHit", true},   {"Hit", "Walk", "GetHit", true},
        {"Walk", "Weld", "welding", true}, {"Weld", "Walk", "welding", false},
    };
    return a;
}

// Builds the animator on an inactive object so that its fields are set before it wakes.
Animator& Made(TestEngine& t, const char* name = "Walker") {
    GameObject& o = t.Make(name);
    o.SetActive(false);
    Animator& a = Pedestrian(o);
    o.SetActive(true);
    return a;
}

TEST(Animator, PlaysStatesByNameAndRefusesUnknownOnes) {
    TestEngine t;
    Animator& a = Made(t);
    EXPECT_EQ(a.currentState(), "Walk") << "starts in its default state";
    a.Play("Weld");
    EXPECT_EQ(a.currentState(), "Weld");
    a.Play("Weld");
    // Waking in the default state does not count as a change, so the two plays of Weld make 2.
    EXPECT_EQ(a.stateChanges(), 2) << "playing the current state starts it again";
    a.Play("Dance");
    EXPECT_EQ(a.currentState(), "Weld");
    EXPECT_TRUE(t.log.Contains("Animator on 'Walker': no state \"Dance\"; ignored"));
}

TEST(Animator, ATriggerStaysSetUntilATransitionTakesIt) {
    TestEngine t;
    Animator& a = Made(t);
    // Death has no row that GetHit could take, so the trigger waits here until Play puts the
    // animator back in Walk.
    a.Play("Death");
    a.SetTrigger("GetHit");
    t.Frames(3);
    EXPECT_TRUE(a.isTriggerSet("GetHit")) << "no transition from Death takes it";
    EXPECT_EQ(a.currentState(), "Death");
    a.Play("Walk");
    t.Frames(1);
    EXPECT_EQ(a.currentState(), "Hit");
    EXPECT_FALSE(a.isTriggerSet("GetHit"));
    t.Frames(3);
    EXPECT_EQ(a.currentState(), "Hit") << "one trigger, one transition";
    a.SetTrigger("GetHit");
    // From Hit the trigger would lead back to Walk on the next frame; resetting it before a frame
    // runs cancels it.
    a.ResetTrigger("GetHit");
    t.Frames(1);
    EXPECT_EQ(a.currentState(), "Hit");
}

TEST(Animator, BooleansHoldTheirStateAndFireTransitionsOnce) {
    TestEngine t;
    Animator& a = Made(t);
    EXPECT_FALSE(a.boolParameter("welding"));
    a.SetBool("welding", true);
    EXPECT_TRUE(a.boolParameter("welding"));
    t.Frames(5);
    EXPECT_EQ(a.currentState(), "Weld");
    EXPECT_EQ(a.stateChanges(), 1) << "entered once while the boolean holds";
    a.SetBool("welding", false);
    t.Frames(1);
    EXPECT_EQ(a.currentState(), "Walk");
    a.SetBool("Dead", true);
    t.Frames(1);
    EXPECT_EQ(a.currentState(), "Death");
    a.SetBool("dead", true); // names are exact
    EXPECT_TRUE(t.log.Contains("no boolean \"dead\""));
    EXPECT_FALSE(a.boolParameter("dead"));
    // Triggers and booleans are separate: Dead is declared as a boolean, so setting it as a
    // trigger is refused.
    a.SetTrigger("Dead");
    EXPECT_TRUE(t.log.Contains("no trigger \"Dead\""));
}

TEST(Animator, WhileDisabledItKeepsParametersButItsStateStandsStill) {
    for (bool viaObject : {false, true}) {
        SCOPED_TRACE(viaObject ? "object hidden" : "animator disabled");
        TestEngine t;
        Animator& a = Made(t);
        auto off = [&] { viaObject ? a.gameObject().SetActive(false) : a.SetEnabled(false); };
        auto on = [&] { viaObject ? a.gameObject().SetActive(true) : a.SetEnabled(true); };
        off();
        a.SetTrigger("GetHit");
        a.SetBool("Dead", false);
        // Play on a disabled animator is kept for later: the state still reads Walk after three
        // frames, and Weld is entered as soon as it is enabled again, before a frame runs.
        a.Play("Weld");
        t.Frames(3);
        EXPECT_EQ(a.currentState(), "Walk");
        EXPECT_TRUE(a.isTriggerSet("GetHit"));
        on();
        EXPECT_EQ(a.currentState(), "Weld") << "the Play waited for it";
        a.Play("Walk");
        t.Frames(1);
        EXPECT_EQ(a.currentState(), "Hit") << "the trigger set while disabled fires now";
    }
}

TEST(Animator, StatesAndParametersAppearInTheTrace) {
    TestEngine t;
    std::vector<TraceEvent> events;
    t.engine.trace().AddSink([&](const TraceEvent& e) {
        if (e.kind == "animator") events.push_back(e);
    });
    // The sink is in place before the animator wakes, so a total of four events shows that
    // entering the default state is not traced.
    Animator& a = Made(t);
    a.SetBool("welding", true);
    a.SetBool("welding", true); // unchanged: not traced again
    // The frame takes the transition to Weld and so puts that state event between the parameter
    // and the trigger; SetTrigger and Play write theirs during the call.
    t.Frames(1);
    a.SetTrigger("GetHit");
    a.Play("Death");
    ASSERT_EQ(events.size(), 4u);
    auto fields = [](const TraceEvent& e) { return e.fields; };
    using F = std::vector<std::pair<std::string, TraceValue>>;
    EXPECT_EQ(fields(events[0]),
              (F{{"object", std::string("Walker")}, {"param", std::string("welding")}, {"value", true}}));
    EXPECT_EQ(fields(events[1]), (F{{"object", std::string("Walker")}, {"state", std::string("Weld")}}));
    EXPECT_EQ(fields(events[2]), (F{{"object", std::string("Walker")}, {"trigger", std::string("GetHit")}}));
    EXPECT_EQ(fields(events[3]), (F{{"object", std::string("Walker")}, {"state", std::string("Death")}}));
}

TEST(Animator, ACopyStartsAfresh) {
    TestEngine t;
    Animator& a = Made(t, "Template");
    a.Play("Death");
    a.SetBool("welding", true);
    a.SetTrigger("GetHit");
    // The copy takes over the controller's setup, such as its transitions, but neither the current
    // state nor the parameter values.
    GameObject& copy = t.engine.Instantiate(a.gameObject());
    auto c = copy.GetComponent<Animator>();
    EXPECT_EQ(c->currentState(), "Walk");
    EXPECT_FALSE(c->boolParameter("welding"));
    EXPECT_FALSE(c->isTriggerSet("GetHit"));
    EXPECT_EQ(c->transitions, a.transitions);
}

TEST(Animator, SceneFilesDeclareTheControllerAndItsMistakesAreFound) {
    test::TempDir dir;
    // The first transition leaves out from, which then matches any state, and value, which then
    // means true.
    std::string good = dir.Write("good.json", R"({"objects": [{"id": "w", "name": "Worker", "components": [
        {"type": "Animator", "fields": {"defaultState": "Idle", "states": ["Idle", "Weld", "Die"],
         "bools": ["welding", "death"],
         "transitions": [{"to": "Weld", "parameter": "welding"},
                         {"from": "Weld", "to": "Die", "parameter": "death", "value": true}]}}]}]})");
    TestEngine t;
    t.engine.scenes().SetBuildList({{0, "anim", good}});
    t.engine.scenes().SetSource(std::make_unique<FileSceneSource>(dir.path()));
    t.engine.LoadSceneNow(0);
    ASSERT_EQ(t.log.Count(LogLevel::Error), 0);
    auto a = t.engine.Find("Worker")->GetComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetBool("welding", true);
    t.Frames(1);
    // welding is still true, yet the any-state row into Weld does not hold the worker there; the
    // death row gets its turn.
    a->SetBool("death", true);
    t.Frames(1);
    EXPECT_EQ(a->currentState(), "Die");

    struct Bad {
        const char* fields;
        const char* expected;
    };
    // A malformed transition is reported for its shape only: the last two cases name a state A
    // that is never declared, yet the missing parameter or the unknown key is the single problem
    // found.
    const Bad cases[] = {
        {R"({"states": ["A"], "defaultState": "B"})",
         "fields.defaultState: \"B\" is not one of the animator's states"},
        {R"({"states": ["A"], "bools": ["b"], "transitions": [{"to": "C", "parameter": "b"}]})",
         "fields.transitions: transition 0: no state \"C\""},
        {R"({"states": ["A"], "transitions": [{"to": "A", "parameter": "x"}]})",
         "fields.transitions: transition 0: no trigger or boolean \"x\""},
        {R"({"transitions": [{"to": "A"}]})", "fields.transitions[0]: a transition needs \"parameter\""},
        {R"({"transitions": [{"to": "A", "parameter": "x", "when": 1}]})",
         "fields.transitions[0]: unknown key \"when\" in a transition (from, to, parameter, value)"},
    };
    for (const Bad& c : cases) {
        std::string file = dir.Write("bad.json", std::string(R"({"objects": [{"id": "w", "components": [
            {"type": "Animator", "fields": )") + c.fields +
                                                     "}]}]}");
        std::vector<SceneProblem> problems = CheckSceneFile(file, dir.File("prefabs"));
        ASSERT_EQ(problems.size(), 1u) << c.fields;
        EXPECT_EQ(problems[0].ToString(), file + ": objects[0].components[0]." + c.expected);
    }
}

} // namespace
} // namespace tk
