/*
 * Drives the advertising service inside a test engine and checks the banners, the start-up
 * callback and the full-screen ads that lie over the game. Requests change the kit's state at
 * once, while pointer input and the start-up callback take effect when a frame is run. The outcome
 * is read from the kit itself, from counters in its callbacks, from the log and from the trace.
 * The last test reaches the same kit through named operations, the way scripts do.
 */
#include <gtest/gtest.h>

#include "platform/core/Binding.h"
#include "platform/services/AdsKit.h"
#include "platform/services/AdsKitSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::FieldBool;
using test::FieldList;
using test::FieldStr;
using test::TestEngine;

// Both slots are shown before one is hidden, so a kit that kept a single shared state would fail
// here. The count of four also proves that each call leaves exactly one trace event, in call
// order.
TEST(AdsKit, BannerSlotsShowAndHideOnTheirOwnAndAreTraced) {
    TestEngine t;
    test::TraceCapture trace(t.engine);
    AdsKit& kit = t.engine.service<AdsKit>();
    kit.ShowBanner(AdSize::Banner(), AdPosition::Top);
    kit.ShowLargeBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
    kit.HideBanner();
    EXPECT_FALSE(kit.banner().shown);
    EXPECT_TRUE(kit.largeBanner().shown);
    EXPECT_EQ(kit.largeBanner().size, AdSize::MediumRectangle());
    EXPECT_EQ(kit.largeBanner().position, AdPosition::TopRight);
    kit.HideLargeBanner();
    EXPECT_FALSE(kit.largeBanner().shown);

    auto events = trace.Of("adskit");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(FieldStr(events[0], "op"), "show_banner");
    EXPECT_EQ(FieldList(events[0], "size"), (std::vector<double>{320, 50}));
    EXPECT_EQ(FieldStr(events[0], "position"), "top");
    EXPECT_EQ(FieldStr(events[1], "op"), "show_large_banner");
    EXPECT_EQ(FieldList(events[1], "size"), (std::vector<double>{300, 250}));
    EXPECT_EQ(FieldStr(events[1], "position"), "top_right");
    EXPECT_EQ(FieldStr(events[2], "op"), "hide_banner");
    EXPECT_EQ(FieldStr(events[3], "op"), "hide_large_banner");
}

TEST(AdsKit, InitialisationCompletesOnTheNextFrameWithTheConsentGiven) {
    TestEngine t;
    test::TraceCapture trace(t.engine);
    AdsKit& kit = t.engine.service<AdsKit>();
    int completed = 0;
    kit.Initialize(true, [&] { ++completed; });
    // The flags are set inside Initialize, but the callback waits for a frame, so a caller can
    // finish its own set-up first. The second frame below shows that it does not run again.
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(kit.initialized());
    EXPECT_TRUE(kit.consent());
    t.Frames(1);
    EXPECT_EQ(completed, 1);
    t.Frames(1);
    EXPECT_EQ(completed, 1);
    ASSERT_EQ(trace.Of("adskit").size(), 1u);
    EXPECT_TRUE(FieldBool(trace.Of("adskit")[0], "consent"));
}

// An engine with the kit and a "Pause" button on a canvas, so that a press has something in the
// game to hit behind an ad. `t` must stay declared before `kit`, whose initialiser uses it.
struct OverlayFixture {
    TestEngine t;
    AdsKit& kit = t.engine.service<AdsKit>();
    int clicks = 0;
    OverlayFixture() {
        GameObject& canvas = t.Make("Canvas");
        canvas.AddComponent<Canvas>();
        t.Make("Pause", &canvas).AddComponent<Button>();
    }
    // Queued input is handled when a frame runs. Press and release get a frame each, so the engine
    // sees them as two separate steps.
    void Tap(const std::string& target) {
        t.engine.input().QueuePointer({true, target, {}, 0});
        t.Frames(1);
        t.engine.input().QueuePointer({false, target, {}, 0});
        t.Frames(1);
    }
};

TEST(AdsKit, AReadyInterstitialCoversTheScreenUntilThePlayerClosesIt) {
    OverlayFixture f;
    int fallbacks = 0;
    f.kit.interstitialFallback = [&] { ++fallbacks; };
    f.kit.ShowInterstitial();
    EXPECT_EQ(f.kit.overlay(), AdOverlay::Interstitial);
    f.Tap("Pause");
    EXPECT_EQ(f.kit.overlay(), AdOverlay::Interstitial) << "presses on the game do not close it";
    EXPECT_FALSE(f.t.log.Contains("no active interface element")) << "the ad took the press";
    // A request made while an ad is up is dropped with a log line. It does not count as "not
    // ready": the fall-back counter is still 0 at the end.
    f.kit.ShowInterstitial();
    EXPECT_TRUE(f.t.log.Contains("interstitial dropped"));
    f.Tap(AdsKit::kCloseTarget);
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
    EXPECT_EQ(fallbacks, 0);

    f.kit.ShowInterstitial();
    // This press is given by position instead of by target name, and no release follows: the press
    // alone closes the ad.
    f.t.engine.input().QueuePointer({true, "", {1000, 20}, 0}); // the close corner
    f.t.Frames(1);
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
}

