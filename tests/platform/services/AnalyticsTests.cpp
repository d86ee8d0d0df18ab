/*
 * Sends events through two separate analytics services on one engine, then checks what each
 * service kept and what the shared trace recorded.
 */
#include <gtest/gtest.h>

#include "platform/services/Analytics.h"
#include "platform/services/ParamAnalytics.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

// The calls alternate between the services, which is what makes the order worth checking: each
// list holds its own service's events, while the trace holds all three as sent. The kinds
// "analytics" and "analytics2" tell them apart there. The first service takes one ready-made name,
// the second an event, a parameter and a value.
TEST(Analytics, BothServicesKeepAndTraceWhatWasSentInOrder) {
    test::TestEngine t;
    test::TraceCapture trace(t.engine);
    Analytics& engineService = t.engine.service<Analytics>();
    ParamAnalytics& second = t.engine.service<ParamAnalytics>();
    engineService.CustomEvent("LevelProgression:Level3Started");
    second.LogEvent("LevelProgression", "Started", "Level1");
    engineService.CustomEvent("LevelProgression:Level3Level Complete");

    EXPECT_EQ(engineService.sent(), (std::vector<std::string>{"LevelProgression:Level3Started",
                                                              "LevelProgression:Level3Level Complete"}));
    ASSERT_EQ(second.sent().size(), 1u);
    EXPECT_EQ(second.sent()[0], (ParamAnalytics::Event{"LevelProgression", "Started", "Level1"}));

    ASSERT_EQ(trace.events.size(), 3u);
    EXPECT_EQ(trace.events[0].kind, "analytics");
    EXPECT_EQ(test::FieldStr(trace.events[0], "name"), "LevelProgression:Level3Started");
    EXPECT_EQ(trace.events[1].kind, "analytics2");
    EXPECT_EQ(test::FieldStr(trace.events[1], "event"), "LevelProgression");
    EXPECT_EQ(test::FieldStr(trace.events[1], "param"), "Started");
    EXPECT_EQ(test::FieldStr(trace.events[1], "value"), "Level1");
    EXPECT_EQ(test::FieldStr(trace.events[2], "name"), "LevelProgression:Level3Level Complete");
}

} // namespace
} // namespace tk
