// The main menu and level selection of the real menu scene: level buttons from the stored progress,
// the quality buttons, the reward, the external pages and the timed screen changes.

#include <algorithm>
#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "game/menu/StoredKeys.h"
#include "game/menu/exit.h"
#include "platform/render/Screen.h"
#include "platform/services/AdsKit.h"
#include "platform/ui/UiSystem.h"
#include "support/MenuScene.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::MenuScene;

// Each row starts a fresh menu and compares three results of one stored count: the buttons, the
// controller's field and the log. The cap of ten applies to the buttons and not to the field: a
// stored 25 gives ten selectable buttons while maxLevels stays 25.
TEST(MainMenuController, LevelButtonsBecomeSelectableUpToTheStoredProgress) {
    struct Case {
        std::optional<int> stored; // nothing: no value stored
        int unlocked;
        bool damaged; ///< below 1: a damaged store, read as 1 so that level 1 stays playable
    };
    const Case cases[] = {{std::nullopt, 1, false}, {4, 4, false}, {10, 10, false},
                          {25, 10, false},          {0, 1, true},  {-3, 1, true},
                          {INT_MIN, 1, true}};
    for (const Case& c : cases) {
        // -999 is a label for the row without a stored value; no row stores that number, so a
        // failure message stays unambiguous.
        SCOPED_TRACE(c.stored.value_or(-999));
        MenuScene m;
        // A missing key and a stored 0 are different cases: both end at level 1, but the 0 is
        // logged as damaged and the missing key is not.
        if (c.stored) m.t.engine.store().setInt(StoredKeys::kMaxLevels, *c.stored);
        m.Start();
        EXPECT_EQ(m.UnlockedPrefix(), c.unlocked);
        EXPECT_EQ(m.UnlockedCount(), c.unlocked) << "the locked buttons stay as the scene set them";
        EXPECT_EQ(m.menu().maxLevels, c.damaged ? 1 : c.stored.value_or(1));
        EXPECT_EQ(m.t.log.Contains("damaged value \"maxLevels\""), c.damaged);
    }
}

// Quality 1 leaves the low button pressable and quality 0 the high one. A missing value counts as
// 1. Start writes 0 or 1 back once even if it was already stored, whereas an unknown value such as
// 2 or -1000 is kept in the field, leaves both buttons pressable and is not written.
TEST(MainMenuController, StartAppliesTheStoredQuality) {
    struct Case {
        int stored; // -1: no value stored
        bool highQ, lowQ;
        int storedAfter; // -1: nothing written
    };
    for (Case c : {Case{-1, false, true, 1}, Case{1, false, true, 1}, Case{0, true, false, 0},
                   Case{2, true, true, -1}, Case{-1000, true, true, -1}}) {
        SCOPED_TRACE(c.stored);
        MenuScene m;
        if (c.stored != -1) m.t.engine.store().setInt(StoredKeys::kGraphics, c.stored);
        // The capture begins after the row's own setInt and before Start, so the writes counted
        // below are those Start makes and not the preparation.
        test::TraceCapture trace(m.t.engine);
        m.Start();
        EXPECT_EQ(m.Interactable("HighQButton"), c.highQ);
        EXPECT_EQ(m.Interactable("LowQButton"), c.lowQ);
        // Writes are counted because reading the store afterwards could not tell a rewrite of the
        // same value from no write: a stored 0 reads as 0 either way.
        int writes = 0;
        for (const TraceEvent& e : trace.Of("store"))
            if (test::Field(e, "key") == StoredKeys::kGraphics) {
                ++writes;
                EXPECT_EQ(test::Field(e, "value"), std::to_string(c.storedAfter));
            }
        EXPECT_EQ(writes, c.storedAfter == -1 ? 0 : 1);
        EXPECT_EQ(m.menu().graphicsQuality, c.stored == -1 ? 1 : c.stored);
    }
}

