/*
 * Registers operations by name and forwards each to the engine's AdsKit service, which holds all
 * the state. The setters affect only later requests: an ad already on screen stays up until it is
 * closed.
 */
#include "platform/services/AdsKitSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/services/AdsKit.h"

namespace tk {

TK_COMPONENT(AdsKitSettings) {
    // The quoted names are what bindings refer to, so renaming one breaks whatever is bound to it.
    r.op("SetInterstitialReady", &AdsKitSettings::SetInterstitialReady);
    r.op("SetRewardedReady", &AdsKitSettings::SetRewardedReady);
    r.op("SetAppOpenAllowed", &AdsKitSettings::SetAppOpenAllowed);
    r.op("ReturnToForeground", &AdsKitSettings::ReturnToForeground);
    r.op("CloseAd", &AdsKitSettings::CloseAd);
}

void AdsKitSettings::SetInterstitialReady(bool ready) {
    engine().service<AdsKit>().interstitialReady = ready;
}

void AdsKitSettings::SetRewardedReady(bool ready) {
    engine().service<AdsKit>().rewardedReady = ready;
}

void AdsKitSettings::SetAppOpenAllowed(bool allowed) {
    engine().service<AdsKit>().appOpenAllowed = allowed;
}

void AdsKitSettings::ReturnToForeground() {
    engine().service<AdsKit>().ReturnToForeground();
}

void AdsKitSettings::CloseAd() {
    engine().service<AdsKit>().CloseOverlay();
}

} // namespace tk
