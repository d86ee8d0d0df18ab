/*
 * Runs the component once for each kind of reward listed and checks that its two calls leave
 * exactly two fixed lines in the info log.
 */
#include <gtest/gtest.h>

#include "game/ads/RewardsCallbacks.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

TEST(RewardsCallbacks, OnlyLogWhatARewardWouldDo) {
    using E = RewardsCallbacks::RewardEntity;
    const std::pair<E, const char*> cases[] = {
        {E::Coins500, "Implement 500 addition here or call another script"},
        {E::Coins1000, "Implement 1000 addition here or call another script"},
        {E::Revive, "Implement Revive player here or call another script"},
        {E::AnyReward, "Implement Any Reward here or call another script"},
    };
    for (const auto& [entity, line] : cases) {
        // A new engine for each case starts with an empty log, so the exact comparison sees this
        // case's lines alone, in call order.
        test::TestEngine t;
        RewardsCallbacks& r = t.Make("Rewards").AddComponent<RewardsCallbacks>();
        r._rewardEntity = entity;
        r.RewardingHere();
        r.VideoNotAvailable();
        EXPECT_EQ(t.log.Of(LogLevel::Info),
                  (std::vector<std::string>{line, "call Video not Available From Your Code"}));
    }
}

} // namespace
} // namespace tk
