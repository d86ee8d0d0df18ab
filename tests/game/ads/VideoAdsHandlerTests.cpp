// The video ad handler over the video-ads stand-in: the start-up cycle, the ads kit's fall-back, the
// rewarded placement, failures, the single shared handler and the time scale it gives back.

#include <gtest/gtest.h>

#include "game/ads/VideoAdsHandler.h"
#include "game/menu/StoredKeys.h"
#include "platform/services/AdsKit.h"
#include "platform/services/Application.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/ConsentPrompt.h"
#include "platform/services/VideoAdsService.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::LevelFixture;

// A level with the ad objects; the handler is added by the test. Init 0.5 s, load 1 s, video 2 s.
// The consent question was answered in an earlier run unless `consentAnswered` is false.
struct VideoFixture : LevelFixture {
    // The answered flag goes into the store before the level loads, and the simulated times are
    // set before any handler exists, so the start-up cycle sees both from its first step.
    explicit VideoFixture(bool consentAnswered = true) {
        if (consentAnswered) t.engine.store().setInt(ConsentPrompt::kAskedKey, 1);
        LoadLevel(1, {.startingcamera = true});
        service().SetSimulation({0.5, 1.0, 2.0});
    }
    VideoAdsHandler& AddHandler(const std::function<void(VideoAdsHandler&)>& setup = {}) {
        GameObject& o = t.Make("VideoAdsHandler");
        // Made inactive so that `setup` can change the component's fields before it wakes. The
        // handler starts its work on waking, so a value such as _testMode set afterwards would
        // come too late for the first initialisation.
        o.SetActive(false);
        VideoAdsHandler& h = o.AddComponent<VideoAdsHandler>();
        if (setup) setup(h);
        o.SetActive(true); // wakes
        return h;
    }
    VideoAdsService& service() { return t.engine.service<VideoAdsService>(); }
    AdsKit& kit() { return t.engine.service<AdsKit>(); }
    /// The `video` trace as "event:placement" lines.
    std::vector<std::string> Video() const {
        // An event without a placement keeps its colon, so the initialisation reads "initialized:"
        // in the expected lists.
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.Of("video"))
            out.push_back(test::Field(e, "event") + ":" + test::Field(e, "placement"));
        return out;
    }
    // The reward is recognised by this log text, so the spelling here has to stay the same as in
    // the logged line.
    bool Rewarded() const { return t.log.Contains("rewared Player"); }

    // Initialised before the constructor's body runs, so the capture is already listening while
    // the level loads.
    test::TraceCapture trace{t.engine};
};

// The simulated times add up: initialised at 0.5 s, loaded at 1.5 s, playing until about 3.5 s.
// The checks sit just before and after these moments, at 1.45, 1.55, 1.65 and 3.65 s.
TEST(VideoAdsHandler, StartUpInitialisesLoadsAndShowsTheFullScreenVideo) {
    VideoFixture f;
    VideoAdsHandler& h = f.AddHandler();
    EXPECT_EQ(VideoAdsHandler::Instance.get(), &h);
    EXPECT_EQ(f.service().gameId(), "0000000") << "the Android id off an iPhone";
    EXPECT_TRUE(f.service().testMode());
    f.t.Seconds(1.45);
    EXPECT_TRUE(f.kit().appOpenAllowed);
    f.t.Seconds(0.1);
    EXPECT_FALSE(f.kit().appOpenAllowed) << "cleared when the placement loads";
    f.t.Seconds(0.1);
    EXPECT_TRUE(f.service().isPlaying());
    EXPECT_EQ(f.timeScale(), 0);
    f.t.Seconds(2);
    EXPECT_EQ(f.Video(),
              (std::vector<std::string>{"initialized:", "loaded:Interstitial_Android",
                                        "started:Interstitial_Android", "completed:Interstitial_Android"}));
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_FALSE(f.Rewarded()) << "the full-screen placement grants nothing";
    // This brings the clock to 6.35 s, short of 3.52 + 3 = 6.52 s; the 0.3 s that follow pass it
    // at 6.65 s.
    f.t.Seconds(2.7); // the video completed at 3.52 s
    EXPECT_FALSE(f.kit().appOpenAllowed);
    f.t.Seconds(0.3);
    EXPECT_TRUE(f.kit().appOpenAllowed) << "3 s of game time after the video";
}

