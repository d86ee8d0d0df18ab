/*
 * Writes a log line for the reward selected in the component's field, or one saying that no video
 * is available; nothing is granted here. The selection is read at each call, so changing the field
 * takes effect at the next one.
 */
#include "game/ads/RewardsCallbacks.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace tk {

// The names stand in the order of the enumerators' values, 0 to 3, so index 2 is "Revive". A new
// enumerator needs its name at the same position and a higher count().
template <>
struct EnumNames<RewardsCallbacks::RewardEntity> {
    static constexpr bool known = true;
    static const char* const* names() {
        static const char* const n[] = {"Coins500", "Coins1000", "Revive", "AnyReward"};
        return n;
    }
    static int count() { return 4; }
};

TK_COMPONENT(RewardsCallbacks) {
    r.field("_rewardEntity", &RewardsCallbacks::_rewardEntity);
    r.op("VideoNotAvailable", &RewardsCallbacks::VideoNotAvailable);
    r.op("RewardingHere", &RewardsCallbacks::RewardingHere);
}

void RewardsCallbacks::VideoNotAvailable() {
    log().Info("call Video not Available From Your Code");
}

void RewardsCallbacks::RewardingHere() {
    switch (_rewardEntity) {
    case RewardEntity::Coins500:
        log().Info("Implement 500 addition here or call another script");
        break;
    case RewardEntity::Coins1000:
        log().Info("Implement 1000 addition here or call another script");
        break;
    case RewardEntity::Revive:
        log().Info("Implement Revive player here or call another script");
        break;
    case RewardEntity::AnyReward:
        log().Info("Implement Any Reward here or call another script");
        break;
    }
}

} // namespace tk
