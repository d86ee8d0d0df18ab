#pragma once
// Connects the game to the second ad network's video-ads service. The first handler to wake becomes
// the shared instance, survives every scene load, initialises the service, loads the full-screen
// placement once the service is ready and shows every placement the moment it has loaded. It is the
// ads kit's fall-back when the kit has no full-screen ad ready. A video stops game time while it
// plays; a completed rewarded video is reported to the ad wrapper.
//
// While a video plays the handler holds a stop of game time (Time::BeginStop) instead of writing the
// time scale: when it ends, game time runs at whatever factor the game set, so a level paused or
// ended behind the video stays stopped, and an exit prompt opened over the video keeps time stopped
// until it closes too, whichever of the two ends first.
//
// The service is initialised only once the player has answered the ads consent question (at once
// when it was answered in an earlier run), and is told the answer; until then no video is loaded.

#include <string>

#include "platform/core/Component.h"
#include "platform/services/VideoAdsListener.h"

namespace tk {

class AdsWrapper;
class Text;

class VideoAdsHandler : public Component, public VideoAdsListener {
public:
    static inline Ref<VideoAdsHandler> Instance; ///< the shared handler; null until the first wakes

private:
    // The game's ids at the service come from the build settings (settings/build-settings.json).
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _gameId;

public:
    bool _testMode = true; ///< test advertisements; false also when the build settings' testMode is
    std::string Rewarded_ID = "Rewarded_Android";
    std::string Interstitial_ID = "Interstitial_Android";
    Ref<Text> _rewardedReadyStatus; ///< set in the scene; unused

    void Awake() override;
    /// Initialises the service once the consent question has been answered, if Awake had to wait.
    void Update() override;

    void InitializeAds();
    void LoadInerstitialAd();
    void LoadRewardedAd();
    void LoadBannerAd() {}
    void OnBannerLoaded() {}
    void OnBannerError(const std::string& /*message*/) {}
    /// Lets the ads kit show its app-open ad again (3 s of game time after a video).
    void Lateee();

    void OnInitializationComplete() override;
    void OnInitializationFailed(VideoAdsInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, VideoAdsLoadError error,
                          const std::string& message) override;
    void OnShowFailure(const std::string& placementId, VideoAdsShowError error,
                       const std::string& message) override;
    void OnShowStart(const std::string& placementId) override;
    void OnShowClick(const std::string& placementId) override;
    void OnShowComplete(const std::string& placementId, VideoAdsCompletionState state) override;

    /// The game id chosen at the last initialisation.
    [[nodiscard]] const std::string& gameId() const { return _gameId; }
    /// A handler removed while its video plays must not hold game time for good.
    void OnDestroy() override;

private:
    /// Tells the shared ad wrapper, if there is one, how a rewarded video ended.
    void TellWrapper(void (AdsWrapper::*call)());
    /// True once the consent prompt has had its answer, in this run or an earlier one.
    [[nodiscard]] bool ConsentAnswered();

    bool m_waitingForConsent = false; ///< Initialise when the consent question is answered
};

} // namespace tk