TEST(VideoAdsHandler, AReturnVisitInitialisesWithoutTheStartUpVideoAndLaterVideosStillPlay) {
    VideoFixture f;
    // Written before the handler is added, because the handler decides about the start-up video
    // from the store.
    f.t.engine.store().setInt(StoredKeys::kStartupSeen, 1);
    VideoAdsHandler& h = f.AddHandler();
    // A start-up video would run from about 1.5 s to 3.5 s, so at 3 s it would be caught playing.
    f.t.Seconds(3);
    EXPECT_TRUE(f.service().isInitialized());
    EXPECT_FALSE(f.service().isPlaying());
    EXPECT_EQ(f.Video(), std::vector<std::string>{"initialized:"});
    EXPECT_EQ(f.timeScale(), 1);
    h.LoadInerstitialAd(); // as the ads kit asks when it has no full-screen ad of its own
    // Initialisation is already done, so just the 1 s load lies between the request and the video.
    f.t.Seconds(1.2);
    EXPECT_TRUE(f.service().isPlaying());
}

TEST(VideoAdsHandler, OnAnIPhoneTheIPhoneIdIsUsed) {
    VideoFixture f;
    // The platform has to be named before the handler wakes: the id is checked with no time
    // passed, so it is chosen during AddHandler.
    f.t.engine.service<Application>().SetPlatformName(kPlatformIPhone);
    VideoAdsHandler& h = f.AddHandler();
    EXPECT_EQ(h.gameId(), "0000001");
    EXPECT_EQ(f.service().gameId(), "0000001");
}

// Tries the four combinations of the two flags; test mode is expected on for true and true alone.
TEST(VideoAdsHandler, TestModeNeedsBothTheSceneAndTheBuildSettings) {
    for (bool scene : {true, false})
        for (bool build : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << " build " << build);
            // A new fixture for each combination, so that no handler or service state carries over
            // from the one before.
            VideoFixture f;
            BuildSettingsValues settings;
            settings.testMode = build;
            f.t.engine.service<BuildSettings>().SetValues(settings);
            f.AddHandler([scene](VideoAdsHandler& h) { h._testMode = scene; });
            EXPECT_EQ(f.service().testMode(), scene && build);
        }
}

TEST(VideoAdsHandler, AVideoGivesBackTheTimeScaleFromBeforeItStarted) {
    VideoFixture f;
    f.AddHandler();
    f.t.Seconds(4); // the start-up video is over
    f.kit().interstitialReady = false;
    f.ui().LevelComplete(); // stops game time and asks for a full-screen ad: the kit falls back
    EXPECT_EQ(f.timeScale(), 0);
    // The load finishes although game time stands still, so the service does not run on scaled
    // time. Load and video take 1 + 2 = 3 s, and the two waits here cover 3.3 s.
    f.t.Seconds(1.2);
    EXPECT_TRUE(f.service().isPlaying());
    f.t.Seconds(2.1);
    ASSERT_EQ(f.Video().back(), "completed:Interstitial_Android");
    // The scale was 0 when this video started, so 0 is what it gives back. A handler that simply
    // set 1 would let the level run on behind the panel.
    EXPECT_EQ(f.timeScale(), 0) << "game time stays stopped behind the level-complete panel";
    EXPECT_TRUE(f.Open("LevelCompletePanel"));
    EXPECT_FALSE(f.kit().appOpenAllowed);
    f.t.Seconds(5);
    EXPECT_FALSE(f.kit().appOpenAllowed) << "the 3 s count game time, which stands still";
}

TEST(VideoAdsHandler, ATimeScaleSetWhileTheVideoPlayedIsLeftAsItIs) {
    VideoFixture f;
    f.AddHandler();
    f.t.engine.time().SetTimeScale(0); // a panel stopped game time before the video
    // Between the video's start at about 1.5 s and its end at about 3.5 s, so the scene load below
    // happens while it plays.
    f.t.Seconds(1.7);
    ASSERT_TRUE(f.service().isPlaying());
    f.LoadLevel(2, {.startingcamera = true}); // a scene loads behind the video and lets time run
    EXPECT_EQ(f.timeScale(), 0) << "game time stays stopped while the video plays";
    // Two different values: the scale in force, which the video holds at 0, and the setting
    // underneath, which the new scene put at 1. The setting comes into force once the video ends.
    EXPECT_EQ(f.t.engine.time().timeScaleSetting(), 1);
    f.t.Seconds(2.1);
    ASSERT_EQ(f.Video().back(), "completed:Interstitial_Android");
    EXPECT_EQ(f.timeScale(), 1);
}

