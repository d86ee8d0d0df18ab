// Scripted headless runs of the real menu and level 1 scenes, checked through the trace.

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

// Plays timed taps and calls through the game with Play, then reads the recorded events back to
// check what happened and when. Find searches from a given position and returns the index of a
// match or -1, so starting one search at the last result checks order as well as presence. An
// index is therefore asserted to be non-negative before it is used to read an event. Moments are
// compared through the events' own t values, within a small tolerance.
TEST(Level01Run, CompletingTheLevelShowsTheEndOfLevelStepsInOrder) {
    TempDir dir;
    ScriptedRun r = Play(dir, MenuToLevel1("ConsentAccept") + R"({"t": 25.5, "tap": "CloseTutorialButton"}
{"t": 26.0, "call": "GameManager.Delpoint"}
)",
                         {"--until", "29"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    int start = Find(ev, 0, Is("analytics", "name", "LevelProgression:Level1Started"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(Num(ev[start], "scene"), 1);
    int served = Find(ev, start, Is("text", "object", "DeliveryText"));
    ASSERT_GE(served, 0);
    EXPECT_EQ(Str(ev[served], "value"), "1/1");
    int completed = Find(ev, served, Is("tween", "object", "LevelCompletePanel"));
    ASSERT_GE(completed, 0);
    // Delpoint is called at 26.0, so the panel is due near 28.0, which leaves room for the ads
    // before the run ends at 29.
    EXPECT_NEAR(Num(ev[completed], "t") - Num(ev[served], "t"), 2.0, 0.02) << "two seconds of game time";
    // Progress has to be stored before the interstitial appears. The value is the next level's
    // number, here 1 + 1 = 2.
    int stored = Find(ev, completed, Is("store", "key", "maxLevels"));
    ASSERT_GE(stored, 0);
    EXPECT_EQ(Num(ev[stored], "value"), 2);
    int interstitial = Find(ev, stored, Is("adskit", "op", "show_interstitial"));
    ASSERT_GE(interstitial, 0);
    int event = Find(ev, interstitial, Is("analytics", "name", "LevelProgression:Level1Level Complete"));
    ASSERT_GE(event, 0);
    int banner = Find(ev, event, Is("adskit", "op", "show_large_banner"));
    ASSERT_GE(banner, 0);
    EXPECT_NEAR(Num(ev[banner], "t") - Num(ev[interstitial], "t"), 0.2, 0.02) << "0.2 s of real time";
    EXPECT_EQ(Str(ev[banner], "position"), "top_right");

    // Game time stands still from the completion to the banner and after.
    int stopped = Find(ev, served, [](const Value& e) { return Str(e, "kind") == "timescale"; });
    ASSERT_GE(stopped, 0);
    EXPECT_EQ(Num(ev[stopped], "value"), 0);
    // The search for the stop began at served, not at completed, because the stop may be traced
    // ahead of the panel's tween.
    EXPECT_LE(stopped, completed);
    EXPECT_EQ(Find(ev, stopped + 1, [](const Value& e) { return Str(e, "kind") == "timescale"; }), -1);
}

TEST(Level01Run, FailingTheLevelAndRestartingItFromItsPanel) {
    TempDir dir;
    // Straight into the level: it carries its own copy of the shared ad objects.
    ScriptedRun r = Play(dir, R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 2.5, "call": "GameManager.Lev_failed", "arg": 1.0}
{"t": 4.0, "call": "UIController.LevelComplete"}
{"t": 4.5, "tap": "FailedRestartButton"}
{"t": 5.0, "tap": "AdClose"}
{"t": 5.5, "tap": "FailedRestartButton"}
)",
                         {"--scene", "1", "--until", "10"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);

    int failed = Find(ev, 0, Is("tween", "object", "LevelFailedPanel"));
    ASSERT_GE(failed, 0);
    // The expected 3.5 is the 2.5 at which Lev_failed is called plus its argument of 1.0.
    EXPECT_NEAR(Num(ev[failed], "t"), 3.5, 0.02);
    int interstitial = Find(ev, failed, Is("adskit", "op", "show_interstitial"));
    int event = Find(ev, interstitial, Is("analytics", "name", "LevelProgression:Level1LevelFailed"));
    int banner = Find(ev, event, Is("adskit", "op", "show_large_banner"));
    ASSERT_GE(interstitial, 0);
    ASSERT_GE(event, 0);
    ASSERT_GE(banner, 0);
    // This looks at the whole trace, so it also covers the LevelComplete call at 4.0, which
    // arrives after the failure panel and must not store anything.
    EXPECT_TRUE(OfKind(ev, "store").empty()) << "a failure stores no progress";

    EXPECT_GE(Find(ev, 0, Is("log", "message", "LevelComplete ignored: the level has already ended")), 0);
    // The first restart tap lands on the full-screen ad; the one after closing it restarts.
    int fade = Find(ev, 0, Is("tween", "object", "FadePanel"));
    ASSERT_GE(fade, 0);
    // The search starts at 0, so this is the first fade of the run. Had the tap at 4.5 reached the
    // button under the ad, the time would be near 4.5.
    EXPECT_NEAR(Num(ev[fade], "t"), 5.5, 0.05);
    auto scenes = OfKind(ev, "scene");
    // One event is the direct start in level 1 and the other the reload, due near 5.5 + 3.0 = 8.5
    // and so before the run ends at 10.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(Num(scenes[1], "index"), 1);
    EXPECT_NEAR(Num(scenes[1], "t") - Num(ev[fade], "t"), 3.0, 0.05) << "the fade's second plus two seconds";
    // The first start sends the same event, so the check takes the last analytics event, which has
    // to come after the failure's.
    auto starts = OfKind(ev, "analytics");
    EXPECT_EQ(Str(starts.back(), "name"), "LevelProgression:Level1Started")
        << "the restarted level starts again";
}

TEST(Level01Run, NextLevelReturnsToTheMenuWhereTheConsentPromptRestartsGameTime) {
    TempDir dir;
    ScriptedRun r =
        Play(dir, MenuToLevel1("ConsentDecline") + CompleteLevel1Then("NextButton"), {"--until", "33"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const auto& ev = r.events;
    ExpectNoErrorsOrWarnings(r);
    EXPECT_GE(Find(ev, 0, Is("store", "key", "setConsent")), 0);
    int next = Find(ev, 0, Is("analytics", "name", "LevelDesignEvents:Level1NextLevelCAll"));
    ASSERT_GE(next, 0);
    // The search starts at next because the menu was already loaded once at the beginning of the
    // run and that event would match too.
    int menu =
        Find(ev, next, [](const Value& e) { return Str(e, "kind") == "scene" && Num(e, "index") == 0; });
    ASSERT_GE(menu, 0);
    // Starting at menu skips the stop made when the level was completed, so the first change found
    // must be the one back to 1.
    int running = Find(ev, menu, [](const Value& e) { return Str(e, "kind") == "timescale"; });
    ASSERT_GE(running, 0);
    EXPECT_EQ(Num(ev[running], "value"), 1) << "the answered prompt lets game time run in the menu";
    EXPECT_GE(Find(ev, menu, Is("active", "object", "ConsentPrompt")), 0) << "and hides itself";
}

} // namespace
} // namespace tk
