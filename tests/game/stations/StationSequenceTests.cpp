// The station's timed sequences: the leak (one flag, both flags, flags set late), the explosion
// and the workers standing still while the game is paused.

#include <gtest/gtest.h>

#include "support/StationFixture.h"

namespace tk {
namespace {

using namespace test;

using Events = std::vector<std::string>;

// A station far from the truck, so that only its leak runs.
StationOptions Remote(Kind kind = Kind::oilPickup) {
    return {.kind = kind, .truck = {0, 1, -60}};
}

// Runs until the level-failed panel opens (game time stops) or `limit` seconds pass; returns the
// game time it took, checking after every frame that `check` holds.
double RunUntilFailed(
    StationFixture& f, double limit, const std::function<void()>& check = [] {}) {
    double start = f.lf.t.engine.time().time();
    for (int i = 0; i < static_cast<int>(limit / StationFixture::kStep) && f.timeScale() > 0; ++i) {
        f.Steps(1);
        check();
    }
    return f.lf.t.engine.time().time() - start;
}

TEST(Mechwork, ATankLeakTakesAtLeastFortyCyclesAndRewritesTheGallons) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        StationFixture f(Remote());
        f.lf.t.engine.random().Seed(seed);
        f.SetOilGauge(1);
        f.gm().CurrentgalnCollected = 1000;
        f.station().leakage_work = true;
        double took = RunUntilFailed(f, 400, [&] {
            ASSERT_NEAR(f.gm().CurrentgalnCollected, f.oilGauge() * 1000, 1e-3) << "follows the gauge";
        });
        EXPECT_GE(took, 41) << "at most 25 gallons a cycle of at least 1 s, then one that finds 0";
        EXPECT_LE(took, 202) << "at least 10 gallons a cycle of at most 2 s";
        EXPECT_EQ(f.oilGauge(), 0);
        EXPECT_TRUE(f.lf.Open("LevelFailedPanel"));
        EXPECT_EQ(f.StationEvents(), Events{"leak_failed"});
    }
}

TEST(Mechwork, AMechanicLeakDrainsTheGaugeButLeavesTheGallons) {
    StationFixture f(Remote());
    f.SetOilGauge(0.5f);
    f.gm().CurrentgalnCollected = 500;
    f.station().Mech_work = true;
    f.Seconds(20.5);
    float drained = 0.5f - f.oilGauge();
    EXPECT_GE(drained, 10 * 0.005f - 1e-5) << "ten cycles at least, 5 gallons or more each";
    EXPECT_LE(drained, 20 * 0.01f + 1e-5) << "twenty cycles at most, 10 gallons or fewer each";
    EXPECT_EQ(f.gm().CurrentgalnCollected, 500);
}

TEST(Mechwork, BothLeaksDrainOnceEachPerCycleWithOneSuccessorAndFailOnce) {
    StationFixture f(Remote());
    f.SetOilGauge(1);
    f.station().Mech_work = true;
    f.station().leakage_work = true;
    f.Seconds(10.5);
    // One cycle at a time: between 5 and 10 cycles, each taking 15 to 35 gallons. Doubling
    // successors would have run 31 cycles or more by now.
    float drained = 1 - f.oilGauge();
    EXPECT_GE(drained, 5 * 0.015f - 1e-5);
    EXPECT_LE(drained, 10 * 0.035f + 1e-5);
    RunUntilFailed(f, 400);
    EXPECT_EQ(f.StationEvents(), Events{"leak_failed"}) << "one failure for the cycle that finds it dry";
    EXPECT_EQ(f.Count("tween", "object", "LevelFailedPanel"), 1);
}

TEST(Mechwork, AFlagSetAfterACycleFoundBothClearDoesNotRestartTheLeak) {
    StationFixture f(Remote());
    f.SetOilGauge(1);
    f.Seconds(2.5); // the first cycle has found both flags clear
    f.station().leakage_work = true;
    f.Seconds(10);
    EXPECT_EQ(f.oilGauge(), 1);
}

TEST(Mechwork, SwitchingTheStationOffEndsItsLeak) {
    StationFixture f(Remote());
    f.SetOilGauge(1);
    f.station().leakage_work = true;
    f.Seconds(3);
    f.Obj("Station")->SetActive(false);
    float left = f.oilGauge();
    f.Seconds(10);
    EXPECT_EQ(f.oilGauge(), left);
}

