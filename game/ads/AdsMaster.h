#pragma once
// The one ad placement object the rest of the game calls, always through AdsMaster::Instance. The
// first AdsMaster to wake becomes the shared instance and is carried over every scene load; a later
// one stays an ordinary object of its scene and is never used. Each request goes to the ad wrapper,
// and is dropped when no wrapper instance exists yet.

#include <cstdint>

#include "platform/core/Component.h"

namespace tk {

class AdsMaster : public Component {
public:
    enum class RewardedVideoType : int32_t {
        None = 0,
        OneEnergy = 1,
        Coin2xReward = 2,
        Plus2Gems = 3,
        Plus100Coins = 4,
        Plus5Coins = 5,
        Coins500 = 6,
        RewardedVideo = 7,
        TryOnce = 8,
    };

    static inline Ref<AdsMaster> Instance;
    RewardedVideoType rewardedVideoType = RewardedVideoType::None; ///< set in the scene; unused

    void Awake() override;

    void ShowInterstitia();
    /// The standard banner at the top, through the wrapper's large-banner path.
    void ShowBanner();
    /// The medium rectangle at the top right corner.
    void ShowBigBanner();
    /// Hides both banner slots at once.
    void HideAllBanner();
    void ShowReward() {}
    void GiveReward() {}
};

} // namespace tk
