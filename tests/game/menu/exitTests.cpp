// The exit prompt: the back key, its open / close state table, the one instance that survives scene
// loads, the time scale it gives back when it closes, and Quit.

#include <gtest/gtest.h>

#include "game/menu/exit.h"
#include "platform/core/Input.h"
#include "platform/services/AdsKit.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::LevelFixture;

// A level scene with the prompt, under build indexes 1 and 2; a player object in level 2 only.
struct ExitFixture : LevelFixture {
    ExitFixture() {
        for (int index : {1, 2})
            t.engine.scenes().AddCodeScene(index, "level", [index](Engine& e) {
                BuildLevel(e, {.startingcamera = true});
                AddExitPrompt(e);
                if (index == 2) e.CreateGameObject("Truck").tag = "Player";
            });
    }
    void Load(int index) {
        t.engine.LoadSceneNow(index);
        t.Frames(1);
    }
    void Back() {
        t.engine.input().QueueKey(Key::Escape, true);
        t.Frames(1);
        t.engine.input().QueueKey(Key::Escape, false);
        t.Frames(1);
    }
    exit& prompt() const { return *exit::instanc->GetComponent<exit>(); }
    int Prompts() const {
        int n = 0;
        for (const auto& o : t.engine.objects())
            n += o->name == "ExitPrompt" && !o->isDestroying();
        return n;
    }
    int Interstitials(const test::TraceCapture& trace) const {
        int n = 0;
        for (const TraceEvent& e : trace.Of("adskit"))
            n += test::Field(e, "op") == "show_interstitial";
        return n;
    }
};

TEST(exit, TheBackKeyOpensThePromptOnceAndStopsGameTime) {
    ExitFixture f;
    f.Load(1);
    test::TraceCapture trace(f.t.engine);
    f.Back();
    EXPECT_TRUE(f.Open("ExitPanel"));
    EXPECT_TRUE(f.prompt().exitcall);
    EXPECT_FALSE(f.prompt().closepanel);
    EXPECT_EQ(f.timeScale(), 0);
    f.Back();
    f.prompt().Exit();
    EXPECT_TRUE(f.Open("ExitPanel")) << "a second back key or Exit while open does nothing";
    EXPECT_EQ(trace.Of("tween").size(), 1u);
    EXPECT_EQ(f.Interstitials(trace), 1);
}

TEST(exit, ClosingGivesBackTheTimeScaleFromBeforeThePromptOpened) {
    for (float before : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(before);
        ExitFixture f;
        f.Load(1);
        f.t.engine.time().SetTimeScale(before);
        f.Back();
        EXPECT_EQ(f.timeScale(), 0);
        f.prompt().exitclose();
        EXPECT_FALSE(f.Open("ExitPanel"));
        EXPECT_FALSE(f.prompt().exitcall);
        EXPECT_TRUE(f.prompt().closepanel);
        EXPECT_EQ(f.timeScale(), before);
    }
}

TEST(exit, APausedLevelStaysPausedAfterThePromptCloses) {
    ExitFixture f;
    f.Load(1);
    f.ui().PauseGame();
    f.Back();
    f.prompt().exitclose();
    EXPECT_TRUE(f.Open("PausePanel"));
    EXPECT_EQ(f.timeScale(), 0);
    f.ui().ResumeGame();
    EXPECT_EQ(f.timeScale(), 1);
}

TEST(exit, ASecondCloseDoesNothingAndTheKeyOpensThePromptAgain) {
    ExitFixture f;
    f.Load(1);
    test::TraceCapture trace(f.t.engine);
    f.Back();
    f.prompt().exitclose();
    f.t.engine.time().SetTimeScale(0.25f);
    f.prompt().exitclose();
    EXPECT_FALSE(f.Open("ExitPanel"));
    EXPECT_EQ(f.timeScale(), 0.25f) << "the second close leaves the time scale alone";
    EXPECT_EQ(trace.Of("tween").size(), 2u);
    f.Back();
    EXPECT_TRUE(f.Open("ExitPanel"));
    EXPECT_EQ(f.Interstitials(trace), 2);
}

TEST(exit, OnePromptSurvivesSceneLoadsAndTheCopiesDestroyThemselves) {
    ExitFixture f;
    f.Load(1);
    Ref<GameObject> first = exit::instanc;
    ASSERT_TRUE(first);
    EXPECT_EQ(f.prompt().Player.get(), nullptr) << "level 1 has nothing tagged Player";
    f.Load(2);
    EXPECT_EQ(exit::instanc.get(), first.get());
    EXPECT_EQ(f.Prompts(), 1);
    EXPECT_EQ(f.Obj("ExitPrompt"), first.get());
    f.Load(1);
    EXPECT_EQ(f.Prompts(), 1);
    f.Back();
    EXPECT_TRUE(first->GetComponent<exit>()->exitcall) << "the surviving prompt serves the new scene";
    EXPECT_EQ(f.timeScale(), 0);
}

TEST(exit, ThePlayerIsTheFirstObjectTaggedPlayer) {
    ExitFixture f;
    f.Load(2);
    ASSERT_NE(f.prompt().Player.get(), nullptr);
    EXPECT_EQ(f.prompt().Player->name, "Truck");
}

TEST(exit, QuitEndsTheGameOnce) {
    ExitFixture f;
    f.Load(1);
    test::TraceCapture trace(f.t.engine);
    f.Back();
    f.prompt().Quit();
    f.prompt().Quit();
    EXPECT_TRUE(f.t.engine.quitRequested());
    EXPECT_EQ(trace.Of("quit").size(), 1u);
}

} // namespace
} // namespace tk

namespace tk {
namespace {

TEST(exit, ATimeScaleSetWhileThePromptWasOpenIsLeftAsItIs) {
    ExitFixture f;
    f.Load(1);
    f.ui().LevelComplete(); // game time stops behind the panel
    f.Back();
    // The level's next-level step runs on real time and loads a scene under the open prompt, whose
    // start lets game time run (as the menu's consent prompt does).
    f.Load(2);
    EXPECT_EQ(f.timeScale(), 0) << "game time stays stopped while the prompt is open";
    EXPECT_EQ(f.t.engine.time().timeScaleSetting(), 1);
    f.prompt().exitclose();
    EXPECT_EQ(f.timeScale(), 1) << "not the 0 of the level that was left";
}

TEST(exit, AStopSetWhileThePromptWasOpenStands) {
    // A level that fails behind the prompt sets 0; the prompt's restore of the 1 it found ran the
    // game on behind the failed panel.
    ExitFixture f;
    f.Load(1);
    ASSERT_EQ(f.timeScale(), 1);
    f.Back();
    f.ui().LevelFailed();
    f.prompt().exitclose();
    EXPECT_EQ(f.timeScale(), 0) << "the failed level stays stopped";

    // With nothing set meanwhile the prompt gives back what it found.
    f.t.engine.time().SetTimeScale(1);
    f.Back();
    f.prompt().exitclose();
    EXPECT_EQ(f.timeScale(), 1);
}

} // namespace
} // namespace tk
