#include <functional>

#include <gtest/gtest.h>

#include "platform/core/Reflect.h"
#include "platform/services/VideoAdsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

constexpr const char* kInterstitial = "Interstitial_Android";
constexpr const char* kRewarded = "Rewarded_Android";

// Writes every listener call as one line, with the real time it arrived at; optionally chains like
// the game's handler (load once initialised, show once loaded).
class Recorder : public VideoAdsListener {
public:
    explicit Recorder(Engine& engine) : m_engine(engine) {}

    std::vector<std::string> calls;
    std::vector<double> times;
    bool inCall = false; ///< set around calls into the service: no listener call may arrive then
    bool arrivedInCall = false;
    std::string loadOnInit; ///< placement to load when initialisation completes
    bool showOnLoad = false;

    void OnInitializationComplete() override {
        Note("init complete");
        if (!loadOnInit.empty()) ads().Load(loadOnInit, *this);
    }
    void OnInitializationFailed(VideoAdsInitError error, const std::string& message) override {
        Note(std::string("init failed ") + VideoAdsName(error) + ": " + message);
    }
    void OnAdLoaded(const std::string& placementId) override {
        Note("loaded " + placementId);
        if (showOnLoad) ads().Show(placementId, *this);
    }
    void OnAdFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                          const std::string& message) override {
        Note("load failed " + placementId + " " + VideoAdsName(error) + ": " + message);
    }
    void OnShowFailure(const std::string& placementId, VideoAdsShowError error,
                       const std::string& message) override {
        Note("show failed " + placementId + " " + VideoAdsName(error) + ": " + message);
    }
    void OnShowStart(const std::string& placementId) override { Note("start " + placementId); }
    void OnShowClick(const std::string& placementId) override { Note("click " + placementId); }
    void OnShowComplete(const std::string& placementId, VideoAdsCompletionState state) override {
        Note("complete " + placementId + " " + VideoAdsName(state));
    }

private:
    VideoAdsService& ads() { return m_engine.service<VideoAdsService>(); }
    void Note(std::string line) {
        if (inCall) arrivedInCall = true;
        calls.push_back(std::move(line));
        times.push_back(m_engine.time().realtimeSinceStartup());
    }
    Engine& m_engine;
};

// One engine with the service, a recorder and the trace; each case of a table gets its own.
struct Rig {
    TestEngine t;
    VideoAdsService& ads = t.engine.service<VideoAdsService>();
    Recorder rec{t.engine};
    TraceCapture trace{t.engine.trace()};

    // Each call into the service checks that no listener call arrives inside it.
    void Initialize(const std::string& gameId) {
        rec.inCall = true;
        ads.Initialize(gameId, true, rec);
        rec.inCall = false;
    }
    void Load(const std::string& placement) {
        rec.inCall = true;
        ads.Load(placement, rec);
        rec.inCall = false;
    }
    void Show(const std::string& placement) {
        rec.inCall = true;
        ads.Show(placement, rec);
        rec.inCall = false;
    }
    void InitializedAndLoaded(std::initializer_list<const char*> placements) {
        Initialize("0000000");
        t.Seconds(1);
        for (const char* p : placements)
            Load(p);
        t.Seconds(1.5);
        rec.calls.clear();
        rec.times.clear();
    }
    std::vector<std::string> VideoEvents() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.OfKind("video")) {
            std::string line = Field(e, "event") + " " + Field(e, "placement");
            if (Field(e, "state") != "<missing>") line += " " + Field(e, "state");
            if (Field(e, "error") != "<missing>") line += " " + Field(e, "error");
            out.push_back(line);
        }
        return out;
    }
    ~Rig() { EXPECT_FALSE(rec.arrivedInCall) << "a listener call arrived inside the call"; }
};

class VideoAds : public ::testing::Test, public Rig {};

