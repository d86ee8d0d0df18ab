// Script lines handed to a running game: due at the moment they arrive plus their own times, among
// the actions of the script it started with.

#include <gtest/gtest.h>

#include "platform/headless/ScriptPlayer.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

Script Parse(const std::string& text) {
    Script s;
    std::string error;
    EXPECT_TRUE(ParseScript(text, "test", s, error)) << error;
    return s;
}

TEST(ScriptPlayer, InsertedLinesAreDueFromTheMomentTheyArrive) {
    test::TestEngine t;
    Input& input = t.engine.input();
    ScriptPlayer& player = t.engine.service<ScriptPlayer>();
    player.SetScript(Parse(R"({"t": 1.0, "axis": "Horizontal", "value": 1}
{"t": 4.0, "axis": "Horizontal", "value": -1}
)"));
    player.QueueDue(1.0);
    EXPECT_EQ(input.axis("Horizontal"), 1);

    // Arrives at 2 s: its 0.5 s falls before the script's own 4 s line, its 3 s after it.
    player.Insert(Parse(R"({"t": 0.5, "axis": "Vertical", "value": 1}
{"t": 3.0, "axis": "Vertical", "value": 0.5}
)"),
                  2.0);
    player.QueueDue(2.4);
    EXPECT_EQ(input.axis("Vertical"), 0) << "not due before 2.5 s";
    player.QueueDue(2.5);
    EXPECT_EQ(input.axis("Vertical"), 1);
    player.QueueDue(4.0);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    EXPECT_EQ(input.axis("Vertical"), 1) << "the appended 3 s line is due at 5 s";
    EXPECT_FALSE(player.finished());
    player.QueueDue(5.0);
    EXPECT_EQ(input.axis("Vertical"), 0.5f);
    EXPECT_TRUE(player.finished());
}

} // namespace
} // namespace tk
