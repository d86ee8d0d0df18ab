/*
 * Sends ad requests through AdsMaster and AdsWrapper and compares two things: what the standard
 * and large slots of AdsKit show, and which banner the wrapper says is current. The two can differ
 * for a while, because banner requests act after delays, so the banner tests step time in 10 ms
 * frames and look just before and just after a change. The remaining tests cover consent at
 * start-up, the shared instances across scene loads, requests made without a wrapper, and rewarded
 * ads. The instances exist only once a scene holding them has started, so a scene is loaded before
 * they are used.
 */
#include <gtest/gtest.h>

#include "platform/services/AdsKit.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::LevelFixture;
using Banner = AdsWrapper::CurrentBanner;

/// The menu scene with the shared ad objects, started; frames of 10 ms from here on.
struct AdsFixture : LevelFixture {
    // One frame is enough to start the ad objects and initialise the kit; the kit's completion
    // line comes a frame later.
    AdsFixture() {
        t.engine.LoadSceneNow(0);
        t.Frames(1);
    }
    AdsWrapper& wrapper() { return *AdsWrapper::Instance(); }
    AdsMaster& master() { return *AdsMaster::Instance; }
    AdsKit& kit() { return t.engine.service<AdsKit>(); }
    // Integer division drops the remainder, so give multiples of 10: 40 runs 4 frames, but 45
    // would also run 4.
    void Ms(int ms) { t.Frames(ms / 10, 0.01); }
};

TEST(AdsWrapper, ABannerRequestEmptiesBothSlotsThenShowsAfterItsRealTimeDelay) {
    struct Case {
        const char* name;
        void (*request)(AdsFixture&);
        // Counted from the request.
        int showAfterMs;
        bool largeSlot;
        AdSize size;
        AdPosition position;
        Banner state;
    };
    // AdsMaster's ShowBanner fills the large slot and reports Big, even with the ordinary banner
    // size. The standard slot and Smart belong to the wrapper's own request.
    const Case cases[] = {
        {"AdsMaster.ShowBanner", [](AdsFixture& f) { f.master().ShowBanner(); }, 200, true, AdSize::Banner(),
         AdPosition::Top, Banner::Big},
        {"AdsMaster.ShowBigBanner", [](AdsFixture& f) { f.master().ShowBigBanner(); }, 200, true,
         AdSize::MediumRectangle(), AdPosition::TopRight, Banner::Big},
        {"AdsWrapper.ShowBanner", [](AdsFixture& f) { f.wrapper().TestingBannerButton(); }, 110, false,
         AdSize::Banner(), AdPosition::Top, Banner::Smart},
    };
    for (const Case& c : cases) {
        AdsFixture f;
        // Filling both slots through the kit directly gives the request something to empty, while
        // the wrapper's state stays Nothing.
        f.kit().ShowBanner(AdSize::Banner(), AdPosition::Bottom);
        f.kit().ShowLargeBanner(AdSize::Banner(), AdPosition::Bottom);
        // A delay counted in scaled time would never end at time scale 0, so the later checks pass
        // only if the wait runs on real time.
        f.t.engine.time().SetTimeScale(0); // under a panel
        c.request(f);
        EXPECT_FALSE(f.kit().banner().shown) << c.name << ": the standard slot empties at once";
        EXPECT_TRUE(f.kit().largeBanner().shown) << c.name;
        EXPECT_EQ(f.wrapper().currentBanner(), Banner::Nothing) << c.name;
        // The looks at 40 ms and 60 ms lie on either side of the 50 ms hide, so a frame of
        // rounding does not matter.
        f.Ms(40);
        EXPECT_TRUE(f.kit().largeBanner().shown) << c.name;
        f.Ms(20);
        EXPECT_FALSE(f.kit().largeBanner().shown) << c.name << ": the large slot empties after 0.05 s";
        // 60 ms have passed, so this stops 10 ms before the show: for 200 it adds 130 and reaches
        // 190, for 110 it adds 40 and reaches 100. The next 20 ms step past it.
        f.Ms(c.showAfterMs - 70);
        // A reference, so the checks after the next wait see the slot's new contents.
        const BannerSlot& slot = c.largeSlot ? f.kit().largeBanner() : f.kit().banner();
        EXPECT_FALSE(slot.shown) << c.name;
        EXPECT_EQ(f.wrapper().currentBanner(), Banner::Nothing) << c.name;
        f.Ms(20);
        EXPECT_TRUE(slot.shown) << c.name;
        EXPECT_EQ(slot.size, c.size) << c.name;
        EXPECT_EQ(slot.position, c.position) << c.name;
        EXPECT_EQ(f.wrapper().currentBanner(), c.state) << c.name;
        // Despite its name, this already holds the size of the banner now on screen.
        EXPECT_EQ(f.wrapper().previousAdSize(), c.size) << c.name;
    }
}

