/*
 * Checks how the level's manager counts served delivery points, ends the level after a delay and
 * applies settings when it wakes. Delpoint raises the count, writes it to the HUD and, on the
 * exact target, starts the same kind of delayed completion that Level_cmplete starts directly,
 * while Lev_failed starts a delayed failure. Both delays run in game time and finish in the HUD
 * controller, which stops time. Tests that load without startingcamera must close the tutorial
 * first, or no delay would ever run out.
 */
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "support/LevelFixture.h"

namespace tk {
namespace {

using test::LevelFixture;
using test::LevelOptions;

// The third of three points starts completion. The checks at 1.95 s and 2.05 s bracket the
// two-second delay, while the station goes dark without waiting.
TEST(GameManager, EachServedPointIsWrittenAndTheLastCompletesTwoGameSecondsLater) {
    LevelFixture f;
    f.LoadLevel(1, {.pointComp = 3});
    f.ui().CloseTutorial(); // game time runs
    f.gm().Delpoint();
    EXPECT_EQ(f.ui().DeliveryText->text(), "1/3");
    f.gm().Delpoint();
    f.gm().Delpoint();
    EXPECT_EQ(f.ui().DeliveryText->text(), "3/3");
    EXPECT_EQ(f.gm().DeliveryPoint, 3);
    EXPECT_FALSE(f.Shown("DeliveryPoint")) << "the station is switched off at once";
    f.t.Seconds(1.95);
    EXPECT_FALSE(f.ui().levelEnded());
    f.t.Seconds(0.1);
    EXPECT_TRUE(f.ui().levelEnded());
    EXPECT_TRUE(f.Open("LevelCompletePanel"));
    EXPECT_EQ(f.timeScale(), 0);
}

// The count is raised before it is compared, and only equality completes. With a target of 0 the
// first point makes 1, so the level never ends. With a target of 1 the second point makes 2, which
// does not match and so starts no second completion.
TEST(GameManager, CompletionThroughDeliveryPointsNeedsTheExactCount) {
    struct Case {
        const char* name;
        int pointComp;
        bool allComplete;
        int served;
        bool completes;
    };
    const Case cases[] = {
        {"last of three", 3, true, 3, true},
        {"two of three", 3, true, 2, false},
        {"AllComplete off", 3, false, 3, false},
        {"PointComp 0: the first point makes 1", 0, true, 1, false},
        {"a point after completion", 1, true, 2, true},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.LoadLevel(1, {.pointComp = c.pointComp, .allComplete = c.allComplete});
        f.ui().CloseTutorial();
        for (int i = 0; i < c.served; ++i)
            f.gm().Delpoint();
        EXPECT_EQ(f.ui().DeliveryText->text(), std::to_string(c.served) + "/" + std::to_string(c.pointComp))
            << c.name;
        // Well past the two-second delay, so a level still running here was never going to
        // complete.
        f.t.Seconds(5);
        EXPECT_EQ(f.ui().levelEnded(), c.completes) << c.name;
        EXPECT_EQ(f.Shown("DeliveryPoint"), !c.completes) << c.name;
        EXPECT_FALSE(f.t.log.Contains("ignored")) << c.name << ": completion started only once";
    }
}

TEST(GameManager, DelayedEndsWaitInGameTime) {
    LevelFixture f;
    f.LoadLevel(1);
    f.ui().CloseTutorial();
    f.gm().Lev_failed(1);
    f.t.engine.time().SetTimeScale(0);
    f.t.Seconds(5);
    EXPECT_FALSE(f.ui().levelEnded()) << "no game time passed";
    f.t.engine.time().SetTimeScale(1);
    f.t.Seconds(1.05);
    EXPECT_TRUE(f.Open("LevelFailedPanel"));
}

// Completion fires after 1 s and sets the time scale to 0, leaving the failure with about 2 s of
// game time that never pass. The missing log line proves the call was not made, as the HUD would
// have logged it as ignored.
TEST(GameManager, AFailureStillWaitingStandsStillOnceTheCompletePanelStopsTime) {
    LevelFixture f;
    f.LoadLevel(1);
    f.ui().CloseTutorial();
    f.gm().Lev_failed(3);
    f.gm().Level_cmplete(1);
    f.t.Seconds(1.05);
    EXPECT_TRUE(f.Open("LevelCompletePanel"));
    f.t.Seconds(10);
    EXPECT_FALSE(f.t.log.Contains("LevelFailed ignored")) << "the failure never reached the HUD";
    EXPECT_FALSE(f.Open("LevelFailedPanel"));
}

// Both delays are pending when the object goes inactive, and 3 s is longer than either, so neither
// may reach the HUD.
TEST(GameManager, SwitchingItsObjectOffEndsBothSequences) {
    LevelFixture f;
    f.LoadLevel(1);
    f.ui().CloseTutorial();
    f.gm().Level_cmplete(1);
    f.gm().Lev_failed(1);
    f.Obj("GameManager")->SetActive(false);
    f.t.Seconds(3);
    EXPECT_FALSE(f.ui().levelEnded());
}

// Stored 0 gives no shadows, 1 soft and 2 hard, and an absent key counts as 1. Level 4 keeps the
// scene's own setting and its quality stays 0 even without a key.
TEST(GameManager, TheLightsShadowsFollowTheStoredGraphicsQualityExceptInLevelFour) {
    struct Case {
        int buildIndex;
        int graphics; // -1: key absent
        LightShadows want;
        int quality; // what the level state read (0: it did not read)
    };
    const Case cases[] = {
        {1, -1, LightShadows::Soft, 1}, {1, 0, LightShadows::None, 0}, {1, 1, LightShadows::Soft, 1},
        {1, 2, LightShadows::Hard, 2},  {4, 0, LightShadows::Hard, 0}, {4, -1, LightShadows::Hard, 0},
        {5, 0, LightShadows::None, 0},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        if (c.graphics >= 0) f.t.engine.store().setInt("Graphics", c.graphics);
        // The scene starts with hard shadows so that level 4, which must leave them alone, differs
        // from the None or Soft that the same stored values give elsewhere.
        f.LoadLevel(c.buildIndex, {.sceneShadows = LightShadows::Hard});
        Ref<Light> light = f.Obj("Directional Light")->GetComponent<Light>();
        EXPECT_EQ(light->shadows, c.want) << "level " << c.buildIndex << ", Graphics " << c.graphics;
        EXPECT_EQ(f.gm().GraphicsQuality(), c.quality)
            << "level " << c.buildIndex << ", Graphics " << c.graphics;
    }
}

TEST(GameManager, WakingAsksForTheFixedFullScreenResolution) {
    LevelFixture f;
    f.LoadLevel(2);
    Screen& screen = f.t.engine.service<Screen>();
    EXPECT_EQ(screen.resolutionRequests, 1);
    EXPECT_EQ(screen.requestedWidth, 1024);
    EXPECT_EQ(screen.requestedHeight, 576);
    EXPECT_TRUE(screen.fullScreen);
}

TEST(GameManager, AMissingHudIsOneLoggedErrorAndTheCountStillMoves) {
    LevelFixture f;
    f.LoadLevel(1);
    // Cleared after the load, so the count must go up before the HUD is touched for the last check
    // on DeliveryPoint to hold.
    f.gm().UI = nullptr;
    CallOperation(f.t.engine, "GameManager", "Delpoint", {});
    EXPECT_EQ(f.gm().DeliveryPoint, 1);
    EXPECT_EQ(f.t.log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(f.t.log.Contains("field 'UI' of GameManager on 'GameManager' is not set"));
}

} // namespace
} // namespace tk
