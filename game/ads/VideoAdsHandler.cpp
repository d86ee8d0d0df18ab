/*
 * Drives the video-ads service through its callbacks, from set-up to the end of each video. Awake
 * reads the settings and either initialises the service or leaves that to Update, which polls for
 * the consent answer. After that each step follows from a callback: a load request leads to
 * OnAdLoaded, which shows the placement, and the show callbacks stop and release game time.
 * Results of the rewarded placement go on to AdsWrapper. The kit's appOpenAllowed flag is cleared
 * around a video and set again by Lateee.
 */
#include "game/ads/VideoAdsHandler.h"

#include "game/ads/AdsWrapper.h"
#include "game/menu/StoredKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"
#include "platform/services/Application.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/ConsentPrompt.h"
#include "platform/services/VideoAdsService.h"
#include "platform/ui/Text.h"

namespace tk {

TK_COMPONENT(VideoAdsHandler) {
    r.field("_testMode", &VideoAdsHandler::_testMode);
    r.field("Rewarded_ID", &VideoAdsHandler::Rewarded_ID);
    r.field("Interstitial_ID", &VideoAdsHandler::Interstitial_ID);
    r.field("_rewardedReadyStatus", &VideoAdsHandler::_rewardedReadyStatus);
    r.op("InitializeAds", &VideoAdsHandler::InitializeAds);
    r.op("LoadInerstitialAd", &VideoAdsHandler::LoadInerstitialAd);
    r.op("LoadRewardedAd", &VideoAdsHandler::LoadRewardedAd);
    r.op("LoadBannerAd", &VideoAdsHandler::LoadBannerAd);
    r.op("OnBannerLoaded", &VideoAdsHandler::OnBannerLoaded);
    r.op("OnBannerError", &VideoAdsHandler::OnBannerError);
    r.op("Lateee", &VideoAdsHandler::Lateee);
}

void VideoAdsHandler::Awake() {
    const BuildSettingsValues& settings = engine().service<BuildSettings>().values();
    _androidGameId = settings.videoAds.androidGameId;
    _iOSGameId = settings.videoAds.iOSGameId;
    if (!settings.testMode) _testMode = false; // a build without test ads serves none here either
    if (!Instance) {
        Instance = this;
        DontDestroyOnLoad(gameObject());
        // The ads kit asks the shared handler for a video when it has no full-screen ad ready.
        engine().service<AdsKit>().interstitialFallback = [] {
            // Looks the shared handler up at the time of the call instead of capturing this one,
            // so the fall-back does nothing once the handler is gone.
            if (VideoAdsHandler* handler = Instance.get()) handler->LoadInerstitialAd();
        };
    } else {
        Destroy(*this); // only this component; its object stays
    }
    // The service is set up once per run: if that has already happened, this handler neither waits
    // for consent nor chooses a game id.
    if (engine().service<VideoAdsService>().isInitialized()) {
        log().Info("Advertisement is Initialized");
        return;
    }
    // No video before the player has answered the consent question: the first run waits for it.
    if (!ConsentAnswered()) {
        m_waitingForConsent = true;
        return;
    }
    InitializeAds();
}

// Tells whether the question was answered, not what the answer was. A refusal counts as answered
// too; the answer itself is under kSetConsent, which InitializeAds reads.
bool VideoAdsHandler::ConsentAnswered() {
    return store().getInt(ConsentPrompt::kAskedKey, 0) != 0;
}

// The flag is tested first, so the store is read each frame only while waiting. It is cleared
// before the call, so the service is initialised from here once.
void VideoAdsHandler::Update() {
    if (!m_waitingForConsent || !ConsentAnswered()) return;
    m_waitingForConsent = false;
    InitializeAds();
}

// Consent is passed on before Initialize, so that the service knows the answer when it starts. Any
// stored value but 1, or none, counts as no consent. Passing *this makes the handler the listener
// for the result.
void VideoAdsHandler::InitializeAds() {
    _gameId = engine().service<Application>().isIPhone() ? _iOSGameId : _androidGameId;
    VideoAdsService& service = engine().service<VideoAdsService>();
    service.SetConsent(store().getInt(StoredKeys::kSetConsent, 0) == 1);
    service.Initialize(_gameId, _testMode, *this);
}

void VideoAdsHandler::OnInitializationComplete() {
    log().Info("Video ads initialization complete.");
    // The start-up video belongs to the first visit: a returning player goes straight to the menu
    // (the videos that the game asks for later come as before).
    if (store().getInt(StoredKeys::kStartupSeen, 0) == 1) {
        log().Info("No start-up video on a return visit");
        return;
    }
    // Loading is enough to get the video on screen, because OnAdLoaded shows whatever arrives.
    LoadInerstitialAd();
}

void VideoAdsHandler::OnInitializationFailed(VideoAdsInitError error, const std::string& message) {
    log().Info(std::string("Video ads initialization failed: ") + VideoAdsName(error) + " - " + message);
}

void VideoAdsHandler::LoadInerstitialAd() {
    engine().service<VideoAdsService>().Load(Interstitial_ID, *this);
}

void VideoAdsHandler::LoadRewardedAd() {
    // Cleared at the request already, so that no app-open ad comes up while the rewarded video
    // loads. For an interstitial this happens only in OnAdLoaded.
    engine().service<AdsKit>().appOpenAllowed = false;
    engine().service<VideoAdsService>().Load(Rewarded_ID, *this);
}

void VideoAdsHandler::OnAdLoaded(const std::string& placementId) {
    engine().service<AdsKit>().appOpenAllowed = false;
    log().Info("Ad Loaded: " + placementId);
    engine().service<VideoAdsService>().Show(placementId, *this);
}

void VideoAdsHandler::OnAdFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                                       const std::string& message) {
    log().Info("Error showing Ad Unit " + placementId + ": " + VideoAdsName(error) + " - " + message);
    // Reward listeners wait only for the rewarded placement; a failed interstitial is just logged.
    if (placementId == Rewarded_ID) TellWrapper(&AdsWrapper::RewardedAdNotAvailable);
}

