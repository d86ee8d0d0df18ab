/*
 * Checks the engine's coroutine sequences and delayed calls: when their steps run, which clock
 * they wait on and what stops them. StepNoter's coroutines push a word into steps before and after
 * each wait, and the tests move time with Seconds or Frames and compare the list. The checks keep
 * a margin around the end of a wait, such as 0.95 and 1.05 seconds for a wait of 1, because time
 * moves in whole frames.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "support/TestEngine.h"

namespace tk {

// Runs small timed sequences and notes each step with the time it ran at.
class StepNoter : public Component {
public:
    std::vector<std::string> steps;
    // The tests leave it unset, so that UseMissingRef runs into a null reference.
    Ref<GameObject> hideInStep; ///< hidden by the step of HideSelfThenWait

    // The coroutine works on this component through its this pointer, so it must not be resumed
    // once the component is gone.
    Sequence Scaled(double seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds(seconds);
        steps.push_back("scaled");
    }
    Sequence Real(double seconds) {
        steps.push_back("begin");
        co_await WaitForSecondsRealtime(seconds);
        steps.push_back("real");
    }
    Sequence HideSelfThenWait() {
        steps.push_back("begin");
        co_await WaitForSeconds(1);
        gameObject().SetActive(false);
        steps.push_back("after hide"); // the step in progress still finishes
        co_await WaitForSeconds(1);
        steps.push_back("never");
    }
    // Has no end of its own: it runs until something stops it. The counter belongs to one call, so
    // a new start begins at tick0 again.
    Sequence Loop() {
        for (int i = 0;; ++i) {
            steps.push_back("tick" + std::to_string(i));
            co_await WaitForSeconds(1);
        }
    }
    // The null reference is used after a wait, so the failure comes up while the scheduler resumes
    // the sequence and not inside StartSequence.
    Sequence UseMissingRef() {
        steps.push_back("begin");
        co_await WaitForSeconds(0.5);
        hideInStep->SetActive(false);
        steps.push_back("never");
    }
    void Mark() { steps.push_back("invoked"); }
};

TK_COMPONENT(StepNoter) {
    r.field("hideInStep", &StepNoter::hideInStep);
}

namespace {

using test::TestEngine;
using Steps = std::vector<std::string>;

TEST(Sequence, FirstStepRunsInsideTheStartingCall) {
    TestEngine t;
    auto& s = t.Make("S").AddComponent<StepNoter>();
    s.StartSequence(s.Scaled(1));
    EXPECT_EQ(s.steps, (Steps{"begin"}));
    t.Seconds(0.95);
    EXPECT_EQ(s.steps, (Steps{"begin"}));
    t.Seconds(0.1);
    EXPECT_EQ(s.steps, (Steps{"begin", "scaled"}));
}

TEST(Sequence, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
    TestEngine t;
    auto& scaled = t.Make("A").AddComponent<StepNoter>();
    auto& real = t.Make("B").AddComponent<StepNoter>();
    scaled.StartSequence(scaled.Scaled(0.5));
    real.StartSequence(real.Real(0.5));
    // Both sequences have run their first step and are waiting by now; only the clock of the
    // scaled one stops.
    t.engine.time().SetTimeScale(0);
    t.Seconds(5);
    EXPECT_EQ(scaled.steps, (Steps{"begin"}));
    EXPECT_EQ(real.steps, (Steps{"begin", "real"}));
    t.engine.time().SetTimeScale(1);
    // None of the scaled wait was used up during the 5 seconds, so it needs its full 0.5 here.
    t.Seconds(0.55);
    EXPECT_EQ(scaled.steps, (Steps{"begin", "scaled"}));
}

TEST(Sequence, DeactivatingTheObjectStopsItAfterTheStepInProgress) {
    TestEngine t;
    GameObject& o = t.Make("S");
    auto& s = o.AddComponent<StepNoter>();
    s.StartSequence(s.HideSelfThenWait());
    t.Seconds(1.1);
    EXPECT_EQ(s.steps, (Steps{"begin", "after hide"}));
    o.SetActive(true);
    // Longer than the second wait of 1 second, so a resumed sequence would have noted its last
    // step.
    t.Seconds(3);
    EXPECT_EQ(s.steps, (Steps{"begin", "after hide"})) << "showing the object again does not resume it";
    EXPECT_EQ(t.engine.scheduler().liveSequences(), 0u);
}

TEST(Sequence, StartedOnAnInactiveObjectDoesNotRunAndWarns) {
    TestEngine t;
    GameObject& o = t.Make("Hidden");
    auto& s = o.AddComponent<StepNoter>();
    o.SetActive(false);
    // Not even "begin" is noted: making the Sequence runs none of its body, and the refused start
    // is not kept for when the object shows again.
    s.StartSequence(s.Scaled(0.1));
    o.SetActive(true);
    t.Seconds(1);
    EXPECT_TRUE(s.steps.empty());
    EXPECT_TRUE(t.log.Contains("'Hidden' is inactive"));
    EXPECT_EQ(t.log.Count(LogLevel::Warning), 1);
}

TEST(Sequence, RestartAfterStopBeginsAFreshWait) {
    TestEngine t;
    GameObject& o = t.Make("S");
    auto& s = o.AddComponent<StepNoter>();
    s.StartSequence(s.Loop());
    // Stops half way through the second wait. Had that wait lived on, it would end 0.5 seconds
    // after the restart and show up in the check at 0.9.
    t.Seconds(1.5);
    o.SetActive(false);
    o.SetActive(true);
    s.steps.clear();
    s.StartSequence(s.Loop());
    t.Seconds(0.9);
    EXPECT_EQ(s.steps, (Steps{"tick0"}));
    t.Seconds(0.2);
    EXPECT_EQ(s.steps, (Steps{"tick0", "tick1"}));
}

TEST(Sequence, DestroyingTheObjectStopsItAtOnce) {
    TestEngine t;
    GameObject& o = t.Make("S");
    auto& s = o.AddComponent<StepNoter>();
    s.StartSequence(s.Scaled(0.05));
    // From here on s may refer to a freed component, so the test asks the scheduler and does not
    // read the steps.
    t.engine.Destroy(o);
    t.Frames(10);
    EXPECT_EQ(t.engine.scheduler().liveSequences(), 0u);
}

TEST(Sequence, ManyWaitingSequencesResumeInTheOrderTheirWaitsEnd) {
    TestEngine t;
    std::vector<StepNoter*> noters;
    // Started as 0.3, 0.1, 0.2, so the waits end in the order noters 1, 2, 0; the looks at 0.15
    // and 0.25 seconds fall between those ends.
    for (double wait : {0.3, 0.1, 0.2}) {
        auto& s = t.Make("S").AddComponent<StepNoter>();
        s.StartSequence(s.Real(wait));
        noters.push_back(&s);
    }
    t.Seconds(0.15);
    EXPECT_EQ(noters[1]->steps.size(), 2u);
    EXPECT_EQ(noters[2]->steps.size(), 1u);
    t.Seconds(0.1);
    EXPECT_EQ(noters[2]->steps.size(), 2u);
    EXPECT_EQ(noters[0]->steps.size(), 1u);
}

TEST(Sequence, MissingReferenceAbandonsOnlyThatSequence) {
    TestEngine t;
    auto& s = t.Make("Broken").AddComponent<StepNoter>();
    auto& ok = t.Make("Fine").AddComponent<StepNoter>();
    s.StartSequence(s.UseMissingRef());
    ok.StartSequence(ok.Scaled(1));
    t.Seconds(1.1);
    EXPECT_EQ(s.steps, (Steps{"begin"}));
    EXPECT_EQ(ok.steps, (Steps{"begin", "scaled"}));
    // An assert, because the next line takes the first entry of the list.
    ASSERT_EQ(t.log.Count(LogLevel::Error), 1);
    std::string line = t.log.Of(LogLevel::Error)[0];
    EXPECT_NE(line.find("hideInStep"), std::string::npos) << line;
    EXPECT_NE(line.find("StepNoter"), std::string::npos) << line;
    EXPECT_NE(line.find("'Broken'"), std::string::npos) << line;
}

TEST(DelayedCall, RunsAfterScaledSecondsAndNotAfterItsComponentIsDestroyed) {
    TestEngine t;
    auto& kept = t.Make("Kept").AddComponent<StepNoter>();
    GameObject& gone = t.Make("Gone");
    auto& dropped = gone.AddComponent<StepNoter>();
    kept.Invoke(&StepNoter::Mark, 0.5f);
    dropped.Invoke(&StepNoter::Mark, 0.5f);
    // Were the call still made, Mark would write into the steps of a destroyed component.
    t.engine.Destroy(gone);
    t.engine.time().SetTimeScale(0);
    t.Seconds(1);
    EXPECT_TRUE(kept.steps.empty()) << "delayed calls count scaled time";
    t.engine.time().SetTimeScale(1);
    t.Seconds(0.6);
    EXPECT_EQ(kept.steps, (Steps{"invoked"}));
}

} // namespace
} // namespace tk