TEST(StationSequences, NothingRunsWhileTheGameIsPaused) {
    StationFixture f({.kind = Kind::Mechanics});
    f.SetOilGauge(0.4f);
    f.station().leakage_work = true;
    ASSERT_TRUE(f.DriveIn());
    f.Steps(1); // the explosion is scheduled 6.7 s from here
    f.Seconds(3);
    f.lf.t.engine.time().SetTimeScale(0);
    float gauge = f.oilGauge();
    bool welding = f.walker().boolParameter("welding");
    f.Seconds(30);
    EXPECT_EQ(f.oilGauge(), gauge) << "no leak cycle";
    EXPECT_EQ(f.walker().boolParameter("welding"), welding) << "no worker step";
    EXPECT_TRUE(f.StationEvents() == Events{"accepted"}) << "no explosion";
    f.lf.t.engine.time().SetTimeScale(1);
    f.Seconds(3.6);
    EXPECT_EQ(f.StationEvents(), Events{"accepted"});
    f.Seconds(0.2);
    EXPECT_EQ(f.StationEvents(), (Events{"accepted", "exploded"})) << "the rest of the 6.7 s";
}

TEST(StationSequences, CutScenesWaitTwoAndAHalfSecondsWhateverTheirArgument) {
    for (int delay : {0, 2, 9}) {
        StationFixture f(Remote(Kind::Mechanics)); // a mechanic does not set the truck onto itself
        OilFill& s = f.oilFill();
        s.StartSequence(s.Cutscene_Start(delay));
        EXPECT_EQ(f.FadeToggles(), 1);
        f.Seconds(2.45);
        EXPECT_EQ(f.FadeToggles(), 1) << delay;
        f.Seconds(0.1);
        EXPECT_EQ(f.FadeToggles(), 2) << delay;
        s.StartSequence(s.Cutscene_End(delay));
        f.Seconds(2.45);
        EXPECT_EQ(f.FadeToggles(), 3) << delay;
        f.Seconds(0.1);
        EXPECT_EQ(f.FadeToggles(), 4) << delay;
    }
}

TEST(StationSequences, AFadeBackForAPickupBelowItsRequirementLeavesItOpen) {
    for (float litre : {299.0f, 300.0f}) {
        StationFixture f(Remote(Kind::oilPickup));
        OilFill& s = f.oilFill();
        s.Litre = litre;
        s.StartSequence(s.Cutscene_End(2));
        f.Seconds(2.6);
        EXPECT_EQ(f.Shown("Station"), litre < 300) << litre;
        EXPECT_EQ(f.Shown("Marker"), litre < 300) << litre;
        EXPECT_TRUE(f.Shown("Main Camera"));
        EXPECT_FALSE(f.Shown("CutsceneCamera"));
    }
}

TEST(StationWorkers, TheWalkerWeldsAfterFourAndAHalfSecondsAndDiesNineLater) {
    StationFixture f(Remote(Kind::Mechanics));
    Anim_Walk& walk = *f.Obj("Walker")->GetComponent<Anim_Walk>();
    f.Obj("Welderman")->SetActive(true);
    walk.SetEnabled(true);
    f.Steps(1);
    EXPECT_EQ(f.walker().currentState(), "Walk");
    f.Seconds(2);
    walk.SetEnabled(false);
    walk.SetEnabled(true); // the station enables it every step: it starts only once
    f.Seconds(2.45);
    EXPECT_FALSE(f.walker().boolParameter("welding"));
    f.Seconds(0.1);
    EXPECT_TRUE(f.walker().boolParameter("welding"));
    f.Seconds(8.9);
    EXPECT_FALSE(f.walker().boolParameter("death"));
    f.Seconds(0.1);
    EXPECT_TRUE(f.walker().boolParameter("death"));
    EXPECT_EQ(f.Count("animator", "param", "welding"), 1);
}

TEST(StationWorkers, TheWelderSwitchesToItsSecondStateAfterThreeSeconds) {
    StationFixture f(Remote(Kind::Mechanics));
    f.Obj("Welderman")->SetActive(true);
    f.Obj("Welder")->GetComponent<Anim_Welding>()->SetEnabled(true);
    f.Steps(1);
    EXPECT_EQ(f.welder().currentState(), "Weld");
    f.Seconds(2.95);
    EXPECT_EQ(f.welder().currentState(), "Weld");
    f.Seconds(0.1);
    EXPECT_EQ(f.welder().currentState(), "Torch");
}

} // namespace
} // namespace tk
