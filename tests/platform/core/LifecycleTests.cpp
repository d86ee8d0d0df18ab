/*
 * Pins down the order in which components get their callbacks, and when frames, fixed steps and
 * searches take an object into account. A recorder component writes its callbacks, FixedUpdate
 * aside, into a list the test owns, and tests compare the whole list, so an extra or misplaced
 * call fails them. Objects are either made straight in the engine or built by a code scene, where
 * callbacks begin once the builder is done. A frame lasts 1/60 s unless the test gives another
 * length.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "support/TestEngine.h"

namespace tk {

// Records every callback it receives as "<label>.<callback>".
class CallRecorder : public Component {
public:
    std::string label;
    std::vector<std::string>* calls = nullptr;
    int updates = 0;
    int fixedUpdates = 0;

    void Note(const char* what) {
        // Without a list nothing is recorded, but the counters still run.
        if (calls) calls->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Counted but not noted: some frames of 1/60 s hold no 0.02 s step, which would make the
    // expected lists depend on timing.
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

TK_COMPONENT(CallRecorder) {
    r.field("label", &CallRecorder::label);
}

namespace {

using test::TestEngine;
using Calls = std::vector<std::string>;

// label and calls are set after AddComponent returns, so a callback made during it is not
// recorded.
CallRecorder& AddRecorder(GameObject& o, const std::string& label, Calls& calls) {
    auto& r = o.AddComponent<CallRecorder>();
    r.label = label;
    r.calls = &calls;
    return r;
}

// Builds a scene of two objects in code, the way a loaded scene is built: all objects first,
// lifecycle after.
void TwoObjectScene(Engine& e, Calls& calls) {
    // This only registers the builder under index 1. The objects are made at LoadSceneNow(1), so
    // calls, captured by reference, must still exist then.
    e.scenes().AddCodeScene(1, "two", [&calls](Engine& engine) {
        AddRecorder(engine.CreateGameObject("A"), "A", calls);
        AddRecorder(engine.CreateGameObject("B"), "B", calls);
    });
}

TEST(Lifecycle, EveryAwakeOfALoadedSceneComesBeforeAnyStartAndStartBeforeUpdate) {
    TestEngine t;
    Calls calls;
    TwoObjectScene(t.engine, calls);
    t.engine.LoadSceneNow(1);
    t.Frames(1);
    // Awake and OnEnable run as a pair, object by object. From Start on, each phase covers both
    // objects before the next begins.
    Calls expected = {"A.Awake", "A.OnEnable", "B.Awake",  "B.OnEnable",   "A.Start",
                      "B.Start", "A.Update",   "B.Update", "A.LateUpdate", "B.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST(Lifecycle, ComponentDisabledAtLoadStartsWhenFirstEnabled) {
    TestEngine t;
    Calls calls;
    t.engine.scenes().AddCodeScene(1, "late", [&calls](Engine& engine) {
        // Disabled while the scene is still being built, before Awake, which is why no OnEnable is
        // seen until the test enables it.
        AddRecorder(engine.CreateGameObject("A"), "A", calls).SetEnabled(false);
    });
    t.engine.LoadSceneNow(1);
    t.Frames(3);
    EXPECT_EQ(calls, (Calls{"A.Awake"})) << "a disabled component wakes but does not start";
    calls.clear();
    t.engine.Find("A")->GetComponent<CallRecorder>()->SetEnabled(true);
    t.Frames(1);
    EXPECT_EQ(calls, (Calls{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndStartsOnce) {
    TestEngine t;
    Calls calls;
    GameObject& o = t.Make("A");
    o.SetActive(false);
    CallRecorder& r = AddRecorder(o, "A", calls);
    t.Frames(2);
    EXPECT_TRUE(calls.empty());
    o.SetActive(true);
    t.Frames(1);
    // Off and on with no frame between gives one OnDisable and one OnEnable, but no second Awake
    // or Start.
    o.SetActive(false);
    o.SetActive(true);
    t.Frames(1);
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable",
                            "A.OnEnable", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(r.updates, 2);
}

TEST(Lifecycle, HidingAParentStopsTheChildAndShowingItResumes) {
    TestEngine t;
    Calls calls;
    GameObject& parent = t.Make("P");
    GameObject& child = t.Make("C", &parent);
    CallRecorder& r = AddRecorder(child, "C", calls);
    t.Frames(1);
    parent.SetActive(false);
    // The child's own flag stays set. It is the parent that makes it inactive in the hierarchy, so
    // showing the parent is enough to resume.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    t.Frames(5);
    EXPECT_EQ(r.updates, 1);
    parent.SetActive(true);
    t.Frames(1);
    EXPECT_EQ(r.updates, 2);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    TestEngine t;
    Calls calls;
    GameObject& o = t.Make("A");
    AddRecorder(o, "A", calls);
    t.Frames(1);
    calls.clear();
    // A Ref can still be asked after the object is gone, when the plain reference o can no longer
    // be used.
    Ref<GameObject> ref(&o);
    t.engine.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    t.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnDestroy"})) << "no Update once destroy was asked for";
    EXPECT_EQ(t.engine.Find("A"), nullptr);
}

TEST(Lifecycle, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    TestEngine t;
    Calls calls;
    CallRecorder& r = AddRecorder(t.Make("A"), "A", calls);
    t.Frames(60); // one second at 1/60
    EXPECT_EQ(r.fixedUpdates, 50) << "0.02 s steps";
    t.engine.time().SetTimeScale(0);
    t.Frames(60);
    EXPECT_EQ(r.fixedUpdates, 50);
    EXPECT_EQ(r.updates, 120) << "frames still run";
    // Half speed turns 60 frames into 0.5 s of game time, which is 25 more steps on top of the 50.
    t.engine.time().SetTimeScale(0.5f);
    t.Frames(60);
    EXPECT_EQ(r.fixedUpdates, 75);
}

TEST(Lifecycle, FrameTimeIsCappedButRealTimeIsNot) {
    TestEngine t;
    // One frame of two real seconds: the unscaled and real-time clocks take all of it, while game
    // time moves by maximumDeltaTime.
    t.engine.Tick(2.0);
    EXPECT_FLOAT_EQ(t.engine.time().deltaTime(), Time::maximumDeltaTime);
    EXPECT_FLOAT_EQ(t.engine.time().unscaledDeltaTime(), 2.0f);
    EXPECT_DOUBLE_EQ(t.engine.time().realtimeSinceStartup(), 2.0);
    EXPECT_NEAR(t.engine.time().time(), Time::maximumDeltaTime, 1e-6);
}

TEST(Lifecycle, FindByNameAndTagSeesOnlyActiveObjectsInCreationOrder) {
    TestEngine t;
    GameObject& a = t.Make("Same");
    GameObject& b = t.Make("Same");
    a.tag = "Player";
    b.tag = "Player";
    // With two matches the one created first wins. Once a is off, the search passes over it to b.
    EXPECT_EQ(t.engine.Find("Same"), &a);
    a.SetActive(false);
    EXPECT_EQ(t.engine.Find("Same"), &b);
    EXPECT_EQ(t.engine.FindWithTag("Player"), &b);
    b.SetActive(false);
    EXPECT_EQ(t.engine.FindWithTag("Player"), nullptr);
    EXPECT_EQ(t.engine.Find("Missing"), nullptr);
}

} // namespace
} // namespace tk