TEST(MainMenuController, TheQualityButtonsStoreTheirValueAndSwapWhichCanBePressed) {
    MenuScene m;
    m.Start();
    // The seven menu elements open 0.2 s apart, 1.2 s from first to last, so the extra 1.5 s
    // leaves room for the last one before a button is pressed.
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    m.Press("SettingsButton");
    m.t.Seconds(0.5);
    ASSERT_TRUE(m.Open("SettingsPanel"));
    m.Press("HighQButton"); // the active quality's button cannot be pressed
    EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kGraphics, -1), 1);
    m.Press("LowQButton");
    // The default of -1 is neither quality, so a missing key cannot pass for the stored 0.
    EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kGraphics, -1), 0);
    EXPECT_FALSE(m.Interactable("LowQButton"));
    EXPECT_TRUE(m.Interactable("HighQButton"));
    m.Press("HighQButton");
    EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kGraphics, -1), 1);
    EXPECT_TRUE(m.Interactable("LowQButton"));
    EXPECT_FALSE(m.Interactable("HighQButton"));
    m.Press("SettingsCloseButton");
    EXPECT_FALSE(m.Open("SettingsPanel"));
}

// The reward adds one level while the stored count is below the ten buttons: 9 becomes 10 and the
// event is sent. At 10 nothing changes and no event goes out, and a stored 14 is kept instead of
// being cut down to 10.
TEST(MainMenuController, RewardCompleteUnlocksOneMoreLevelUpToTheNumberOfButtons) {
    struct Case {
        int stored;
        int after;
        bool event;
    };
    for (Case c : {Case{4, 5, true}, Case{9, 10, true}, Case{10, 10, false}, Case{14, 14, false}}) {
        SCOPED_TRACE(c.stored);
        MenuScene m;
        m.t.engine.store().setInt(StoredKeys::kMaxLevels, c.stored);
        m.Start();
        m.menu().RewardComplete();
        EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kMaxLevels, 0), c.after);
        EXPECT_EQ(m.menu().maxLevels, c.after);
        // The stored count may exceed the buttons, so 14 still shows ten unlocked.
        EXPECT_EQ(m.UnlockedCount(), std::min(c.after, 10));
        bool sent = std::find(m.sent().begin(), m.sent().end(), "ShowReward:VideoClicked:RewardComplete") !=
                    m.sent().end();
        EXPECT_EQ(sent, c.event);
    }
}

TEST(MainMenuController, ARewardBeforeTheMenuStartsNeverUnlocksPastTheButtons) {
    // The reward arrives in the frame the menu loads: the controller's own count is not read yet.
    for (int stored : {10, 9}) {
        SCOPED_TRACE(stored);
        MenuScene m;
        m.t.engine.store().setInt(StoredKeys::kMaxLevels, stored);
        // Loading the scene directly, in place of m.Start(), leaves the controller created but
        // without a frame run, which is the moment this test needs.
        m.t.engine.LoadSceneNow(0);
        m.menu().RewardComplete();
        // This frame lets the controller start and read the store after the reward. Both rows end
        // at 10: 9 gains a level, and 10 stays because min(11, 10) is 10.
        m.t.Frames(1);
        EXPECT_EQ(m.t.engine.store().getInt(StoredKeys::kMaxLevels, 0), std::min(stored + 1, 10));
        EXPECT_LE(m.menu().maxLevels, 10);
    }
}

TEST(MainMenuController, ExternalPagesOpenTheAddressesOfTheBuildSettings) {
    MenuScene m;
    BuildSettingsValues settings = m.t.engine.service<BuildSettings>().values();
    // The order of the three values matters: More opens the first, Rate the second and
    // PrivacyPolicy would open the third.
    settings.pages = {"https://example.org/dev", "market://details?id=tanker.run", ""};
    m.t.engine.service<BuildSettings>().SetValues(settings);
    m.Start();
    test::TraceCapture trace(m.t.engine);
    m.menu().More();
    m.menu().Rate();
    m.menu().PrivacyPolicy(); // refused by the settings, so left empty: nothing opens
    auto urls = trace.Of("url");
    // Two addresses for three calls shows that the empty page opened nothing; the assertion also
    // protects the indexing below.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(test::Field(urls[0], "address"), "https://example.org/dev");
    EXPECT_EQ(test::Field(urls[1], "address"), "market://details?id=tanker.run");
    EXPECT_TRUE(m.t.log.Contains("No address is set for this page"));
    EXPECT_EQ(trace.Of("sound").size(), 3u) << "each plays the button sound";
    EXPECT_TRUE(MainMenuController::ShowRateUs) << "Rate on the main controller keeps the offers";
}

