#pragma once
// Placeholders for what a rewarded ad should grant: they only log what a reward would do. Nothing in
// the game calls them; they are there for buttons.

#include <cstdint>

#include "platform/core/Component.h"

namespace tk {

class RewardsCallbacks : public Component {
public:
    enum class RewardEntity : int32_t { Coins500 = 0, Coins1000 = 1, Revive = 2, AnyReward = 3 };

    RewardEntity _rewardEntity = RewardEntity::Coins500;

    void VideoNotAvailable();
    void RewardingHere();
};

} // namespace tk