TEST(VideoAdsHandler, AStopSetWhileTheVideoPlayedStands) {
    // The level fails behind the video (or its tutorial opens): the 0 it sets is not overwritten.
    VideoFixture f;
    f.AddHandler();
    // Shows that time was running before the video, so the 0 at the end can come from LevelFailed
    // and not from a restored earlier value.
    ASSERT_EQ(f.timeScale(), 1);
    f.t.Seconds(1.7);
    ASSERT_TRUE(f.service().isPlaying());
    f.ui().LevelFailed();
    f.t.Seconds(2.1);
    ASSERT_EQ(f.Video().back(), "completed:Interstitial_Android");
    EXPECT_EQ(f.timeScale(), 0) << "game time stays stopped behind the level-failed panel";
}

TEST(VideoAdsHandler, OnAFreshStartNoVideoComesBeforeTheConsentAnswer) {
    // The video covered the consent question on a fresh start.
    VideoFixture f(false);
    f.AddHandler();
    // Longer than the 3.5 s of a whole start-up cycle, so an empty trace means that the cycle was
    // held back and not that it was still on its way.
    f.t.Seconds(5);
    EXPECT_FALSE(f.service().isInitialized());
    EXPECT_TRUE(f.Video().empty());
    GameObject& prompt = f.t.Make("ConsentPrompt");
    ConsentPrompt& consent = prompt.AddComponent<ConsentPrompt>();
    // The prompt needs a frame to put its question before it can be answered.
    f.t.Frames(1);
    ASSERT_TRUE(consent.pending());
    consent.Accept();
    // The cycle starts from the answer: 0.5 s to initialise and 1 s to load, so the video is
    // playing 1.7 s later.
    f.t.Seconds(1.7);
    EXPECT_TRUE(f.service().isInitialized());
    EXPECT_TRUE(f.service().consent()) << "told the answer";
    EXPECT_TRUE(f.service().isPlaying());
    std::vector<TraceEvent> init = f.trace.Of("video");
    ASSERT_FALSE(init.empty());
    EXPECT_EQ(test::Field(init[0], "consent"), "true");
}

TEST(VideoAdsHandler, AnAnswerOfAnEarlierRunInitialisesAtOnceWithThatAnswer) {
    // The fixture marks the question as asked; this second key holds the answer itself, 0 for no
    // and 1 for yes. Both answers let initialisation go ahead.
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        VideoFixture f;
        f.t.engine.store().setInt(StoredKeys::kSetConsent, stored);
        f.AddHandler();
        f.t.Seconds(0.6);
        EXPECT_TRUE(f.service().isInitialized());
        EXPECT_EQ(f.service().consent(), stored == 1);
    }
}

TEST(VideoAdsHandler, OnlyACompletedRewardedPlacementRewards) {
    enum class End { Natural, Skipped, Indeterminate };
    struct Case {
        const char* rewardedId;
        End end;
        bool rewarded;
    };
    // The first three cases differ in how the video ends, the last one just in the case of the
    // id's letters.
    for (Case c :
         {Case{"Rewarded_Android", End::Natural, true}, Case{"Rewarded_Android", End::Skipped, false},
          Case{"Rewarded_Android", End::Indeterminate, false},
          Case{"rewarded_android", End::Natural, false}}) {
        SCOPED_TRACE(testing::Message() << c.rewardedId << " " << static_cast<int>(c.end));
        VideoFixture f;
        f.AddHandler();
        // Lets the start-up video finish at about 3.5 s, so that it cannot mix with the rewarded
        // one.
        f.t.Seconds(4);
        VideoAdsHandler& h = *VideoAdsHandler::Instance;
        h.Rewarded_ID = c.rewardedId;
        // Applies to the next show, so it has to be set before the load that leads to it.
        if (c.end == End::Indeterminate) f.service().EndNextShowIndeterminate();
        // The service's placement is always "Rewarded_Android": only an exact match counts.
        f.service().Load("Rewarded_Android", h);
        // Set by hand because at 4 s the 3 s wait after the start-up video is still running. The
        // false expected below then comes from this load.
        f.kit().appOpenAllowed = true;
        f.t.Seconds(1.1);
        EXPECT_FALSE(f.kit().appOpenAllowed);
        ASSERT_TRUE(f.service().isPlaying());
        if (c.end == End::Skipped) f.service().Skip();
        f.t.Seconds(2.1);
        // Skipped and indeterminate endings are traced as "completed:" too, so this line shows
        // that the video ended but not that it earned a reward.
        ASSERT_EQ(f.Video().back(), "completed:Rewarded_Android");
        EXPECT_EQ(f.Rewarded(), c.rewarded);
        // The status text has to change exactly when the reward is given, and stay as it was in
        // the other cases.
        EXPECT_EQ(AdsWrapper::Instance()->_txtStatus->text() ==
                      "Implement your reward here OR call from here",
                  c.rewarded);
        EXPECT_EQ(f.timeScale(), 1);
        f.t.Seconds(3.1);
        EXPECT_TRUE(f.kit().appOpenAllowed);
    }
}

