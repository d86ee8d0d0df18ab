/*
 * Turns parameterless ad requests into wrapper calls with the banner size and position fixed here.
 * The operations are also registered by name, and every forwarding method looks the wrapper up
 * afresh, so a request made before the wrapper has started does nothing and is not queued.
 */
#include "game/ads/AdsMaster.h"

#include "game/ads/AdsWrapper.h"
#include "platform/core/Reflect.h"

namespace tk {

// The names are listed in the order of the enum values, 0 to 8, so value 4 reads "Plus100Coins"; a
// new value needs its name at the same position and a higher count.
template <>
struct EnumNames<AdsMaster::RewardedVideoType> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"None",      "OneEnergy",     "Coin2xReward",
                                        "Plus2Gems", "Plus100Coins",  "Plus5Coins",
                                        "Coins500",  "RewardedVideo", "TryOnce"};
        return n;
    }
    static int count() { return 9; }
};

TK_COMPONENT(AdsMaster) {
    r.field("rewardedVideoType", &AdsMaster::rewardedVideoType);
    r.op("ShowInterstitia", &AdsMaster::ShowInterstitia);
    r.op("ShowBanner", &AdsMaster::ShowBanner);
    r.op("ShowBigBanner", &AdsMaster::ShowBigBanner);
    r.op("HideAllBanner", &AdsMaster::HideAllBanner);
    r.op("ShowReward", &AdsMaster::ShowReward);
    r.op("GiveReward", &AdsMaster::GiveReward);
}

void AdsMaster::Awake() {
    if (Instance) return;
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdsMaster::ShowInterstitia() {
    if (AdsWrapper* wrapper = AdsWrapper::Instance().get()) wrapper->ShowInterstitial();
}

void AdsMaster::ShowBanner() {
    // The wrapper records this banner as Big, so HideBigBanner takes it down, not HideBanner.
    if (AdsWrapper* wrapper = AdsWrapper::Instance().get())
        wrapper->ShowBigBanner(AdSize::Banner(), AdPosition::Top);
}

void AdsMaster::ShowBigBanner() {
    if (AdsWrapper* wrapper = AdsWrapper::Instance().get())
        wrapper->ShowBigBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
}

void AdsMaster::HideAllBanner() {
    if (AdsWrapper* wrapper = AdsWrapper::Instance().get()) {
        wrapper->HideBanner();
        wrapper->HideBigBanner();
    }
}

} // namespace tk
