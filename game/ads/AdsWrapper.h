#pragma once
// Keeps track of which banner is on screen and spaces banner changes out with short real-time delays
// before it calls the ads kit: a request empties the standard slot at once, the large slot 0.05 s
// later, and shows the new banner 0.11 s (standard) or 0.2 s (large) after the request. The delays
// run while game time is stopped, and a later request never cancels an earlier one still waiting.
// The first wrapper to start is the shared instance, carried over scene loads; a later one destroys
// its own object.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/menu/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/services/AdTypes.h"

namespace tk {

class Text;

class AdsWrapper : public Component {
public:
    enum class CurrentBanner : int32_t { Nothing = 0, Smart = 1, Big = 2 };
    /// How a rewarded video ended, for the game's reward listeners.
    enum class RewardOutcome { Earned, ClosedEarly, Unavailable };
    using RewardListener = std::function<void(RewardOutcome)>;

private:
    static inline Ref<AdsWrapper> instance;

public:
    /// The shared wrapper; null until the first wrapper starts.
    [[nodiscard]] static Ref<AdsWrapper> Instance() { return instance; }
    /// The store key of the player's ad consent.
    static inline const std::string ConsentValue = StoredKeys::kSetConsent;

    Ref<Text> _txtStatus;               ///< the rewarded ad's status line
    bool RespawnPreviousBanner = false; ///< ShowPreviousCurrentBanner brings back what was hidden

private:
    CurrentBanner _currentBanner = CurrentBanner::Nothing;
    CurrentBanner _previousBanner = CurrentBanner::Nothing;
    AdSize _prevoisAdSize;
    AdPosition _prevoisAdPos = AdPosition::Top;

public:
    void Start() override;

    void ShowBanner(AdSize size, AdPosition position);
    void ShowBigBanner(AdSize size, AdPosition position);
    void HideBanner();
    void HideBigBanner();
    void HideAllBanner();
    void ShowInterstitial();
    void ShowRewardedAd();
    void RewardedAdSuccessCalled();
    void RewardedAdNotAvailable();
    /// A rewarded video was closed, or skipped, before it earned its reward.
    void RewardedAdClosedEarly();
    /// Tells `listener` how every later rewarded video ends (after the wrapper's own handling),
    /// for as long as `owner` lives.
    void ListenForReward(Ref<Component> owner, RewardListener listener);
    /// The ads kit, before its app-open ad.
    void HideCurrentBanner();
    /// The ads kit, when its app-open ad is closed.
    void ShowPreviousCurrentBanner();
    void TestingBannerButton();
    void TestingBigBannerButton();
    void ThoraAlagSeCallKAro();

    // What the wrapper believes is on screen (for tests and tools).
    [[nodiscard]] CurrentBanner currentBanner() const { return _currentBanner; }
    [[nodiscard]] CurrentBanner previousBanner() const { return _previousBanner; }
    [[nodiscard]] AdSize previousAdSize() const { return _prevoisAdSize; }
    [[nodiscard]] AdPosition previousAdPosition() const { return _prevoisAdPos; }

private:
    Sequence WaitForSecondsAndExecuteRealTime(float waitTime, std::function<void()> _action);
    void TellRewardListeners(RewardOutcome outcome);

    struct Listening {
        Ref<Component> owner;
        RewardListener listener;
    };
    std::vector<Listening> m_rewardListeners;
};

} // namespace tk