TEST(VideoAdsHandler, LoadRewardedAdClearsTheAppOpenPermissionAndShowsTheRewardedVideo) {
    VideoFixture f;
    f.AddHandler();
    f.t.Seconds(4);
    VideoAdsHandler::Instance->LoadRewardedAd();
    EXPECT_FALSE(f.kit().appOpenAllowed);
    // Covers the 1 s load and the 2 s video with 0.2 s to spare.
    f.t.Seconds(3.2);
    EXPECT_EQ(f.Video().back(), "completed:Rewarded_Android");
    EXPECT_TRUE(f.Rewarded());
}

TEST(VideoAdsHandler, FailuresAreLoggedAndTouchNothingElse) {
    {
        VideoFixture f;
        // Each failure is armed before the handler is added, so that it strikes the start-up cycle
        // itself.
        f.service().SetFailInitialization(true);
        f.AddHandler();
        // Six times the 0.5 s an initialisation takes, which leaves room for a second attempt to
        // show up in the trace.
        f.t.Seconds(3);
        EXPECT_TRUE(f.t.log.Contains("InternalError - simulated initialisation failure"));
        EXPECT_EQ(f.Video(), std::vector<std::string>{"init_failed:"}) << "nothing is retried";
    }
    {
        VideoFixture f;
        f.service().FailNextLoad();
        f.AddHandler();
        f.t.Seconds(3);
        EXPECT_TRUE(f.t.log.Contains("Error showing Ad Unit Interstitial_Android: NoFill - "));
        EXPECT_EQ(f.timeScale(), 1);
    }
    {
        VideoFixture f;
        f.service().FailNextShow();
        f.AddHandler();
        // Neither 0 nor 1, so both a stop left behind and a reset to normal speed would be
        // noticed.
        f.t.engine.time().SetTimeScale(0.5f);
        f.t.Seconds(5);
        EXPECT_EQ(f.Video().back(), "show_failed:Interstitial_Android");
        EXPECT_EQ(f.timeScale(), 0.5f) << "a failed show leaves the time scale alone";
        EXPECT_FALSE(f.kit().appOpenAllowed) << "and the permission cleared until a video completes";
    }
}

TEST(VideoAdsHandler, ASecondHandlerRemovesOnlyItsOwnComponent) {
    VideoFixture f;
    VideoAdsHandler& first = f.AddHandler();
    f.t.Seconds(4);
    // Keeps the object and not the handler: the second component is removed within the next frame,
    // and a reference to it would dangle.
    GameObject& second = f.AddHandler().gameObject();
    f.t.Frames(1);
    EXPECT_EQ(VideoAdsHandler::Instance.get(), &first);
    EXPECT_FALSE(second.GetComponent<VideoAdsHandler>()) << "its component is gone";
    EXPECT_TRUE(second.activeSelf()) << "its object stays";
    EXPECT_TRUE(f.t.log.Contains("Advertisement is Initialized"));
    // Enough for a second initialisation of 0.5 s to appear in the trace, which the count below
    // would then find.
    f.t.Seconds(3);
    int initialisations = 0;
    for (const std::string& v : f.Video())
        initialisations += v == "initialized:";
    EXPECT_EQ(initialisations, 1);
}

TEST(VideoAdsHandler, TheSharedHandlerSurvivesSceneLoads) {
    VideoFixture f;
    VideoAdsHandler& h = f.AddHandler();
    f.LoadLevel(2, {.startingcamera = true});
    // Compared by address with the handler made in level 1, so another handler created for level 2
    // would not do.
    EXPECT_EQ(VideoAdsHandler::Instance.get(), &h);
    // With no full-screen ad of its own, the kit turns to the shared handler.
    f.kit().interstitialReady = false;
    f.kit().ShowInterstitial();
    f.t.Seconds(5);
    EXPECT_EQ(f.Video().back(), "completed:Interstitial_Android")
        << "the fall-back reaches it in the new scene";
}

} // namespace
} // namespace tk
