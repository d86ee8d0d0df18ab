#pragma once
// The ads kit stand-in: two banner slots (standard and large), interstitial and rewarded ads whose
// readiness is a setting, and the app-open ad with its permission flag. A shown full-screen ad is an
// overlay that takes every press until the player closes it (the pointer target "AdClose" or the
// close corner at the top right). Callbacks into the game run on the main thread. Every request is
// traced as `adskit` (op, and consent / size / position / ready where they apply).

#include <functional>
#include <memory>

#include "platform/core/EngineService.h"
#include "platform/services/AdTypes.h"
#include "platform/ui/UiSystem.h"

namespace tk {

class Engine;

enum class AdOverlay { None, Interstitial, Rewarded, AppOpen };

/// What one banner slot shows.
struct BannerSlot {
    bool shown = false;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

class AdsKit : public EngineService {
public:
    /// The pointer target that closes a shown full-screen ad.
    static constexpr const char* kCloseTarget = "AdClose";
    /// The close button of a full-screen ad, reference pixels: the top-right corner of the screen.
    static constexpr Rect kCloseButton{UiSystem::kReferenceWidth - 96, 0, 96, 96};

    explicit AdsKit(Engine& engine);

    /// Runs the completion calls queued since the last frame.
    void BeginFrame() override;

    // Settings: what the ad network would have ready. Scripts change them through AdsKitSettings.
    bool interstitialReady = true; ///< false: interstitial requests go to `interstitialFallback`
    bool rewardedReady = true;     ///< false: rewarded requests fail (`rewardedUnavailable`)
    bool appOpenAllowed = true;    ///< the app-open permission flag (cleared around video ads)
    double rewardedSeconds = 3;    ///< real seconds a rewarded ad must show to count as watched

    // Hooks the game sets.
    std::function<void()> interstitialFallback; ///< the video ad handler, when no interstitial is ready
    std::function<void()> beforeAppOpen;        ///< the game hides its banners
    std::function<void()> afterAppOpen;         ///< the game shows them again
    std::function<void()> rewardedUnavailable;  ///< a rewarded ad failed to show
    std::function<void()> rewardedDismissed;    ///< a rewarded ad was closed before it earned its reward

    /// Sets the network up with or without the user's consent; `onComplete` runs at the next frame.
    void Initialize(bool consent, std::function<void()> onComplete);
    [[nodiscard]] bool initialized() const { return m_initialized; }
    [[nodiscard]] bool consent() const { return m_consent; }
    /// The consent prompt's answer, for the requests from now on.
    void SetConsent(bool consent) { m_consent = consent; }

    /// Shows a banner of `size` at `position` in the standard slot until hidden.
    void ShowBanner(AdSize size, AdPosition position);
    void HideBanner();
    /// Shows a banner of `size` at `position` in the large slot until hidden.
    void ShowLargeBanner(AdSize size, AdPosition position);
    void HideLargeBanner();
    [[nodiscard]] const BannerSlot& banner() const { return m_banner; }
    [[nodiscard]] const BannerSlot& largeBanner() const { return m_largeBanner; }

    /// Shows a ready interstitial; with none ready calls `interstitialFallback` (if set). Dropped
    /// while another full-screen ad is up.
    void ShowInterstitial();
    [[nodiscard]] bool isRewardedReady() const { return rewardedReady; }
    /// Shows a rewarded ad; `onReward` runs when it is closed after `rewardedSeconds`, and
    /// `rewardedDismissed` when it is closed sooner.
    void ShowRewarded(std::function<void()> onReward);
    /// The game came back to the foreground: shows the app-open ad when allowed and nothing else is
    /// up, calling `beforeAppOpen` first and `afterAppOpen` once it is closed.
    void ReturnToForeground();

    [[nodiscard]] AdOverlay overlay() const { return m_overlay; }
    /// Real seconds the full-screen ad on screen has been up (0 when none is).
    [[nodiscard]] double overlaySeconds() const;
    /// Closes the full-screen ad on screen, as the player's close button does.
    void CloseOverlay();

private:
    void Open(AdOverlay kind);
    void Call(const std::function<void()>& fn, const char* what);
    bool FilterPointer(const PointerEvent& event);

    Engine& m_engine;
    bool m_initialized = false;
    bool m_consent = false;
    BannerSlot m_banner;
    BannerSlot m_largeBanner;
    AdOverlay m_overlay = AdOverlay::None;
    double m_overlaySince = 0;
    std::function<void()> m_onReward;
    std::vector<std::function<void()>> m_posted;
    std::shared_ptr<UiSystem::PointerFilter> m_filter;
};

} // namespace tk