TEST_F(VideoAds, AFullCycleReportsInOrderAtTheSimulatedTimes) {
    rec.loadOnInit = kInterstitial;
    rec.showOnLoad = true;
    Initialize("0000000");
    EXPECT_FALSE(ads.isInitialized());
    t.Frames(1);
    EXPECT_TRUE(rec.calls.empty()) << "initialisation takes half a second";

    t.Seconds(8);
    EXPECT_TRUE(ads.isInitialized());
    ASSERT_EQ(rec.calls, (std::vector<std::string>{"init complete", "loaded Interstitial_Android",
                                                   "start Interstitial_Android",
                                                   "complete Interstitial_Android Completed"}));
    const double frame = TestEngine::kFrame;
    EXPECT_NEAR(rec.times[0], 0.5, frame);
    EXPECT_NEAR(rec.times[1], 1.5, frame);
    EXPECT_NEAR(rec.times[2], rec.times[1] + frame, 1e-9) << "the show starts the frame after it is asked";
    EXPECT_NEAR(rec.times[3], rec.times[2] + 5.0, frame);
    EXPECT_FALSE(ads.isPlaying());
    EXPECT_FALSE(ads.isLoaded(kInterstitial)) << "a shown video is used up";

    EXPECT_EQ(VideoEvents(), (std::vector<std::string>{"initialized ", "loaded Interstitial_Android",
                                                       "started Interstitial_Android",
                                                       "completed Interstitial_Android completed"}));
    auto init = trace.OfKind("video")[0];
    EXPECT_EQ(Field(init, "gameId"), "0000000");
    EXPECT_EQ(Field(init, "testMode"), "true");
}

TEST_F(VideoAds, ResultsKnownAtOnceStillArriveInTheNextFrame) {
    Load(kInterstitial); // not initialised: known at once
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(ads.pendingCalls(), 1u);
    t.Frames(1);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{
                  "load failed Interstitial_Android NotInitialized: the service is not initialised"}));
    EXPECT_NEAR(rec.times[0], TestEngine::kFrame, 1e-9);
}

TEST_F(VideoAds, TheVideoRunsOnRealTimeWhileGameTimeStands) {
    InitializedAndLoaded({kInterstitial});
    t.engine.time().SetTimeScale(0);
    Show(kInterstitial);
    t.Seconds(5.5);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"start Interstitial_Android",
                                                   "complete Interstitial_Android Completed"}));
}

// Each failure a test can ask for, and each the service finds by itself.
TEST_F(VideoAds, FailuresReachTheRightListenerCall) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> act;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"initialisation asked to fail",
         [](Rig& f) {
             f.ads.SetFailInitialization(true);
             f.Initialize("0000000");
         },
         {"init failed InternalError: simulated initialisation failure"}},
        {"empty game id",
         [](Rig& f) { f.Initialize(""); },
         {"init failed InvalidArgument: the game id is empty"}},
        {"show before initialisation",
         [](Rig& f) { f.Show(kInterstitial); },
         {"show failed Interstitial_Android NotInitialized: the service is not initialised"}},
        {"empty placement id",
         [](Rig& f) {
             f.InitializedAndLoaded({});
             f.Load("");
         },
         {"load failed  InvalidArgument: the placement id is empty"}},
        {"next load asked to fail, once",
         [](Rig& f) {
             f.InitializedAndLoaded({});
             f.ads.FailNextLoad();
             f.Load(kInterstitial);
             f.Load(kRewarded);
         },
         {"load failed Interstitial_Android NoFill: simulated: no advertisement to fill the placement",
          "loaded Rewarded_Android"}},
        {"show of a placement that never loaded",
         [](Rig& f) {
             f.InitializedAndLoaded({kInterstitial});
             f.Show(kRewarded);
         },
         {"show failed Rewarded_Android NotReady: the placement has not loaded"}},
        {"next show asked to fail uses up the loaded video",
         [](Rig& f) {
             f.InitializedAndLoaded({kInterstitial});
             f.ads.FailNextShow();
             f.Show(kInterstitial);
             f.t.Frames(1);
             f.Show(kInterstitial);
         },
         {"show failed Interstitial_Android VideoPlayerError: simulated: the video player failed",
          "show failed Interstitial_Android NotReady: the placement has not loaded"}},
        {"a second show while one is on screen",
         [](Rig& f) {
             f.InitializedAndLoaded({kInterstitial, kRewarded});
             f.Show(kInterstitial);
             f.Show(kRewarded);
         },
         {"start Interstitial_Android",
          "show failed Rewarded_Android AlreadyShowing: 'Interstitial_Android' is on screen",
          "complete Interstitial_Android Completed"}},
        {"next show asked to end indeterminate, once",
         [](Rig& f) {
             f.InitializedAndLoaded({kInterstitial, kRewarded});
             f.ads.EndNextShowIndeterminate();
             f.Show(kInterstitial);
             f.t.Seconds(6);
             f.Show(kRewarded);
         },
         {"start Interstitial_Android", "complete Interstitial_Android Indeterminate",
          "start Rewarded_Android", "complete Rewarded_Android Completed"}},
        {"placement ids are exact",
         [](Rig& f) {
             f.InitializedAndLoaded({kRewarded});
             f.Show("rewarded_android");
         },
         {"show failed rewarded_android NotReady: the placement has not loaded"}},
    };
    for (const Case& c : cases) {
        Rig fresh;
        c.act(fresh);
        fresh.t.Seconds(7);
        EXPECT_EQ(fresh.rec.calls, c.calls) << c.name;
    }
}

