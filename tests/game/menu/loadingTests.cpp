// The start-up splash of the real menu scene: the timed splash after a fresh start or the main-menu
// button, and the direct way to level selection with the rate-us rule after "next level".

#include <gtest/gtest.h>

#include "game/menu/StoredKeys.h"
#include "game/menu/loading.h"
#include "support/MenuScene.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::MenuScene;

// Enters the menu scene in its different ways and checks which panels are then open or shown. A
// fresh start runs through the timed splash, while selectionshow set to true goes to level
// selection at once. The static flags and the stored level count have to be in place before
// Start(), because their effect is checked straight after it. The rate-us rule is tested first on
// its own, counts below one included, and later through the Rate_Us panel.
TEST(loading, TheRateUsCountsAreOneThreeSixAndEight) {
    for (int n = -2; n <= 12; ++n)
        EXPECT_EQ(loading::OffersRateUs(n), n == 1 || n == 3 || n == 6 || n == 8) << n;
}

TEST(loading, AFreshStartShowsTheSplashThenTheMainMenu) {
    MenuScene m;
    test::TraceCapture trace(m.t.engine);
    m.Start();
    EXPECT_TRUE(m.Open("LoadingPanel"));
    // Stops 0.05 s short of the splash time; the next wait of 0.1 s crosses it, so the menu has to
    // appear within that narrow window.
    m.t.Seconds(MenuScene::kSplashSeconds - 0.05f);
    EXPECT_FALSE(m.Shown("Mainmenu"));
    size_t banners = trace.Of("adskit").size();
    m.t.Seconds(0.1);
    EXPECT_TRUE(m.Shown("Mainmenu"));
    EXPECT_FALSE(m.Open("LoadingPanel")) << "the splash animates out";
    EXPECT_FALSE(m.Open("Rate_Us"));
    EXPECT_TRUE(m.Shown("MainMenuPanel"));
    EXPECT_FALSE(m.Shown("LevelSelectionPanel"));
    m.t.Seconds(0.25);
    auto ads = trace.Of("adskit");
    ASSERT_EQ(ads.size(), banners + 3) << "the splash's own banner request";
    EXPECT_EQ(test::Field(ads.back(), "op"), "show_large_banner");
}

TEST(loading, AReturnVisitOpensTheMainMenuAfterHalfASecondOnlyAtTheRunsFirstStart) {
    // A first visit marks the splash as seen at its end; a later run is a return visit, whose first
    // splash is short, while the splash after a level's main-menu button keeps its length.
    for (bool returning : {false, true}) {
        SCOPED_TRACE(returning);
        MenuScene m;
        if (returning) m.t.engine.store().setInt(StoredKeys::kStartupSeen, 1);
        m.Start();
        m.t.Seconds(0.45f);
        EXPECT_FALSE(m.Shown("Mainmenu"));
        m.t.Seconds(0.1f);
        EXPECT_EQ(m.Shown("Mainmenu"), returning);
        m.t.Seconds(0.75f); // the Play button's own entry, 0.4 s after the splash, and its tween
        EXPECT_EQ(m.Open("PlayButton") && m.Shown("PlayButton"), returning) << "Play comes with the menu";
        m.t.Seconds(MenuScene::kSplashSeconds);
        EXPECT_TRUE(m.Shown("Mainmenu"));
        EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kStartupSeen, 0), 1);

        m.Start(); // the menu again in the same run, as from a level's main-menu button
        m.t.Seconds(MenuScene::kSplashSeconds - 0.05f);
        EXPECT_FALSE(m.Shown("Mainmenu")) << "only a run's first splash is short";
        m.t.Seconds(0.1f);
        EXPECT_TRUE(m.Shown("Mainmenu"));
    }
}

TEST(loading, TheSplashStandsStillWhileGameTimeIsStopped) {
    MenuScene m;
    m.Start();
    m.t.engine.time().SetTimeScale(0);
    m.t.Seconds(30);
    EXPECT_FALSE(m.Shown("Mainmenu"));
    EXPECT_FALSE(m.Open("Title")) << "nor do the main menu's element delays";
    m.t.engine.time().SetTimeScale(1);
    m.t.Seconds(MenuScene::kSplashSeconds);
    EXPECT_TRUE(m.Shown("Mainmenu"));
}

TEST(loading, NextLevelOpensLevelSelectionAtOnceWithTheRateUsPanelAtSomeCounts) {
    for (int stored = 1; stored <= 10; ++stored) { // below 1 is damage, read as 1 (MainMenuController)
        for (bool showRateUs : {true, false}) {
            SCOPED_TRACE(testing::Message() << "maxLevels " << stored << " ShowRateUs " << showRateUs);
            MenuScene m;
            m.t.engine.store().setInt(StoredKeys::kMaxLevels, stored);
            MainMenuController::selectionshow = true;
            MainMenuController::ShowRateUs = showRateUs;
            m.Start();
            EXPECT_TRUE(m.Shown("Mainmenu"));
            EXPECT_TRUE(m.Shown("LevelSelectionPanel"));
            EXPECT_TRUE(m.Shown("MainMenuPanel")) << "switched off only by the screen changes";
            EXPECT_FALSE(m.Open("LoadingPanel"));
            EXPECT_FALSE(m.Shown("FadePanel"));
            EXPECT_FALSE(m.Obj("LevelBackButton")->activeSelf());
            EXPECT_TRUE(m.Shown("LevelSelectionTitle"));
            EXPECT_TRUE(m.Shown("Level1Button"));
            bool offered = showRateUs && (stored == 1 || stored == 3 || stored == 6 || stored == 8);
            EXPECT_EQ(m.Open("Rate_Us"), offered);
            EXPECT_EQ(m.Obj("LoadingPanel")->GetComponent<loading>()->LevelsUnlocked, stored);
        }
    }
}

TEST(loading, WithoutAStoredValueOneLevelCountsAndTheRateUsPanelIsOffered) {
    MenuScene m;
    MainMenuController::selectionshow = true;
    // Nothing was written under kMaxLevels, so the count falls back to 1, which is itself one of
    // the counts that offer the panel.
    m.Start();
    EXPECT_TRUE(m.Open("Rate_Us"));
    EXPECT_EQ(m.UnlockedCount(), 1);
}

} // namespace
} // namespace tk