void VideoAdsHandler::OnShowFailure(const std::string& placementId, VideoAdsShowError error,
                                    const std::string& message) {
    log().Info("Error showing Ad Unit " + placementId + " (show failed): " + VideoAdsName(error) + " - " +
               message);
    if (placementId == Rewarded_ID) TellWrapper(&AdsWrapper::RewardedAdNotAvailable);
}

void VideoAdsHandler::OnShowStart(const std::string& placementId) {
    log().Info("Video ad started: " + placementId);
    // The stop is held under this handler's address, so OnShowComplete and OnDestroy must release
    // it with the same key.
    time().BeginStop(this);
}

void VideoAdsHandler::OnShowClick(const std::string& placementId) {
    log().Info("Video ad clicked: " + placementId);
}

// A rewarded video gives Earned when its state is Completed and ClosedEarly for any other state;
// an interstitial reports nothing to the wrapper. The wrapper's listeners run before EndStop, so
// game time is still held while they handle the outcome.
void VideoAdsHandler::OnShowComplete(const std::string& placementId, VideoAdsCompletionState state) {
    log().Info("Video ad completed: " + placementId + " (" + VideoAdsName(state) + ")");
    if (placementId == Rewarded_ID && state == VideoAdsCompletionState::Completed) {
        log().Info("rewared Player");
        // Checked, unlike scene references: without a wrapper the time scale must still come back.
        if (AdsWrapper* wrapper = AdsWrapper::Instance().get())
            wrapper->RewardedAdSuccessCalled();
        else
            log().Warning("No ad wrapper to reward the player");
    } else if (placementId == Rewarded_ID) {
        TellWrapper(&AdsWrapper::RewardedAdClosedEarly); // skipped or indeterminate: no reward
    }
    time().EndStop(this);
    // Scheduled after the stop is released, as the 3 seconds count in game time: if the game
    // itself is paused, app-open ads stay off until it has run that long.
    Invoke(&VideoAdsHandler::Lateee, 3);
}

// Runs as well for a handler that has shown no video, such as a surplus one removed in Awake, so
// EndStop is called here without a matching BeginStop.
void VideoAdsHandler::OnDestroy() {
    time().EndStop(this);
}

void VideoAdsHandler::Lateee() {
    engine().service<AdsKit>().appOpenAllowed = true;
}

// Takes a pointer to one of the wrapper's outcome methods, so the callers share one null check.
// Without a wrapper the outcome is dropped silently; OnShowComplete does its own lookup for an
// earned reward in order to log a warning.
void VideoAdsHandler::TellWrapper(void (AdsWrapper::*call)()) {
    if (AdsWrapper* wrapper = AdsWrapper::Instance().get()) (wrapper->*call)();
}

} // namespace tk
