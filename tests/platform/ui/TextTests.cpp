/*
 * Checks which text changes reach the trace: a string that differs from the current one is
 * recorded with its object and value, while repeats and strings set during scene building are not.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

TEST(Text, EveryChangeOfTheStringIsTracedOnce) {
    test::TestEngine t;
    test::TraceCapture trace(t.engine);
    Text& text = t.Make("DeliveryText").AddComponent<Text>();
    text.SetText("1/3");
    text.SetText("1/3"); // no change
    text.SetText("2/3");
    auto events = trace.Of("text");
    // Three calls give two events because the second call repeats "1/3". The size is asserted
    // first since the next lines index into the list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(test::FieldStr(events[0], "object"), "DeliveryText");
    EXPECT_EQ(test::FieldStr(events[0], "value"), "1/3");
    EXPECT_EQ(test::FieldStr(events[1], "value"), "2/3");
    EXPECT_EQ(text.text(), "2/3");
}

TEST(Text, StringsSetWhileASceneIsBuiltAreNotChanges) {
    test::TestEngine t;
    test::TraceCapture trace(t.engine);
    t.engine.scenes().AddCodeScene(
        0, "s", [](Engine& e) { e.CreateGameObject("Title").AddComponent<Text>().SetText("Tanker Run"); });
    t.engine.LoadSceneNow(0);
    EXPECT_TRUE(trace.Of("text").empty());
    EXPECT_EQ(t.engine.Find("Title")->GetComponent<Text>()->text(), "Tanker Run");
}

} // namespace
} // namespace tk
