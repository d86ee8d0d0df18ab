/*
 * Makes the level-start call on a bare object holding the component and checks that the analytics
 * service recorded exactly one event, made of the three expected strings.
 */
#include <gtest/gtest.h>

#include "game/ads/FireBaseCustomCallings.h"
#include "platform/services/ParamAnalytics.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

TEST(FireBaseCustomCallings, LevelStartCallLogsTheOneParameterEvent) {
    test::TestEngine t;
    t.Make("Analytics").AddComponent<FireBaseCustomCallings>().LevelStartCall();
    const auto& sent = t.engine.service<ParamAnalytics>().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (ParamAnalytics::Event{"LevelProgression", "Started", "Level1"}));
}

} // namespace
} // namespace tk
