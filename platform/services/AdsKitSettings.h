#pragma once
// The handle scripts and test scenes have on the ads kit: bindable operations that change what the ad
// network has ready, simulate the game returning to the foreground, or close the ad on screen. It
// holds no fields, so a copy in a reloaded scene changes nothing by being there.

#include "platform/core/Component.h"

namespace tk {

class AdsKitSettings : public Component {
public:
    /// Whether an interstitial is ready (false: requests go to the kit's fall-back).
    void SetInterstitialReady(bool ready);
    /// Whether a rewarded ad is ready.
    void SetRewardedReady(bool ready);
    /// The app-open permission flag.
    void SetAppOpenAllowed(bool allowed);
    /// The game returns to the foreground (may show the app-open ad).
    void ReturnToForeground();
    /// Closes the full-screen ad on screen, as its close button does.
    void CloseAd();
};

} // namespace tk