// The same Rate action has two outcomes depending on the object it belongs to: on the main
// controller ShowRateUs stays true, as the test above checks, while on the Rate_Us panel it turns
// false.
TEST(MainMenuController, RateOnTheRateUsObjectStopsTheOffersOfThisRun) {
    MenuScene m;
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    test::TraceCapture trace(m.t.engine);
    m.Press("RateButton"); // the main menu's button opens the panel
    EXPECT_TRUE(trace.Of("url").empty());
    m.t.Seconds(0.5);
    ASSERT_TRUE(m.Open("Rate_Us"));
    m.Press("RateNowButton");
    EXPECT_FALSE(MainMenuController::ShowRateUs);
    ASSERT_EQ(trace.Of("url").size(), 1u);
    // No settings are replaced in this test, so the address expected is the store page of a
    // default BuildSettingsValues.
    EXPECT_EQ(test::Field(trace.Of("url")[0], "address"), BuildSettingsValues{}.pages.storePage);
    EXPECT_FALSE(m.Open("Rate_Us")) << "the panel's button also closes it";
}

TEST(MainMenuController, StartSendsTheMenuEventAndRequestsTheBanner) {
    for (bool selectionshow : {false, true}) {
        SCOPED_TRACE(selectionshow);
        MenuScene m;
        // The flag is static and outlives a scene, so each pass sets it explicitly, before Start
        // acts on it.
        MainMenuController::selectionshow = selectionshow;
        test::TraceCapture trace(m.t.engine);
        m.Start();
        EXPECT_EQ(m.sent(), std::vector<std::string>{"MainMenu Started"});
        m.t.Seconds(0.25);
        // The capture was opened before Start so that the init call is included. The order is part
        // of the check: the banner is hidden before the large one is shown.
        auto ads = trace.Of("adskit");
        ASSERT_EQ(ads.size(), 4u);
        EXPECT_EQ(test::Field(ads[0], "op"), "init");
        EXPECT_EQ(test::Field(ads[1], "op"), "hide_banner");
        EXPECT_EQ(test::Field(ads[3], "op"), "show_large_banner");
        EXPECT_EQ(test::FieldList(ads[3], "size"), (std::vector<double>{320, 50}));
        // With the flag set the main menu's elements are not scheduled.
        m.t.Seconds(MenuScene::kSplashSeconds + 2);
        EXPECT_EQ(m.Open("PlayButton"), !selectionshow);
    }
}

TEST(MainMenuController, MainCallOpensEachElementAfterItsOwnDelay) {
    MenuScene m;
    m.Start();
    const char* order[] = {"Title",      "PlayButton",    "SettingsButton", "RateButton",
                           "MoreButton", "PrivacyButton", "GarageButton"};
    test::TraceCapture trace(m.t.engine);
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    std::vector<std::string> opened;
    std::vector<double> at;
    double logoAt = -1;
    for (const TraceEvent& e : trace.Of("tween")) {
        // Closing tweens and the loading panel are dropped, so that the list holds the menu's own
        // elements in the order they open.
        if (!test::FieldBool(e, "open") || test::Field(e, "object") == "LoadingPanel") continue;
        if (test::Field(e, "object") == "SplashLogo") {
            logoAt = e.t; // the splash's own logo, not one of the menu's elements
            continue;
        }
        opened.push_back(test::Field(e, "object"));
        at.push_back(e.t);
    }
    EXPECT_GE(logoAt, 0) << "the splash shows its logo";
    EXPECT_LT(logoAt, 1) << "the logo opens at the start of the splash";
    // This must stop the test on a mismatch, because the loop below uses the same indexes for
    // names and times. The expected times run from 5.2 s for Title, over 5.4 s for PlayButton, to
    // 5.2 + 0.2 * 6 = 6.4 s for GarageButton.
    ASSERT_EQ(opened, std::vector<std::string>(std::begin(order), std::end(order)));
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 5.2 + 0.2 * static_cast<double>(i), 0.02) << opened[i];
}