TEST_F(VideoAds, AFailedInitialisationCanBeTriedAgain) {
    ads.SetFailInitialization(true);
    Initialize("0000000");
    t.Seconds(1);
    EXPECT_FALSE(ads.isInitialized());
    ads.SetFailInitialization(false);
    Initialize("0000000");
    t.Seconds(1);
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_EQ(VideoEvents(), (std::vector<std::string>{"init_failed  InternalError", "initialized "}));
}

TEST_F(VideoAds, ThePlayerSkipsAndTheOverlayKnowsHowFarItGot) {
    InitializedAndLoaded({kRewarded});
    EXPECT_EQ(ads.progress(), 0);
    EXPECT_EQ(ads.playingPlacement(), "");
    Show(kRewarded);
    EXPECT_FALSE(ads.isPlaying()) << "not on screen until it starts";
    t.Frames(1);
    ASSERT_TRUE(ads.isPlaying());
    t.Seconds(2);
    EXPECT_EQ(ads.playingPlacement(), kRewarded);
    EXPECT_NEAR(ads.progress(), 0.4, 0.01);
    EXPECT_NEAR(ads.remainingSeconds(), 3.0, 0.05);

    EXPECT_TRUE(ads.Skip());
    EXPECT_FALSE(ads.isPlaying()) << "the overlay goes at once";
    EXPECT_FALSE(ads.Skip());
    EXPECT_TRUE(t.log.Contains("skip with no video playing"));
    EXPECT_EQ(rec.calls.back(), "start Rewarded_Android") << "the completion comes in the next frame";
    double skippedAt = t.engine.time().realtimeSinceStartup();
    t.Frames(1);
    EXPECT_EQ(rec.calls.back(), "complete Rewarded_Android Skipped");
    EXPECT_NEAR(rec.times.back(), skippedAt + TestEngine::kFrame, 1e-9);
    t.Seconds(5);
    EXPECT_EQ(rec.calls.size(), 2u) << "no second completion when the video's time runs out";
    EXPECT_EQ(VideoEvents().back(), "completed Rewarded_Android skipped");
}

TEST_F(VideoAds, ASkippedVideoAskedToEndIndeterminateEndsIndeterminate) {
    InitializedAndLoaded({kInterstitial});
    ads.EndNextShowIndeterminate();
    Show(kInterstitial);
    t.Seconds(1);
    ASSERT_TRUE(ads.Skip());
    t.Frames(1);
    EXPECT_EQ(rec.calls.back(), "complete Interstitial_Android Indeterminate");
    EXPECT_EQ(VideoEvents().back(), "completed Interstitial_Android indeterminate");
}

TEST_F(VideoAds, ClicksComeBeforeTheCompletionOfTheSameFrame) {
    InitializedAndLoaded({kInterstitial});
    EXPECT_FALSE(ads.Click());
    Show(kInterstitial);
    t.Seconds(1);
    EXPECT_TRUE(ads.Click());
    EXPECT_TRUE(ads.Click());
    EXPECT_TRUE(ads.Skip());
    EXPECT_FALSE(ads.Click()) << "no video after the skip";
    t.Frames(1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"start Interstitial_Android", "click Interstitial_Android",
                                                   "click Interstitial_Android",
                                                   "complete Interstitial_Android Skipped"}));
    EXPECT_EQ(VideoEvents().back(), "completed Interstitial_Android skipped");
    EXPECT_EQ(VideoEvents()[VideoEvents().size() - 2], "clicked Interstitial_Android");
}

TEST_F(VideoAds, AnEmptyVideoEndsTheFrameAfterItStarts) {
    ads.SetSimulation({-1, 0, -3});
    EXPECT_EQ(ads.simulation().initSeconds, 0);
    EXPECT_EQ(ads.simulation().videoSeconds, 0);
    rec.loadOnInit = kInterstitial;
    rec.showOnLoad = true;
    Initialize("0000000");
    t.Frames(4);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"init complete", "loaded Interstitial_Android",
                                                   "start Interstitial_Android",
                                                   "complete Interstitial_Android Completed"}));
    for (size_t i = 0; i < rec.times.size(); ++i)
        EXPECT_NEAR(rec.times[i], (static_cast<double>(i) + 1) * TestEngine::kFrame, 1e-9) << "one a frame";
}