TEST(AdsWrapper, AHideWithinTheDelayDoesNotCancelThePendingShow) {
    AdsFixture f;
    f.master().ShowBigBanner(); // pause
    f.Ms(100);
    f.master().HideAllBanner(); // resume
    EXPECT_FALSE(f.kit().banner().shown);
    EXPECT_FALSE(f.kit().largeBanner().shown);
    EXPECT_EQ(f.wrapper().currentBanner(), Banner::Nothing);
    // The show was due 200 ms after the request and the hide came at 100, so this wait ends at
    // 220, just past it.
    f.Ms(120);
    EXPECT_TRUE(f.kit().largeBanner().shown) << "the show still waiting runs";
    EXPECT_EQ(f.wrapper().currentBanner(), Banner::Big);
}

TEST(AdsWrapper, HideCurrentThenShowPreviousBringsBackWhatWasHidden) {
    struct Case {
        const char* name;
        void (*show)(AdsFixture&); // nullptr: nothing on screen
        bool respawn;
        // With respawn off the banner stays away and no line is logged; the line is expected only
        // when respawn is on and there was nothing to bring back.
        bool reappears;
        bool noAdLine;
    };
    const Case cases[] = {
        {"big, respawn", [](AdsFixture& f) { f.master().ShowBigBanner(); }, true, true, false},
        {"big, no respawn", [](AdsFixture& f) { f.master().ShowBigBanner(); }, false, false, false},
        {"smart, respawn", [](AdsFixture& f) { f.wrapper().TestingBannerButton(); }, true, true, false},
        {"nothing, respawn", nullptr, true, false, true},
    };
    for (const Case& c : cases) {
        AdsFixture f;
        f.wrapper().RespawnPreviousBanner = c.respawn;
        if (c.show) c.show(f);
        // Outlasts the longest show delay, 200 ms, so the banner is up before it is hidden.
        f.Ms(300);
        Banner before = f.wrapper().currentBanner();
        // A copy, unlike the reference taken later: the slot is about to be emptied, and its size
        // and position are needed for comparison.
        BannerSlot shown = before == Banner::Smart ? f.kit().banner() : f.kit().largeBanner();
        f.wrapper().HideCurrentBanner();
        EXPECT_EQ(f.wrapper().currentBanner(), Banner::Nothing) << c.name;
        EXPECT_EQ(f.wrapper().previousBanner(), before) << c.name;
        // The wrapper's state changes at once, but the slots are checked only after this wait,
        // which leaves room for a delayed hide.
        f.Ms(100);
        EXPECT_FALSE(f.kit().banner().shown || f.kit().largeBanner().shown) << c.name;
        f.wrapper().ShowPreviousCurrentBanner();
        f.Ms(300);
        EXPECT_EQ(f.wrapper().currentBanner(), c.reappears ? before : Banner::Nothing) << c.name;
        if (c.reappears) {
            const BannerSlot& now = before == Banner::Smart ? f.kit().banner() : f.kit().largeBanner();
            EXPECT_TRUE(now.shown) << c.name;
            EXPECT_EQ(now.size, shown.size) << c.name;
            EXPECT_EQ(now.position, shown.position) << c.name;
        }
        EXPECT_EQ(f.t.log.Contains("No Ad to show"), c.noAdLine) << c.name;
    }
}

TEST(AdsWrapper, TheAppOpenAdHidesAndBringsBackTheBannerThroughTheWrapper) {
    AdsFixture f;
    f.master().ShowBigBanner();
    f.Ms(300);
    f.kit().ReturnToForeground();
    EXPECT_FALSE(f.kit().largeBanner().shown);
    // The previous banner is recorded by the wrapper, which shows that the hide went through it
    // and not straight to the kit.
    EXPECT_EQ(f.wrapper().previousBanner(), Banner::Big);
    f.kit().CloseOverlay();
    // The banner returns through the wrapper's delayed show, so it needs time after the overlay
    // closes.
    f.Ms(300);
    EXPECT_TRUE(f.kit().largeBanner().shown);
    EXPECT_EQ(f.kit().largeBanner().size, AdSize::MediumRectangle());
}

// No frame runs between the call and the checks, so the show has no delay. The large slot is then
// filled while the wrapper still reports Nothing.
TEST(AdsWrapper, ThoraAlagSeCallKAroShowsAtOnceWithoutChangingTheState) {
    AdsFixture f;
    f.wrapper().ThoraAlagSeCallKAro();
    EXPECT_TRUE(f.kit().largeBanner().shown);
    EXPECT_EQ(f.kit().largeBanner().position, AdPosition::Top);
    EXPECT_EQ(f.wrapper().currentBanner(), Banner::Nothing);
}

