/*
 * Checks the two text front ends of a headless run, the JSON-lines script parser and the
 * command-line parser, without starting an engine. Both follow one pattern: they return whether
 * the input was accepted, fill a result object on success and an error string on failure. The
 * tests read accepted input back field by field and compare refusals with the wording a user sees,
 * so changing a message in either parser means changing the tables here too.
 */
#include <gtest/gtest.h>

#include "platform/headless/CommandLine.h"
#include "platform/headless/Script.h"

namespace tk {
namespace {

// The text has nine lines of which the third is blank, so it gives eight actions, and the key
// action at index 2 carries line number 4.
TEST(Script, ReadsEveryActionKind) {
    std::string text = R"({"t": 0, "call": "UIController.PauseGame"}
{"t": 0.5, "call": "Beacon.SetSpeed", "arg": 0.5}

{"t": 1, "key": "W", "down": true}
{"t": 1, "pointer": "PauseButton", "down": false}
{"t": 2, "tap": "Play"}
{"t": 2, "axis": "Horizontal", "value": -1}
{"t": 3, "accel": [0.2, 0, -1]}
{"t": 4, "load": 2}
)";
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "s.jsonl", s, error)) << error;
    ASSERT_EQ(s.actions.size(), 8u);
    EXPECT_EQ(s.actions[0].target, "UIController");
    EXPECT_EQ(s.actions[0].op, "PauseGame");
    // A call without "arg" holds the empty alternative of the variant, which keeps it distinct
    // from a call given a number, such as the 0.5 of the next action.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.actions[0].arg));
    EXPECT_FLOAT_EQ(std::get<float>(s.actions[1].arg), 0.5f);
    EXPECT_EQ(s.actions[2].key, Key::W);
    EXPECT_EQ(s.actions[2].line, 4) << "blank lines count for line numbers";
    EXPECT_EQ(s.actions[4].kind, ScriptAction::Kind::Tap);
    EXPECT_FLOAT_EQ(s.actions[5].value, -1);
    EXPECT_EQ(s.actions[6].accel, (Vector3{0.2f, 0, -1}));
    EXPECT_EQ(s.actions[7].load, 2);
    EXPECT_DOUBLE_EQ(s.lastTime(), 4);
}

// A target is either an object's name or a point [x, z], and `hasPoint` tells which: the name
// leaves it false, while [12.5, -30] sets it and fills `point`.
TEST(Script, ReadsTheBotsRouteActions) {
    std::string text = R"({"t": 1, "driveTo": "DeliveryStation"}
{"t": 2, "stopAt": [12.5, -30]}
{"t": 3, "hold": "OilButton"}
{"t": 4, "hold": "DeliverButton", "for": 10.5}
)";
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "route.jsonl", s, error)) << error;
    ASSERT_EQ(s.actions.size(), 4u);
    EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::DriveTo);
    EXPECT_EQ(s.actions[0].target, "DeliveryStation");
    EXPECT_FALSE(s.actions[0].hasPoint);
    EXPECT_EQ(s.actions[1].kind, ScriptAction::Kind::StopAt);
    EXPECT_TRUE(s.actions[1].hasPoint);
    EXPECT_EQ(s.actions[1].point, (Vector2{12.5f, -30}));
    EXPECT_EQ(s.actions[2].kind, ScriptAction::Kind::Hold);
    // A negative `holdFor` stands for a missing "for". It cannot clash with a real limit, because
    // the parser refuses limits that are not positive.
    EXPECT_LT(s.actions[2].holdFor, 0) << "no limit: until the button hides";
    EXPECT_DOUBLE_EQ(s.actions[3].holdFor, 10.5);
}

// `reason` is the complete text after the file and line prefix, since the test compares the whole
// error and not a part of it.
struct BadLine {
    const char* text;
    const char* reason;
};

class BadScripts : public testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, NameFileLineAndReason) {
    Script s;
    std::string error;
    std::string text = std::string("{\"t\": 0, \"key\": \"A\", \"down\": true}\n") + GetParam().text + "\n";
    EXPECT_FALSE(ParseScript(text, "bad.jsonl", s, error));
    EXPECT_EQ(error, std::string("bad.jsonl:2: ") + GetParam().reason);
}