// A component that listens, as the game's video ad handler does.
class ListeningComponent : public Component, public VideoAdsListener {
public:
    static inline std::vector<std::string> heard;
    Ref<GameObject> target; ///< left empty to make a listener call fail

    void OnInitializationComplete() override { heard.push_back("init complete"); }
    void OnInitializationFailed(VideoAdsInitError, const std::string&) override {
        heard.push_back("init failed");
    }
    void OnAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, VideoAdsLoadError, const std::string&) override {
        heard.push_back("load failed " + p);
    }
    void OnShowFailure(const std::string& p, VideoAdsShowError, const std::string&) override {
        heard.push_back("show failed " + p);
    }
    void OnShowStart(const std::string& p) override {
        heard.push_back("start " + p);
        target->SetActive(false); // throws: the engine logs it and abandons this call only
    }
    void OnShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnShowComplete(const std::string& p, VideoAdsCompletionState) override {
        heard.push_back("complete " + p);
    }
};

TK_COMPONENT(ListeningComponent) {
    r.field("target", &ListeningComponent::target);
}

TEST_F(VideoAds, ADestroyedListenerComponentIsNotCalled) {
    ListeningComponent::heard.clear();
    GameObject& handler = t.Make("Handler");
    auto& listener = handler.AddComponent<ListeningComponent>();
    ads.Initialize("0000000", true, listener);
    t.engine.Destroy(listener);
    t.Seconds(1);
    EXPECT_TRUE(ListeningComponent::heard.empty());
    EXPECT_TRUE(ads.isInitialized()) << "the service initialised all the same";
    EXPECT_TRUE(t.log.Contains("was destroyed; its call is dropped"));
}

TEST_F(VideoAds, AListenerDestroyedDuringTheVideoLeavesTheServiceReady) {
    ListeningComponent::heard.clear();
    InitializedAndLoaded({kInterstitial, kRewarded});
    GameObject& handler = t.Make("Handler");
    auto& listener = handler.AddComponent<ListeningComponent>();
    ads.Show(kInterstitial, listener);
    t.Seconds(1);
    EXPECT_EQ(ListeningComponent::heard, (std::vector<std::string>{"start Interstitial_Android"}));
    EXPECT_TRUE(t.log.Contains("MissingReference: field 'target' of ListeningComponent on 'Handler'"))
        << "a failing listener call is logged and abandoned";
    t.engine.Destroy(handler);
    t.Seconds(5);
    EXPECT_EQ(ListeningComponent::heard.size(), 1u);
    EXPECT_FALSE(ads.isPlaying());

    Show(kRewarded);
    t.Seconds(6);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"start Rewarded_Android", "complete Rewarded_Android Completed"}));
}

TEST_F(VideoAds, APlayingVideoTakesEveryPressAndItsSkipTargetSkipsIt) {
    GameObject& canvas = t.Make("Canvas");
    canvas.AddComponent<Canvas>();
    Button& under = t.Make("Under", &canvas).AddComponent<Button>(); // covers the whole screen
    UiSystem& ui = t.engine.service<UiSystem>();
    InitializedAndLoaded({kRewarded});
    Show(kRewarded);
    t.Frames(1);
    ASSERT_TRUE(ads.isPlaying());

    ui.HandlePointer({true, "Under", {}, 0});
    ui.HandlePointer({true, "", {100, 100}, 1});
    EXPECT_FALSE(ui.isPressed(under)) << "nothing under the video takes a press";
    ui.HandlePointer({true, VideoAdsService::kSkipTarget, {}, 0});
    t.Frames(1);
    EXPECT_FALSE(ads.isPlaying());
    EXPECT_EQ(rec.calls.back(), "complete Rewarded_Android Skipped");

    ui.HandlePointer({true, "Under", {}, 0});
    EXPECT_TRUE(ui.isPressed(under)) << "presses reach the game again";
}

TEST_F(VideoAds, ErrorKindsAndStatesHaveNames) {
    EXPECT_STREQ(VideoAdsName(VideoAdsInitError::InternalError), "InternalError");
    EXPECT_STREQ(VideoAdsName(VideoAdsLoadError::NoFill), "NoFill");
    EXPECT_STREQ(VideoAdsName(VideoAdsShowError::AlreadyShowing), "AlreadyShowing");
    EXPECT_EQ(static_cast<int>(VideoAdsCompletionState::Skipped), 0);
    EXPECT_EQ(static_cast<int>(VideoAdsCompletionState::Completed), 1);
    EXPECT_EQ(static_cast<int>(VideoAdsCompletionState::Indeterminate), 2);
}

} // namespace
} // namespace tk