TEST(MainMenuController, PlayShowsLevelSelectionSevenSecondsPlusTheFadeLater) {
    MenuScene m;
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    // Requests may have been made before the tap, so the count is compared with this starting
    // value and not with a fixed number.
    int requests = m.t.engine.service<Screen>().resolutionRequests;
    m.Press("PlayButton");
    EXPECT_EQ(m.sent().back(), "MainMenu Play Clicked");
    EXPECT_EQ(m.t.engine.service<Screen>().resolutionRequests, requests + 1)
        << "the tap on Play asks for full screen, inside the player's gesture";
    EXPECT_TRUE(m.t.engine.service<Screen>().fullScreen);
    EXPECT_FALSE(m.Open("PlayButton")) << "the main menu's elements animate out at once";
    // The sequence is 1 s until the fade opens, the fade itself, then 6 s of loading panel. The
    // extra 0.02 s puts each check just past its change.
    m.t.Seconds(1.02);
    EXPECT_TRUE(m.Open("FadePanel"));
    m.t.Seconds(MenuScene::kFadeSeconds);
    EXPECT_FALSE(m.Open("FadePanel"));
    EXPECT_TRUE(m.Open("LoadingPanel"));
    // The two steps of 5.9 s and 0.1 s bracket the switch: the panel must still be hidden after
    // the first and shown after the second.
    m.t.Seconds(5.9);
    EXPECT_FALSE(m.Shown("LevelSelectionPanel"));
    m.t.Seconds(0.1);
    EXPECT_TRUE(m.Shown("LevelSelectionPanel"));
    EXPECT_FALSE(m.Shown("MainMenuPanel"));
    EXPECT_FALSE(m.Open("LoadingPanel"));
    EXPECT_TRUE(m.Shown("LevelSelectionTitle"));
    EXPECT_TRUE(m.Open("LevelBackButton"));

    // Back: the level selection elements go at once, the main menu returns 1 s plus the fade later.
    m.t.Seconds(0.5);
    m.Press("LevelBackButton");
    EXPECT_FALSE(m.Open("LevelBackButton"));
    // 1.4 s is still short of 1 s plus the fade, and the next 0.15 s goes past it.
    m.t.Seconds(1.4);
    EXPECT_TRUE(m.Shown("LevelSelectionPanel"));
    m.t.Seconds(0.15);
    EXPECT_FALSE(m.Shown("LevelSelectionPanel"));
    EXPECT_TRUE(m.Shown("MainMenuPanel"));
    // Play and Privacy are both open as soon as the panel is back; the 0.2 s steps that follow the
    // splash do not apply here.
    EXPECT_TRUE(m.Open("PlayButton"));
    EXPECT_TRUE(m.Open("PrivacyButton"));
}

