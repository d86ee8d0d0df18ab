/*
 * Runs the HUD controller inside loaded levels and checks what its operations do to panels, the
 * time scale, ads, analytics, sounds, stored progress and scene loads. Each test builds a
 * LevelFixture, makes any settings the level must find at its start, loads a level by build index,
 * then calls operations directly through ui() or by name through CallOperation. It lets frames or
 * seconds pass and reads the outcome from the engine's services or a TraceCapture. Captures are
 * created after the load, so the level's own start events stay out of the compared lists. Passing
 * startingcamera = true gives a HUD without the tutorial, which would otherwise open by itself and
 * stop game time.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"
#include "platform/services/AdsKit.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::LevelFixture;
using test::LevelOptions;

// The list runs from the start of the engine, so after a load it already holds the level's
// "Started" event. Tests compare the whole list or look at its last entry.
std::vector<std::string> Sent(LevelFixture& f) {
    return f.t.engine.service<Analytics>().sent();
}

// Counts only one-shot plays of the click that come from the UIController object, so other sounds
// of the level do not disturb the number. The total is not reset between calls: a pause followed
// by another button gives 2.
int ButtonSounds(LevelFixture& f) {
    int n = 0;
    for (const auto& p : f.t.engine.service<AudioSystem>().played())
        n += p.object == "UIController" && p.clip == "button_click" && p.oneShot;
    return n;
}

TEST(UIController, StartSendsTheStartEventAndOpensTheTutorialAfterOneAndAHalfRealSeconds) {
    LevelFixture f;
    f.t.engine.time().SetTimeScale(0); // as a level left from a panel leaves it
    f.LoadLevel(3);
    EXPECT_EQ(Sent(f), std::vector<std::string>{"LevelProgression:Level3Started"});
    // 1.45 s stops just short of the 1.5 s delay, and the 0.1 s further down brings the total to
    // 1.55 s, just past it. Together they pin the delay from both sides. With the time scale at 0,
    // a delay counted in game time would never run out.
    f.t.Seconds(1.45);
    EXPECT_FALSE(f.Shown("TutorialPanel"));
    EXPECT_TRUE(f.Shown("InGame"));
    f.t.Seconds(0.1);
    EXPECT_TRUE(f.Open("TutorialPanel")) << "real time runs while game time is stopped";
    EXPECT_FALSE(f.Shown("InGame"));
    EXPECT_EQ(f.timeScale(), 0) << "the tutorial leaves the time scale alone";

    f.ui().CloseTutorial();
    EXPECT_FALSE(f.Open("TutorialPanel"));
    EXPECT_TRUE(f.Shown("InGame"));
    EXPECT_EQ(f.timeScale(), 1);
    // The one click belongs to CloseTutorial. The tutorial opening by itself must not add another.
    EXPECT_EQ(ButtonSounds(f), 1);
}

TEST(UIController, ALevelThatOpensTheTutorialStandsStillUntilItIsClosedHoweverItWasEntered) {
    // From the menu the time scale is 1; the clock and the pedestrians ran behind the ad and the
    // tutorial, while after a restart from a panel (0) they stood still.
    for (float entered : {1.0f, 0.0f}) {
        SCOPED_TRACE(entered);
        LevelFixture f;
        f.t.engine.time().SetTimeScale(entered);
        f.LoadLevel(1);
        EXPECT_EQ(f.timeScale(), 0);
        // Read after the load, so it is the value game time stopped at. The exact comparison of
        // doubles below is sound because a stopped clock adds nothing, not even a rounding error.
        double gameTime = f.t.engine.time().time();
        f.t.Seconds(3);
        EXPECT_TRUE(f.Open("TutorialPanel"));
        EXPECT_EQ(f.t.engine.time().time(), gameTime) << "no game time passes behind the tutorial";
        f.ui().CloseTutorial();
        EXPECT_EQ(f.timeScale(), 1);
    }
}

TEST(UIController, ClosingTheTutorialUnderAnOpenPausePanelKeepsTheGamePaused) {
    LevelFixture f;
    f.LoadLevel(1);
    // 0.5 s before the pause and 1.5 s after it make 2 s, so the tutorial opens at 1.5 s on top of
    // a pause panel that is already there. That also shows that pausing does not cancel the
    // pending tutorial.
    f.t.Seconds(0.5);
    f.ui().PauseGame(); // in the first second, before the tutorial opens
    f.t.Seconds(1.5);
    ASSERT_TRUE(f.Open("TutorialPanel"));
    // Closing the tutorial normally sets the time scale to 1 and brings the controls back. With
    // the pause panel open both must wait for ResumeGame, or the game would run behind the panel.
    f.ui().CloseTutorial();
    EXPECT_FALSE(f.Open("TutorialPanel"));
    EXPECT_TRUE(f.Open("PausePanel"));
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_FALSE(f.Shown("InGame"));
    f.ui().ResumeGame();
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_TRUE(f.Shown("InGame"));
}

TEST(UIController, WithStartingCameraSetThereIsNoTutorialAndGameTimeRuns) {
    LevelFixture f;
    f.t.engine.time().SetTimeScale(0); // restarted from the pause panel
    // The scale was set to 0 before the load, so the 1 expected next can only come from the
    // level's start. The 3 s wait then goes well past the moment the tutorial would have opened.
    f.LoadLevel(2, {.startingcamera = true});
    EXPECT_EQ(f.timeScale(), 1);
    f.t.Seconds(3);
    EXPECT_FALSE(f.Shown("TutorialPanel"));
    EXPECT_TRUE(f.Shown("InGame"));
    EXPECT_EQ(Sent(f), std::vector<std::string>{"LevelProgression:Level2Started"});
}

TEST(UIController, EveryOperationLeavesTheTimeScaleAsItShould) {
    struct Case {
        const char* op;
        float want; // -1: unchanged
    };
    const Case cases[] = {
        {"PauseGame", 0},     {"ResumeGame", 1},    {"CloseTutorial", 1},
        {"LevelComplete", 0}, {"LevelFailed", 0},   {"RestartLevel", -1},
        {"NextLevel", -1},    {"MainMenucall", -1}, {"FullScreen", -1},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.LoadLevel(1, {.startingcamera = true});
        // No operation sets 0.5, so it tells "left alone" apart from both "stopped" (0) and
        // "running" (1). A start value of 1 would hide an operation that wrongly sets 1.
        f.t.engine.time().SetTimeScale(0.5f);
        // The call goes by component and operation name, and an empty string means it succeeded.
        // The scale is read straight after it without a frame in between, so the change has to
        // happen within the call itself.
        ASSERT_EQ(CallOperation(f.t.engine, "UIController", c.op, {}), "");
        EXPECT_EQ(f.timeScale(), c.want < 0 ? 0.5f : c.want) << c.op;
        EXPECT_EQ(f.t.log.Count(LogLevel::Error), 0) << c.op;
    }
}

TEST(UIController, AdsAndEventsGoOutInTheirOrder) {
    struct Case {
        const char* op;
        std::vector<std::string> want; // ad kit calls and analytics over the next 0.3 s
        bool sound;
    };
    const std::vector<std::string> bigBanner = {"adskit:hide_banner", "adskit:hide_large_banner",
                                                "adskit:show_large_banner"};
    // Each list is compared whole and in order, with ads and analytics mixed as they went out, so
    // an extra call fails as surely as a missing one. The operations that open a panel end with
    // show_large_banner, which arrives later than the rest. Those that leave a panel only hide
    // both banners. The two ends of a level begin with the interstitial and make no click.
    const Case cases[] = {
        {"PauseGame",
         {"adskit:hide_banner", "analytics:LevelDesignEvents:Level2Paused", "adskit:hide_large_banner",
          "adskit:show_large_banner"},
         true},
        {"ResumeGame", {"adskit:hide_banner", "adskit:hide_large_banner"}, true},
        {"LevelComplete",
         {"adskit:show_interstitial", "adskit:hide_banner", "analytics:LevelProgression:Level2Level Complete",
          "adskit:hide_large_banner", "adskit:show_large_banner"},
         false},
        {"LevelFailed",
         {"adskit:show_interstitial", "adskit:hide_banner", "analytics:LevelProgression:Level2LevelFailed",
          "adskit:hide_large_banner", "adskit:show_large_banner"},
         false},
        {"RestartLevel", {"adskit:hide_banner", "adskit:hide_large_banner"}, true},
        {"NextLevel",
         {"adskit:hide_banner", "adskit:hide_large_banner",
          "analytics:LevelDesignEvents:Level2NextLevelCAll"},
         true},
        {"MainMenucall", {"adskit:hide_banner", "adskit:hide_large_banner"}, true},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.LoadLevel(2, {.startingcamera = true});
        test::TraceCapture trace(f.t.engine);
        ASSERT_EQ(CallOperation(f.t.engine, "UIController", c.op, {}), "");
        // Long enough for the large banner, which comes 0.2 s after its panel. A shorter wait
        // would lose the last entry of the pause, complete and failed lists.
        f.t.Seconds(0.3);
        EXPECT_EQ(test::Summaries(trace.events, {"adskit", "analytics"}), c.want) << c.op;
        EXPECT_EQ(ButtonSounds(f), c.sound ? 1 : 0) << c.op;
    }
}

TEST(UIController, TheBigBannerComesUpAFifthOfARealSecondAfterThePause) {
    LevelFixture f;
    f.LoadLevel(1, {.startingcamera = true});
    f.ui().PauseGame();
    AdsKit& kit = f.t.engine.service<AdsKit>();
    f.t.Frames(19, 0.01); // 0.19 s, game time stopped
    EXPECT_FALSE(kit.largeBanner().shown);
    // Two more frames make 21, or 0.21 s, just past the 0.2 s delay. The frames are a hundredth of
    // a second long so that the moment can be bracketed this closely.
    f.t.Frames(2, 0.01);
    EXPECT_TRUE(kit.largeBanner().shown);
    EXPECT_EQ(kit.largeBanner().size, AdSize::MediumRectangle());
    EXPECT_EQ(kit.largeBanner().position, AdPosition::TopRight);
    EXPECT_TRUE(f.Open("PausePanel"));
    EXPECT_FALSE(f.Shown("InGame"));
}

TEST(UIController, CompletingALevelStoresProgressByTheRule) {
    struct Case {
        int buildIndex;
        int stored; // -1: absent
        int want;   // -1: nothing written
    };
    // The rows follow one rule: the next level is stored when the finished one is at least the
    // stored value and is below 10. Finishing 3 over a stored 2 or 3 writes 4, while over 5 it
    // writes nothing, so replaying an early level never lowers progress. Level 9 writes 10, and
    // level 10 writes nothing even when no value is stored.
    const Case cases[] = {
        {3, 2, 4},    {3, 3, 4},  {3, 5, -1}, {9, 9, 10},  {10, -1, -1},
        {10, 10, -1}, {1, -1, 2}, {5, -1, 6}, {9, -1, 10},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        // For -1 the key is left out altogether, which tests a first game rather than a stored
        // negative number. The write comes before the capture, so it is not counted among the
        // level's writes.
        if (c.stored >= 0) f.t.engine.store().setInt("maxLevels", c.stored);
        f.LoadLevel(c.buildIndex, {.startingcamera = true});
        test::TraceCapture trace(f.t.engine);
        f.ui().LevelComplete();
        auto writes = trace.Of("store");
        if (c.want < 0) {
            EXPECT_TRUE(writes.empty()) << "level " << c.buildIndex << " over " << c.stored;
        } else {
            // An assertion rather than an expectation, because the next line reads writes[0] and
            // must not run on an empty list.
            ASSERT_EQ(writes.size(), 1u) << "level " << c.buildIndex << " over " << c.stored;
            EXPECT_EQ(test::FieldStr(writes[0], "key"), "maxLevels");
            // The default of -1 differs from the wanted value in this branch, so a missing key
            // cannot pass for a stored level.
            EXPECT_EQ(f.t.engine.store().getInt("maxLevels", -1), c.want);
        }
        EXPECT_TRUE(f.Open("LevelCompletePanel"));
        EXPECT_FALSE(f.Shown("InGame"));
        // The event name joins the number and the text without a space: level 3 gives
        // "LevelProgression:Level3Level Complete".
        EXPECT_EQ(Sent(f).back(), "LevelProgression:Level" + std::to_string(c.buildIndex) + "Level Complete");
    }
}

TEST(UIController, OnlyTheFirstEndOfALevelCounts) {
    struct Case {
        const char* first;
        const char* second;
        const char* openPanel;
        const char* closedPanel;
    };
    // All four pairings of the two endings, so neither a repeat nor the opposite ending can
    // replace the first one.
    const Case cases[] = {
        {"LevelComplete", "LevelComplete", "LevelCompletePanel", "LevelFailedPanel"},
        {"LevelComplete", "LevelFailed", "LevelCompletePanel", "LevelFailedPanel"},
        {"LevelFailed", "LevelFailed", "LevelFailedPanel", "LevelCompletePanel"},
        {"LevelFailed", "LevelComplete", "LevelFailedPanel", "LevelCompletePanel"},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.LoadLevel(1, {.startingcamera = true});
        test::TraceCapture trace(f.t.engine);
        CallOperation(f.t.engine, "UIController", c.first, {});
        f.t.Seconds(0.5);
        CallOperation(f.t.engine, "UIController", c.second, {});
        f.t.Seconds(1);
        std::string label = std::string(c.first) + " then " + c.second;
        EXPECT_TRUE(f.Open(c.openPanel)) << label;
        EXPECT_TRUE(f.Shown(c.openPanel)) << label << ": the panel stays on screen";
        EXPECT_FALSE(f.Open(c.closedPanel)) << label;
        EXPECT_EQ(f.timeScale(), 0) << label;
        // A single tween event means that only the first ending moved a panel. When both calls are
        // the same, a second toggle would close the panel again and leave the player with a
        // stopped game and no buttons.
        EXPECT_EQ(trace.Of("tween").size(), 1u) << label;
        int interstitials = 0;
        for (const auto& e : trace.Of("adskit"))
            interstitials += test::FieldStr(e, "op") == "show_interstitial";
        EXPECT_EQ(interstitials, 1) << label;
        EXPECT_TRUE(f.t.log.Contains(std::string(c.second) + " ignored: the level has already ended"))
            << label;
        EXPECT_EQ(f.t.log.Count(LogLevel::Info), 2)
            << label << ": one line for the ignored call (and the ad kit's)";
    }
}

TEST(UIController, RestartReloadsTheSameLevelAfterTheFadeAndTwoRealSeconds) {
    LevelFixture f;
    f.LoadLevel(4, {.startingcamera = true});
    f.ui().PauseGame(); // game time stopped
    test::TraceCapture trace(f.t.engine);
    f.ui().RestartLevel();
    EXPECT_TRUE(f.Open("FadePanel"));
    f.t.Seconds(LevelFixture::kFadeSeconds + 0.05);
    EXPECT_FALSE(f.Open("FadePanel")) << "the fade toggles back after its duration";
    EXPECT_TRUE(f.Shown("LoadingPanel"));
    // With the 0.05 s already spent past the fade, this makes 1.95 s, so no scene may have loaded
    // yet. The next 0.1 s brings it to 2.05 s. All of it passes with game time stopped by the
    // pause, so the wait has to count real time.
    f.t.Seconds(1.9);
    EXPECT_TRUE(trace.Of("scene").empty());
    f.t.Seconds(0.1);
    auto scenes = trace.Of("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(f.t.engine.scenes().activeBuildIndex(), 4);
    EXPECT_EQ(f.timeScale(), 1) << "the restarted level's HUD starts game time (startingcamera)";
}

TEST(UIController, NextLevelAndMainMenuReturnToTheMenuWithTheirSelectionFlag) {
    struct Case {
        const char* op;
        bool selectionshow;
    };
    for (Case c : {Case{"NextLevel", true}, Case{"MainMenucall", false}}) {
        LevelFixture f;
        f.LoadLevel(6, {.startingcamera = true});
        // The flag is static and outlives each fixture, so it is first set to the opposite of the
        // wanted value. Otherwise a value left by the previous case could make the check pass
        // without the operation doing anything.
        MainMenuController::selectionshow = !c.selectionshow;
        // The next-level case starts from the completed level, with its panel open, so that the
        // check below can see the operation close that panel at once, before the fade ends.
        if (std::string(c.op) == "NextLevel") f.ui().LevelComplete();
        CallOperation(f.t.engine, "UIController", c.op, {});
        EXPECT_EQ(MainMenuController::selectionshow, c.selectionshow) << c.op;
        if (std::string(c.op) == "NextLevel") {
            EXPECT_FALSE(f.Open("LevelCompletePanel"));
        }
        // The fade, then the 2 s wait, plus 0.05 s of margin. Build index 0 is the menu for both
        // operations; only the flag tells them apart.
        f.t.Seconds(LevelFixture::kFadeSeconds + 2.05);
        EXPECT_EQ(f.t.engine.scenes().activeBuildIndex(), 0) << c.op;
        EXPECT_EQ(MainMenuController::selectionshow, c.selectionshow)
            << c.op << ": the flag survives the load";
    }
}

TEST(UIController, PausingThreeTimesSendsThreePauseEventsAndResumingNone) {
    LevelFixture f;
    f.LoadLevel(2, {.startingcamera = true});
    for (int i = 0; i < 3; ++i) {
        f.ui().PauseGame();
        f.t.Seconds(0.5);
        f.ui().ResumeGame();
        f.t.Seconds(0.5);
    }
    // The whole list is compared, so any event from ResumeGame would show up between the pauses.
    EXPECT_EQ(Sent(f),
              (std::vector<std::string>{"LevelProgression:Level2Started", "LevelDesignEvents:Level2Paused",
                                        "LevelDesignEvents:Level2Paused", "LevelDesignEvents:Level2Paused"}));
    EXPECT_FALSE(f.Open("PausePanel"));
    EXPECT_TRUE(f.Shown("InGame"));
}

TEST(UIController, HidingTheApplicationDuringPlayOpensThePausePanelOnlyFromRunningPlay) {
    // Hidden from running play: the pause panel, as the pause button opens it; shown again, the
    // player resumes from the panel. Anywhere else the HUD leaves its state alone.
    struct Case {
        const char* state;
        bool pauses;
    };
    for (Case c :
         {Case{"running play", true}, Case{"the tutorial open", false}, Case{"already paused", false},
          Case{"the level complete", false}, Case{"the controls hidden", false}}) {
        SCOPED_TRACE(c.state);
        LevelFixture f;
        // Only the tutorial case loads without startingcamera. The 2 s that follow take it past
        // the 1.5 s opening delay, and the other cases simply play on.
        f.LoadLevel(2, {.startingcamera = std::string(c.state) != "the tutorial open"});
        f.t.Seconds(2);
        if (std::string(c.state) == "already paused") f.ui().PauseGame();
        if (std::string(c.state) == "the level complete") f.ui().LevelComplete();
        if (std::string(c.state) == "the controls hidden") f.Obj("InGame")->SetActive(false);
        // In the "already paused" case the panel is open beforehand and has to stay open.
        // Remembering this lets one check cover both a panel newly opened and one left as it was.
        bool pausedBefore = f.Open("PausePanel");
        test::TraceCapture trace(f.t.engine);
        Application& app = f.t.engine.service<Application>();
        app.SetHidden(true);
        f.t.Seconds(0.5);
        // Showing the application again must not resume the game by itself: the checks after it
        // still expect the panel open and, for running play, a time scale of 0.
        app.SetHidden(false);
        f.t.Seconds(0.5);
        EXPECT_EQ(f.Open("PausePanel"), c.pauses || pausedBefore);
        // The capture began after the set-up, so the pause event of the "already paused" case is
        // not counted and 0 is right there. Only a pause caused by hiding the application adds to
        // this.
        int pauses = 0;
        for (const auto& e : trace.Of("analytics"))
            pauses += test::FieldStr(e, "name") == "LevelDesignEvents:Level2Paused";
        EXPECT_EQ(pauses, c.pauses ? 1 : 0);
        if (c.pauses) {
            EXPECT_EQ(f.timeScale(), 0);
            EXPECT_FALSE(f.Shown("InGame"));
            f.ui().ResumeGame();
            EXPECT_EQ(f.timeScale(), 1);
        }
        EXPECT_EQ(f.t.log.Count(LogLevel::Error), 0);
    }
}

TEST(UIController, ThePausePanelsFullScreenButtonAsksForFullScreenAgain) {
    LevelFixture f;
    f.LoadLevel(1, {.startingcamera = true});
    Screen& screen = f.t.engine.service<Screen>();
    int before = screen.resolutionRequests; // the level's own, at its start
    f.ui().PauseGame();
    f.t.Seconds(0.5);
    ASSERT_EQ(CallOperation(f.t.engine, "UIController", "FullScreen", {}), "");
    // Compared with the count taken before, since the level makes requests of its own at its
    // start. The button must add exactly one.
    EXPECT_EQ(screen.resolutionRequests, before + 1);
    EXPECT_TRUE(screen.fullScreen);
    EXPECT_EQ(screen.requestedWidth, 1024);
    EXPECT_EQ(ButtonSounds(f), 2) << "the pause and the full-screen button";
    EXPECT_TRUE(f.Open("PausePanel")) << "the game stays paused";
}

} // namespace
} // namespace tk