TEST(AdsKit, WithNoInterstitialReadyTheFallBackIsCalled) {
    OverlayFixture f;
    test::TraceCapture trace(f.t.engine);
    f.kit.interstitialReady = false;
    f.kit.ShowInterstitial(); // no fall-back set: nothing shown, nothing fails
    int fallbacks = 0;
    f.kit.interstitialFallback = [&] { ++fallbacks; };
    f.kit.ShowInterstitial();
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
    // Both requests are traced, also the first one, which had no fall-back to call.
    ASSERT_EQ(trace.Of("adskit").size(), 2u);
    EXPECT_FALSE(FieldBool(trace.Of("adskit")[1], "ready"));
}

TEST(AdsKit, ARewardedAdRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        double watched;
        bool rewarded;
    };
    // Three seconds of watching earn the reward and one second does not. Each case builds a fresh
    // fixture, so neither watched time nor an open ad carries over to the next.
    for (Case c : {Case{3.0, true}, Case{1.0, false}}) {
        OverlayFixture f;
        int rewards = 0;
        f.kit.ShowRewarded([&] { ++rewards; });
        EXPECT_EQ(f.kit.overlay(), AdOverlay::Rewarded);
        f.t.Seconds(c.watched);
        f.kit.CloseOverlay();
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0) << "watched " << c.watched << " s";
    }
}

TEST(AdsKit, ARewardedAdThatIsNotReadyFailsToShow) {
    OverlayFixture f;
    int unavailable = 0, rewards = 0;
    f.kit.rewardedUnavailable = [&] { ++unavailable; };
    f.kit.rewardedReady = false;
    EXPECT_FALSE(f.kit.isRewardedReady());
    f.kit.ShowRewarded([&] { ++rewards; });
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
}

// The two hooks bracket the ad: the first runs as it opens, the second only after it is closed.
// While the ad is not allowed neither runs, so the game's banners would not be hidden for an ad
// that never comes.
TEST(AdsKit, TheAppOpenAdShowsOnReturnOnlyWhileAllowed) {
    OverlayFixture f;
    std::vector<std::string> calls;
    f.kit.beforeAppOpen = [&] { calls.push_back("hide"); };
    f.kit.afterAppOpen = [&] { calls.push_back("show previous"); };
    f.kit.appOpenAllowed = false;
    f.kit.ReturnToForeground();
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
    EXPECT_TRUE(calls.empty());

    f.kit.appOpenAllowed = true;
    f.kit.ReturnToForeground();
    EXPECT_EQ(f.kit.overlay(), AdOverlay::AppOpen);
    EXPECT_EQ(calls, std::vector<std::string>{"hide"});
    f.Tap(AdsKit::kCloseTarget);
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show previous"}));
}

TEST(AdsKit, ScriptsDriveTheKitThroughAdsKitSettings) {
    OverlayFixture f;
    f.t.Make("Ads").AddComponent<AdsKitSettings>();
    // Runs one operation by name and puts that name into the failure message. It uses EXPECT, so a
    // failed call does not stop the ones after it.
    auto call = [&](const char* op, BindArg arg) {
        EXPECT_EQ(CallOperation(f.t.engine, "AdsKitSettings", op, arg), "") << op;
    };
    call("SetInterstitialReady", false);
    call("SetRewardedReady", false);
    call("SetAppOpenAllowed", false);
    EXPECT_FALSE(f.kit.interstitialReady);
    EXPECT_FALSE(f.kit.rewardedReady);
    EXPECT_FALSE(f.kit.appOpenAllowed);
    // The ad has to be allowed again first, since the call above switched it off and
    // ReturnToForeground would then show nothing.
    call("SetAppOpenAllowed", true);
    call("ReturnToForeground", {});
    EXPECT_EQ(f.kit.overlay(), AdOverlay::AppOpen);
    call("CloseAd", {});
    EXPECT_EQ(f.kit.overlay(), AdOverlay::None);
}

} // namespace
} // namespace tk
