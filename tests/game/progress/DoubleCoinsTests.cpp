// The level-complete panel's Double coins button over the ads stand-ins: a rewarded video from the ads
// kit, or from the video-ads handler when the kit has none, doubles the completion's coins when its
// reward arrives, once; one closed early, skipped or not to be had grants nothing and says so.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/ads/VideoAdsHandler.h"
#include "game/progress/DoubleCoins.h"
#include "game/progress/LevelScore.h"
#include "platform/services/AdsKit.h"
#include "platform/services/ConsentPrompt.h"
#include "platform/services/VideoAdsService.h"
#include "support/LevelFixture.h"

namespace tk {
namespace {

// Level 2 completed after 30 s of game time, its full-screen ad closed. With `videoHandler` the video
// handler is there (load 1 s, video 2 s) and has played its start-up video.
struct Completed : test::LevelFixture {
    explicit Completed(bool videoHandler) {
        t.engine.store().setInt(ConsentPrompt::kAskedKey, 1);
        t.engine.store().setInt("coins", 100);
        LoadLevel(2, {.scorePar = 60});
        if (videoHandler) {
            service().SetSimulation({0.5, 1.0, 2.0});
            t.Make("VideoAdsHandler").AddComponent<VideoAdsHandler>();
            t.Seconds(4);
        }
        ui().CloseTutorial();
        t.Seconds(30);
        ui().LevelComplete();
        kit().CloseOverlay();
        earned = score().earnedCoins();
    }
    AdsKit& kit() { return t.engine.service<AdsKit>(); }
    VideoAdsService& service() { return t.engine.service<VideoAdsService>(); }
    LevelScore& score() { return *ui().GetComponent<LevelScore>(); }
    DoubleCoins& doubler() { return *Obj("DoubleCoinsButton")->GetComponent<DoubleCoins>(); }
    Button& button() { return *Obj("DoubleCoinsButton")->GetComponent<Button>(); }
    /// A press of the button (its binding to Watch is the scene's, checked by the scene runs).
    void Press() {
        if (button().interactable() && button().isActiveAndEnabled()) doubler().Watch();
    }
    int coins() { return t.engine.store().getInt("coins", 0); }
    std::string note() { return Obj("DoubleCoinsNote")->GetComponent<Text>()->text(); }

    int earned = 0;
};

struct VideoCase {
    const char* what;
    bool kitReady; ///< the ads kit has a rewarded ad
    bool handler;  ///< the video handler is there
    std::function<void(Completed&)> watch;
    bool doubled;
    const char* note;
};

TEST(DoubleCoins, OnlyARewardedVideosRewardDoublesTheCoins) {
    const VideoCase cases[] = {
        {"the ads kit's video watched", true, false,
         [](Completed& f) {
             f.t.Seconds(3.5);
             f.kit().CloseOverlay();
         },
         true, "Coins doubled!"},
        {"the ads kit's video closed after a second", true, false,
         [](Completed& f) {
             f.t.Seconds(1);
             f.kit().CloseOverlay();
         },
         false, "The video was closed early: no coins."},
        {"the handler's video watched", false, true, [](Completed& f) { f.t.Seconds(3.5); }, true,
         "Coins doubled!"},
        {"the handler's video skipped", false, true,
         [](Completed& f) {
             f.t.Seconds(1.5);
             ASSERT_TRUE(f.service().Skip());
             f.t.Seconds(0.5);
         },
         false, "The video was closed early: no coins."},
        {"the handler's video without a fill", false, true, [](Completed& f) { f.t.Seconds(1.5); }, false,
         "No video to watch right now."},
        {"no video anywhere", false, false, [](Completed& f) { f.t.Seconds(1); }, false,
         "No video to watch right now."},
    };
    for (const VideoCase& c : cases) {
        Completed f(c.handler);
        f.kit().rewardedReady = c.kitReady;
        if (std::string(c.what).ends_with("without a fill")) f.service().FailNextLoad();
        int before = f.coins();
        ASSERT_EQ(before, 100 + f.earned) << c.what;
        f.Press();
        bool videoComing = c.kitReady || c.handler;
        EXPECT_EQ(f.button().interactable(), !videoComing) << c.what << ": off while a video is on its way";
        c.watch(f);
        EXPECT_EQ(f.coins(), c.doubled ? before + f.earned : before) << c.what;
        EXPECT_EQ(f.doubler().doubled(), c.doubled) << c.what;
        EXPECT_EQ(f.note(), c.note) << c.what;
        EXPECT_EQ(f.button().interactable(), !c.doubled)
            << c.what << ": a video that paid nothing may be tried again";
        if (c.doubled) {
            EXPECT_EQ(f.Obj("CoinsHeld")->GetComponent<Text>()->text(),
                      "You have " + std::to_string(before + f.earned) + " coins")
                << c.what;
        }
        EXPECT_EQ(f.Obj("AdsStatus")->GetComponent<Text>()->text(),
                  c.doubled ? "Implement your reward here OR call from here" : "")
            << c.what << ": the ad wrapper's own reward callback is as it was";
    }
}

TEST(DoubleCoins, TheCoinsDoubleOnce) {
    Completed f(false);
    f.Press();
    f.t.Seconds(3.5);
    f.kit().CloseOverlay();
    int doubled = f.coins();
    ASSERT_EQ(doubled, 100 + 2 * f.earned);
    f.doubler().Watch(); // a script or a second press
    EXPECT_EQ(f.kit().overlay(), AdOverlay::None) << "no second video";
    AdsWrapper::Instance()->RewardedAdSuccessCalled(); // another rewarded video's reward
    f.t.Seconds(1);
    EXPECT_EQ(f.coins(), doubled);
}

TEST(DoubleCoins, ACloseEarlyVideoCanBeFollowedByOneThatPays) {
    Completed f(false);
    f.Press();
    f.t.Seconds(1);
    f.kit().CloseOverlay();
    ASSERT_EQ(f.coins(), 100 + f.earned);
    f.Press();
    f.t.Seconds(3.5);
    f.kit().CloseOverlay();
    EXPECT_EQ(f.coins(), 100 + 2 * f.earned);
}

} // namespace
} // namespace tk
