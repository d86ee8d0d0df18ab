// Script lines handed to a running game: due at the moment they arrive plus their own times, among
// the actions of the script it started with.

#include <gtest/gtest.h>

#include "platform/headless/ScriptPlayer.h"
#include "support/TempDir.h"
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

namespace tk {
namespace {

// A script file played a line at a time, with the command line's screenshots and lines handed in
// later among its actions: the same order as a script held whole, the file's own lines first among
// those of the same time.
TEST(ScriptPlayer, AStreamedScriptPlaysInTimeOrderAmongTheActionsAddedToIt) {
    test::TempDir dir;
    std::string file = dir.Write("s.jsonl", R"({"t": 1.0, "axis": "Horizontal", "value": 1}

{"t": 2.0, "screenshot": "a.png"}
{"t": 4.0, "axis": "Horizontal", "value": -1}
)");
    test::TestEngine t;
    Input& input = t.engine.input();
    ScriptPlayer& player = t.engine.service<ScriptPlayer>();
    player.SetOutputs(dir.path(), "");
    player.StreamScript(file);
    ScriptAction shot;
    shot.kind = ScriptAction::Kind::Screenshot;
    shot.t = 2.0;
    shot.target = "/elsewhere/b.png"; // the command line's: anywhere
    player.AddScreenshots({shot});
    player.Insert(Parse(R"({"t": 0.5, "axis": "Vertical", "value": 1})"), 3.0);

    player.QueueDue(1.0);
    EXPECT_EQ(input.axis("Horizontal"), 1);
    player.QueueDue(2.0);
    EXPECT_EQ(player.TakeDueScreenshots(), (std::vector<std::string>{dir.File("a.png"), "/elsewhere/b.png"}));
    player.QueueDue(3.5);
    EXPECT_EQ(input.axis("Vertical"), 1);
    EXPECT_EQ(input.axis("Horizontal"), 1);
    EXPECT_FALSE(player.finished());
    player.QueueDue(4.0);
    EXPECT_EQ(input.axis("Horizontal"), -1);
    EXPECT_TRUE(player.finished());
}

} // namespace
} // namespace tk