// Consent is a comparison with 1, not a test for non-zero: a stored 2 is logged as 2 but gives no
// consent. An absent value is logged as 0.
TEST(AdsWrapper, TheKitIsInitialisedWithConsentExactlyWhenTheStoredValueIsOne) {
    struct Case {
        int stored; // -1: absent
        bool consent;
        const char* line;
    };
    const Case cases[] = {{-1, false, "Initialized with consent : 0"},
                          {0, false, "Initialized with consent : 0"},
                          {1, true, "Initialized with consent : 1"},
                          {2, false, "Initialized with consent : 2"}};
    for (const Case& c : cases) {
        // AdsFixture would load the menu in its constructor, before the value could be stored, so
        // the plain fixture is used.
        LevelFixture f;
        if (c.stored >= 0) f.t.engine.store().setInt("setConsent", c.stored);
        f.t.engine.LoadSceneNow(0);
        f.t.Frames(1);
        EXPECT_TRUE(f.t.engine.service<AdsKit>().initialized());
        EXPECT_EQ(f.t.engine.service<AdsKit>().consent(), c.consent) << c.stored;
        EXPECT_FALSE(f.t.log.Contains(c.line)) << "the completion comes a frame later";
        f.t.Frames(1);
        EXPECT_TRUE(f.t.log.Contains(c.line)) << c.stored;
    }
}

TEST(AdsWrapper, TheSharedInstancesSurviveSceneLoadsAndLaterCopiesStepAside) {
    LevelFixture f;
    // Capturing starts before the first load, so that the kit's one initialisation is in the
    // trace.
    test::TraceCapture trace(f.t.engine);
    f.t.engine.LoadSceneNow(0);
    f.t.Frames(1);
    // Raw pointers, kept only to compare identity after the later loads.
    AdsMaster* master = AdsMaster::Instance.get();
    AdsWrapper* wrapper = AdsWrapper::Instance().get();
    ASSERT_NE(master, nullptr);
    ASSERT_NE(wrapper, nullptr);
    f.LoadLevel(1); // holds copies of both
    f.t.Frames(1);
    f.t.engine.LoadSceneNow(0); // and the menu again
    f.t.Frames(2);

    EXPECT_EQ(AdsMaster::Instance.get(), master);
    EXPECT_EQ(AdsWrapper::Instance().get(), wrapper);
    int masters = 0, wrappers = 0;
    for (const auto& o : f.t.engine.objects()) {
        masters += o->GetComponent<AdsMaster>() ? 1 : 0;
        wrappers += o->GetComponent<AdsWrapper>() ? 1 : 0;
    }
    // The two are the surviving shared instance and the copy from the menu's second load; the
    // level's copy is gone.
    EXPECT_EQ(masters, 2) << "the menu's second AdsMaster stays in its scene, unused";
    EXPECT_EQ(wrappers, 1) << "later wrappers destroy their objects";
    int inits = 0;
    for (const auto& e : trace.Of("adskit"))
        inits += test::FieldStr(e, "op") == "init";
    // Three scene loads, each with its own copies, still initialise the kit once.
    EXPECT_EQ(inits, 1);
}

TEST(AdsWrapper, RequestsBeforeAnyWrapperStartsAreDroppedQuietly) {
    LevelFixture f;
    test::TraceCapture trace(f.t.engine);
    // This scene has an AdsMaster but no wrapper, so the requests have nothing to pass them on to
    // the kit.
    f.t.engine.scenes().AddCodeScene(
        7, "early", [](Engine& e) { e.CreateGameObject("AdsMaster").AddComponent<AdsMaster>(); });
    f.t.engine.LoadSceneNow(7);
    f.t.Frames(1);
    ASSERT_TRUE(AdsMaster::Instance);
    AdsMaster::Instance->ShowInterstitia();
    AdsMaster::Instance->ShowBigBanner();
    AdsMaster::Instance->HideAllBanner();
    // Gives a request that was merely delayed time to show up in the trace.
    f.t.Frames(30);
    EXPECT_TRUE(trace.Of("adskit").empty());
    EXPECT_EQ(f.t.log.Count(LogLevel::Error), 0);
}

TEST(AdsWrapper, RewardedAds) {
    AdsFixture f;
    Ref<Text> status = f.wrapper()._txtStatus;
    f.kit().rewardedReady = false;
    // Starts after the fixture has initialised the kit, so an empty trace means that no request
    // followed.
    test::TraceCapture trace(f.t.engine);
    f.wrapper().ShowRewardedAd();
    EXPECT_EQ(status->text(), "Show rewarded video not available popup");
    EXPECT_TRUE(trace.Of("adskit").empty()) << "the kit is not asked";

    f.kit().rewardedReady = true;
    f.wrapper().ShowRewardedAd();
    EXPECT_EQ(f.kit().overlay(), AdOverlay::Rewarded);
    f.t.Seconds(3.1);
    f.kit().CloseOverlay();
    EXPECT_TRUE(f.t.log.Contains("RewardedAdSuccessCalled"));
    EXPECT_EQ(status->text(), "Implement your reward here OR call from here");

    f.kit().rewardedReady = false;
    // Calling the kit directly skips the wrapper's own readiness check, which would have stopped
    // the request earlier.
    f.kit().ShowRewarded({}); // a failure inside the kit reaches the wrapper
    EXPECT_TRUE(f.t.log.Contains("rewarded ad not available, show UI accordingly"));
}

} // namespace
} // namespace tk