TEST(MainMenuController, ASecondPressWhileItsPanelsAreChangingIsIgnored) {
    // Each second press started the same sequence again, which toggled the same panels twice: after a
    // double press on Play the level selection opened without its Back button.
    MenuScene m;
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    m.Press("PlayButton");
    m.t.Seconds(0.1); // while the button animates out
    m.Press("PlayButton");
    // 8 s covers the 7 s and the fade of one sequence, so the panels have settled before they are
    // checked.
    m.t.Seconds(8);
    EXPECT_TRUE(m.Shown("LevelSelectionPanel"));
    EXPECT_TRUE(m.Open("LevelBackButton")) << "the Back button is there";
    EXPECT_FALSE(m.Open("LoadingPanel"));
    // A single event shows that the second press was dropped before it had any effect, and not
    // merely that the panels ended up right.
    EXPECT_EQ(std::count(m.sent().begin(), m.sent().end(), "MainMenu Play Clicked"), 1);

    m.Press("LevelBackButton");
    m.t.Seconds(0.1);
    m.Press("LevelBackButton");
    m.t.Seconds(2);
    EXPECT_TRUE(m.Shown("MainMenuPanel"));
    EXPECT_TRUE(m.Open("PlayButton"));

    // Once its sequence is over, the button works again.
    m.Press("PlayButton");
    m.t.Seconds(8);
    EXPECT_TRUE(m.Open("LevelBackButton"));
}

TEST(MainMenuController, ALevelButtonLoadsItsLevelEightSecondsLater) {
    MenuScene m;
    m.t.engine.store().setInt(StoredKeys::kMaxLevels, 3);
    MainMenuController::selectionshow = true; // straight to level selection
    m.Start();
    m.t.Seconds(0.5); // the start's banner request is through
    test::TraceCapture trace(m.t.engine);
    m.Press("Level3Button");
    EXPECT_EQ(m.sent().back(), "CurrentLevel:3Started");
    EXPECT_TRUE(m.Open("FadePanel"));
    // The level selection gives way to the loading panel about 2 s after the press, and the level
    // loads 6 s after that: 2.02 + 5.9 + 0.1 is just past 8 s.
    m.t.Seconds(2.02);
    EXPECT_FALSE(m.Shown("LevelSelectionPanel"));
    EXPECT_TRUE(m.Open("LoadingPanel"));
    m.t.Seconds(5.9);
    EXPECT_EQ(m.t.engine.scenes().activeBuildIndex(), 0);
    m.t.Seconds(0.1);
    // Level 3 is build index 3, the menu being index 0.
    EXPECT_EQ(m.t.engine.scenes().activeBuildIndex(), 3);
    auto ads = trace.Of("adskit");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(test::Field(ads[0], "op"), "show_interstitial");
    EXPECT_EQ(test::Field(ads[1], "op"), "hide_banner");
    EXPECT_EQ(test::Field(ads[2], "op"), "hide_large_banner");
    EXPECT_EQ(trace.Of("scene").size(), 1u);
}

// With nothing stored only level 1 is unlocked, so Level2Button is locked.
TEST(MainMenuController, LockedLevelButtonsDoNothing) {
    MenuScene m;
    MainMenuController::selectionshow = true;
    m.Start();
    m.Press("Level2Button");
    // Longer than the 8 s a level takes to load, so a press that got through would have changed
    // the scene by now.
    m.t.Seconds(9);
    EXPECT_EQ(m.t.engine.scenes().activeBuildIndex(), 0);
    EXPECT_EQ(m.sent(), std::vector<std::string>{"MainMenu Started"});
}

TEST(MainMenuController, EveryWaitStandsStillWhileGameTimeIsStopped) {
    MenuScene m;
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    m.Press("PlayButton");
    m.t.engine.time().SetTimeScale(0);
    // 20 s is far more than the sequence needs, so a wait that ran on real time would have
    // finished here.
    m.t.Seconds(20);
    EXPECT_FALSE(m.Open("FadePanel"));
    EXPECT_TRUE(m.Shown("MainMenuPanel"));
    m.t.engine.time().SetTimeScale(1);
    // Time was stopped straight after the press, before any frame ran, so the full wait is still
    // to come: 7 s plus the fade, with 0.05 s to spare.
    m.t.Seconds(7 + MenuScene::kFadeSeconds + 0.05f);
    EXPECT_TRUE(m.Shown("LevelSelectionPanel"));

    m.Press("Level1Button");
    m.t.engine.time().SetTimeScale(0);
    m.t.Seconds(20);
    EXPECT_EQ(m.t.engine.scenes().activeBuildIndex(), 0);
    m.t.engine.time().SetTimeScale(1);
    m.t.Seconds(8.05);
    EXPECT_EQ(m.t.engine.scenes().activeBuildIndex(), 1);
}

} // namespace
} // namespace tk