// Some rows also fix which check wins. The time -0.5 follows a line at 0 and so goes back in time
// as well, yet the error must be the one about negative times. The row with both "key" and "tap"
// must be refused for its two actions, not for a key that does not belong to one of them.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScripts,
    testing::Values(
        BadLine{R"({"t": 1, "call": "Pause"})", "\"call\" must be \"Name.Operation\", got \"Pause\""},
        BadLine{R"({"call": "A.B"})", "missing \"t\" (seconds since start)"},
        BadLine{R"({"t": 1})", "no action (call, key, pointer, tap, tapAt, axis, accel, load, screenshot, "
                               "driveTo, stopAt, hold)"},
        BadLine{R"({"t": 1, "key": "W", "tap": "X", "down": true})", "more than one action on a line"},
        BadLine{R"({"t": 1, "driveTo": ""})", "\"driveTo\" must name an object or be [x, z]"},
        BadLine{R"({"t": 1, "stopAt": [1, 2, 3]})", "\"stopAt\" must name an object or be [x, z]"},
        BadLine{R"({"t": 1, "hold": "OilButton", "for": 0})", "\"for\" must be a positive number of seconds"},
        BadLine{R"({"t": 1, "driveTo": "A", "for": 2})", "unknown key \"for\" for a driveTo action"},
        BadLine{R"({"t": 1, "key": "Q", "down": true})",
                "unknown key \"Q\" (Left, Right, Up, Down, W, A, S, D, Space, Escape)"},
        BadLine{R"({"t": 1, "key": "W"})", "a key action needs \"down\": true or false"},
        BadLine{R"({"t": 1, "axis": "Horizontal", "value": 2})", "axis values lie in -1..1"},
        BadLine{R"({"t": 1, "accel": [1, 2]})", "\"accel\" must be [x, y, z]"},
        BadLine{R"({"t": 1, "load": -1})", "\"load\" must be a build index"},
        BadLine{R"({"t": 1, "tap": "X", "down": true})", "unknown key \"down\" for a tap action"},
        BadLine{R"({"t": -0.5, "load": 1})", "\"t\" must not be negative"}));

// Times may repeat, as the accepted script above does at 1 and 2, but not decrease: 2 followed by
// 1 is refused at the second line.
TEST(Script, TimeMustNotGoBack) {
    Script s;
    std::string error;
    EXPECT_FALSE(ParseScript("{\"t\": 2, \"load\": 0}\n{\"t\": 1, \"load\": 0}\n", "x.jsonl", s, error));
    // `rfind(prefix, 0) == 0` means "starts with", so the rest of the message is left open here.
    EXPECT_EQ(error.rfind("x.jsonl:2: \"t\" goes back in time", 0), 0u) << error;
}

TEST(Script, SyntaxErrorsNameTheLine) {
    Script s;
    std::string error;
    EXPECT_FALSE(ParseScript("{\"t\": 0, \"load\": 0}\n{\"t\": 1, \n", "x.jsonl", s, error));
    // Only the start is compared, which leaves the detail after "not valid JSON" free to change.
    EXPECT_EQ(error.rfind("x.jsonl:2: not valid JSON", 0), 0u) << error;
}

// The goals a game names for --bot-goal.
const std::vector<std::string> kGoals = {"win", "lose", "quit"};

TEST(CommandLine, ReadsTheHeadlessOptions) {
    RunOptions o;
    std::string error;
    // The assertion must stop the test on failure, because `*o.until` is read below and has a
    // value only if the option was parsed.
    ASSERT_TRUE(ParseCommandLine({"--headless", "--scene", "3", "--script", "s.jsonl", "--trace", "-",
                                  "--until", "12.5", "--seed", "42", "--data-dir", "/tmp/d", "--scenes", "sc",
                                  "--frame-time", "0.02"},
                                 o, error))
        << error;
    EXPECT_EQ(o.mode, RunOptions::Mode::Headless);
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.script, "s.jsonl");
    EXPECT_EQ(o.trace, "-");
    EXPECT_DOUBLE_EQ(*o.until, 12.5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scenesDir, "sc");
    EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
    EXPECT_FALSE(o.bot);
    EXPECT_FALSE(o.traceTruck);

    // Fresh options for each parse, so that a flag set by an earlier command line cannot make a
    // later check pass.
    RunOptions b;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--bot-goal", "lose", "--trace-truck"}, b, error, kGoals))
        << error;
    EXPECT_TRUE(b.bot) << "a goal implies the bot";
    EXPECT_EQ(b.botGoal, "lose");
    EXPECT_TRUE(b.traceTruck);
    EXPECT_FALSE(b.botNovice);
    RunOptions n;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--bot-skill", "novice"}, n, error, kGoals)) << error;
    EXPECT_TRUE(n.bot && n.botNovice) << "a skill implies the bot";
    // The goals given by the caller are joined with "|" in the usage text, while the refusal of a
    // wrong goal lists them as "win, lose or quit".
    EXPECT_NE(UsageText(kGoals).find("[--bot [--bot-goal win|lose|quit]]"), std::string::npos)
        << "the usage names the game's goals";
}

TEST(CommandLine, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Errors are compared whole. The rows include the edges of the ranges: a frame time of 0 lies
    // just outside (0, 1], and "--seed" as the last argument has no value to take.
    for (const Case& c :
         std::vector<Case>{{{"--scene", "x"}, "--scene: expected a build index, got 'x'"},
                           {{"--until", "-1"}, "--until: expected seconds, got '-1'"},
                           {{"--frame-time", "0"}, "--frame-time: expected seconds in (0, 1], got '0'"},
                           {{"--seed"}, "--seed: expected a value"},
                           {{"--bot-goal", "draw"}, "--bot-goal: expected win, lose or quit, got 'draw'"},
                           {{"--bot-skill", "pro"}, "--bot-skill: expected novice or expert, got 'pro'"},
                           {{"--fly"}, "unknown argument '--fly'"}}) {
        RunOptions o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, o, error, kGoals));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace tk