namespace tk {
namespace {

// Every button of a screen lies on the reference screen, and a press at its centre reaches it.
// Open panels carry a full-screen blocker under their own buttons, so that a press beside them (or
// on a button of theirs that cannot be pressed) reaches nothing behind them.
void ExpectReachable(MenuScene& m, const std::vector<std::string>& buttons) {
    auto& ui = m.t.engine.service<UiSystem>();
    for (const std::string& name : buttons) {
        Rect r = ui.ScreenRect(*m.Obj(name));
        EXPECT_GE(r.x, 0) << name;
        EXPECT_GE(r.y, 0) << name;
        EXPECT_LE(r.x + r.width, 1024) << name;
        EXPECT_LE(r.y + r.height, 576) << name;
        // Comparing the element found at the centre with the button itself catches a button that
        // is covered or cannot be pressed, since the lookup then returns something else, such as a
        // panel's blocker.
        EXPECT_EQ(ui.ElementAt(r.center()), m.Obj(name)->GetComponent<Button>().get()) << name;
    }
}

TEST(MenuLayout, EveryButtonOfEachScreenCanBePressed) {
    MenuScene m;
    // All ten levels are unlocked because a button that cannot be pressed is passed over by
    // ElementAt, which would fail the check of the level buttons below.
    m.t.engine.store().setInt(StoredKeys::kMaxLevels, 10);
    m.Start();
    m.t.Seconds(MenuScene::kSplashSeconds + 1.5f);
    ExpectReachable(m, {"PlayButton", "SettingsButton", "RateButton", "MoreButton", "PrivacyButton"});
    m.Press("SettingsButton");
    m.t.Seconds(0.5);
    ExpectReachable(m, {"LowQButton", "SettingsCloseButton"});
    auto& ui = m.t.engine.service<UiSystem>();
    // With no quality stored the menu starts at 1, so HighQButton is the one that cannot be
    // pressed and the point falls through to the blocker.
    EXPECT_EQ(ui.ElementAt(ui.ScreenRect(*m.Obj("HighQButton")).center())->gameObject().name,
              "SettingsBlocker")
        << "the quality in use cannot be pressed, nor the Play button under it";
    // A point near the screen's corner, away from the panel's buttons, shows that the blocker
    // reaches that far.
    EXPECT_EQ(ui.ElementAt({5, 5})->gameObject().name, "SettingsBlocker");
    m.Press("SettingsCloseButton");
    m.Press("RateButton");
    m.t.Seconds(0.5);
    ExpectReachable(m, {"RateNowButton", "RateLaterButton"});
    EXPECT_EQ(ui.ElementAt({5, 5})->gameObject().name, "RateUsBlocker");
    m.Press("RateLaterButton");
    m.t.Seconds(0.5);
    m.Press("PlayButton");
    m.t.Seconds(7 + MenuScene::kFadeSeconds + 0.5f);
    std::vector<std::string> selection = {"LevelBackButton"};
    for (int n = 1; n <= 10; ++n)
        selection.push_back("Level" + std::to_string(n) + "Button");
    ExpectReachable(m, selection);
    m.Obj("ExitPrompt")->GetComponent<exit>()->Exit();
    // Opening the prompt also shows an interstitial, so its overlay is closed before the prompt's
    // buttons are probed.
    m.t.engine.service<AdsKit>().CloseOverlay();
    m.t.Seconds(0.5);
    ExpectReachable(m, {"ExitQuitButton", "ExitCloseButton"});
    // Level1Button was reachable just before the prompt opened, so finding the blocker at its
    // centre shows that the prompt shields the level selection behind it.
    EXPECT_EQ(ui.ElementAt(ui.ScreenRect(*m.Obj("Level1Button")).center())->gameObject().name, "ExitBlocker");
}

} // namespace
} // namespace tk
