/*
 * Feeds values out of range, over-deep nesting and misplaced files to the readers of scenes, build
 * lists, input scripts and settings, and expects a refusal that names the place. Most tests are
 * tables: a loop sets up each case afresh, runs the reader and searches its report for the
 * expected text, so a report may hold more than that text. Scene cases pass through both the check
 * and the build, which have to agree on refusing. One test runs the other way, parsing valid
 * script lines, formatting them and parsing them again to show that no value changes.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/headless/Script.h"
#include "platform/scene_io/BuildList.h"
#include "platform/scene_io/Json.h"
#include "platform/services/BuildSettings.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

// Builds balanced brackets, so Nested(3) is "[[[]]]". The result is valid JSON, which leaves the
// depth as its one fault. The depth must not be negative, as the cast would turn it into a huge
// length.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Joins the problems into one text, a line for each, so that a search finds the expected words
// whichever problem holds them. No problems give an empty string.
std::string Problems(const std::vector<SceneProblem>& problems) {
    std::string out;
    for (const SceneProblem& p : problems)
        out += p.ToString() + "\n";
    return out;
}

// One object of a scene, with the given transform and components written as JSON.
std::string Scene(const std::string& objects) {
    // The argument goes between the array brackets as it stands: several objects are passed with
    // their commas, and an empty string makes a valid scene without objects.
    return R"({"objects": [)" + objects + "]}";
}

// Runs each scene through CheckScenes and then BuildSceneFile: the first must report the expected
// text, the second must return false and leave the engine without objects.
TEST(BadInput, EverySceneValueThatWouldAbortALoadIsALocatedError) {
    struct Case {
        const char* name;
        std::string scene;
        std::string expected; ///< in the report: file, place and what is wrong
    };
    // A valid collider for the cases that need one beside the faulty part. In the truck and
    // trailer cases it is component 1, after the Rigidbody, which is why their errors name
    // components[2].
    const std::string box = R"({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})";
    // The limits differ in kind. 1e999 overflows a double and fails in the parser, at column 29
    // where the number starts; 1e39 fits a double but not a float; 1e7 fits a float but exceeds
    // the physics bound. Some faults show only along the parents: scales of 5000 and 5000 multiply
    // to 25,000,000, and 0.01 times 0.01 gives 0.0001, below 0.001, though each scale passes
    // alone. A mass of 1e-45 is above 0 as a float, so a plain test for a positive mass would let
    // it through.
    const std::vector<Case> cases = {
        {"a number beyond double range",
         Scene("{\"id\": \"a\",\n \"transform\": {\"position\": [1e999, 0, 0]}}"),
         "scene.json:2:29: syntax error: number overflow parsing '1e999'"},
        {"nesting far beyond any scene's",
         Scene(R"({"id": "a", "components": [{"type": "BoxCollider", "fields": {"size": )" + Nested(100000) +
               "}}]}"),
         "nested deeper than 256 levels"},
        {"a float field beyond float range",
         Scene(R"({"id": "a", "components": [{"type": "Rigidbody", "fields": {"mass": 1e300}}]})"),
         "scene.json: objects[0].components[0].fields.mass: number out of the float range"},
        {"a vector entry beyond float range",
         Scene(R"({"id": "a", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1e39, 1]}}]})"),
         "objects[0].components[0].fields.size[1]: number out of the float range"},
        {"a position beyond the world", Scene(R"({"id": "a", "transform": {"position": [0, 0, 3e10]}})"),
         "objects[0].transform.position: position beyond"},
        {"a rotation beyond float range", Scene(R"({"id": "a", "transform": {"rotation": [0, 1e39, 0]}})"),
         "objects[0].transform.rotation: rotation beyond"},
        {"a scale beyond any", Scene(R"({"id": "a", "transform": {"scale": [1, 1e6, 1]}})"),
         "objects[0].transform.scale: scale beyond"},
        {"offsets that add up along the parents",
         Scene(R"({"id": "a", "transform": {"scale": [5000, 1, 5000]}},
                  {"id": "b", "parent": "a", "transform": {"scale": [5000, 1, 1]}, "components": [)" +
               box + R"(]})"),
         "objects[1].transform.scale: with its parents' scales the object is scaled beyond"},
        {"a collider larger than the physics takes",
         Scene(R"({"id": "a", "components": [{"type": "BoxCollider", "fields": {"size": [1e7, 1, 1]}}]})"),
         "objects[0].components[0].fields.size[0]: a value of 1e+07 is beyond what the physics takes"},
        {"a mass larger than the physics takes",
         Scene(R"({"id": "a", "components": [{"type": "Rigidbody", "fields": {"mass": 1e20}}]})"),
         "fields.mass: a value of 1e+20 is beyond"},
        {"a scale of 0", Scene(R"({"id": "a", "transform": {"scale": [1, 0, 1]}})"),
         "objects[0].transform.scale: a scale below 0.001 leaves the object without size"},
        {"scales that shrink to nothing along the parents",
         Scene(R"({"id": "a", "transform": {"scale": [0.01, 1, 1]}},
                  {"id": "b", "parent": "a", "transform": {"scale": [0.01, 1, 1]}})"),
         "objects[1].transform.scale: with its parents' scales the object is scaled below 0.001"},
        {"a denormal mass, above 0 and far below any body's",
         Scene(R"({"id": "a", "components": [{"type": "Rigidbody", "fields": {"mass": 1e-45}}]})"),
         "fields.mass: a Rigidbody's mass must be at least 0.1"},
        {"a truck that cannot move",
         Scene(R"({"id": "a", "components": [{"type": "Rigidbody"}, )" + box +
               R"(, {"type": "VehiclePhysics", "fields": {"topSpeed": 0}}]})"),
         "objects[0].components[2].fields.topSpeed: topSpeed lies in 1..1000, got 0"},
        {"a truck that cannot steer",
         Scene(R"({"id": "a", "components": [{"type": "Rigidbody"}, )" + box +
               R"(, {"type": "VehiclePhysics", "fields": {"steerResponse": 0}}]})"),
         "fields.steerResponse: steerResponse lies in 0.1..1000, got 0"},
        {"a trailer hitched to its own body",
         Scene(R"({"id": "trailer", "components": [{"type": "Rigidbody"}, )" + box +
               R"(, {"type": "TrailerHitch", "fields": {"truck": {"ref": "trailer"}}}]})"),
         "objects[0].components[2].fields.truck: a TrailerHitch cannot hitch its own body"},
        {"a prefab outside the prefab folder", Scene(R"({"id": "a", "prefab": "../../etc/passwd"})"),
         "objects[0].prefab: prefab name \"../../etc/passwd\" climbs out"},
        {"an absolute prefab name", Scene(R"({"id": "a", "prefab": "/tmp/x"})"), "is an absolute path"},
        {"a prefab name longer than any file name",
         Scene(R"({"id": "a", "prefab": ")" + std::string(5000, 'p') + "\"}"),
         "is longer than 200 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // CheckScenes starts from the build list, so the scene under test has to be entered there
        // to be read at all.
        dir.Write("build.json", R"({"scenes": [{"index": 0, "file": "scene.json"}]})");
        dir.Write("scene.json", c.scene);
        std::vector<SceneProblem> problems = CheckScenes(dir.path());
        // The text is taken before the build below, which is handed the same vector, so the search
        // covers what the check alone reported.
        std::string report = Problems(problems);
        EXPECT_NE(report.find(c.expected), std::string::npos)
            << "wanted: " << c.expected << "\ngot: " << report;
        TestEngine t;
        // The vector already holds the check's problems, so the build is judged by its return
        // value and by the objects left in the engine.
        EXPECT_FALSE(BuildSceneFile(t.engine, dir.File("scene.json"), dir.File("prefabs"), problems));
        EXPECT_TRUE(t.engine.objects().empty()) << "a refused scene builds nothing";
    }
}

// Each case makes a build list with a single entry whose file name is unusable. ReadBuildList must
// name the reason and return no entry for it. The last part replaces the list itself with a
// folder.
TEST(BadInput, BuildListEntriesStayInsideTheScenesFolder) {
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    };
    // The first three names and the control character are refused for how they are written; the
    // folder, the FIFO and the link for what is found on disk under an acceptable name.
    const std::vector<Case> cases = {
        {"climbing out", "../outside.json", "scenes[0].file: the scene's file name climbs out with \"..\""},
        {"an absolute path", "/etc/hostname", "scenes[0].file: the scene's file name is an absolute path"},
        {"a name no filesystem takes", std::string(5000, 'x') + ".json", "is longer than 200 characters"},
        {"a control character", "a\nb.json", "holds a character other than"},
        {"a folder, not a file", "sub", "which is a folder, not a regular file"},
        {"a FIFO, not a file", "fifo.json", "which is a FIFO, not a regular file"},
        {"a link out of the scenes folder", "link.json", "which is a link to "},
        {"a missing file", "gone.json", "names a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The file outside the scenes folder really exists and is a valid scene, so the climbing
        // name and the link cannot be refused merely because their target is missing.
        dir.Write("outside.json", Scene(""));
        dir.Write("scenes/sub/scene.json", Scene(""));
        // Opening a FIFO for reading normally blocks until a writer appears. A reader that opened
        // the file before looking at its type would hang here instead of failing.
        mkfifo(dir.File("scenes/fifo.json").c_str(), 0644);
        std::filesystem::create_symlink(dir.File("outside.json"), dir.File("scenes/link.json"));
        std::string entry = c.file;
        // A raw newline is not allowed inside a JSON string, so it is written as a backslash and
        // an "n"; otherwise the list would fail as bad syntax before its name was looked at. In
        // "a\nb.json" the newline at index 1 becomes those two characters, and the next search,
        // again from index 1, finds none and ends the loop.
        for (size_t at = 0; (at = entry.find('\n', at)) != std::string::npos;)
            entry.replace(at, 1, "\\n");
        dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "file": ")" + entry + "\"}]}");
        std::vector<SceneProblem> problems;
        std::vector<BuildEntry> entries = ReadBuildList(dir.File("scenes"), problems);
        EXPECT_TRUE(entries.empty());
        std::string report = Problems(problems);
        EXPECT_NE(report.find(c.expected), std::string::npos)
            << "wanted: " << c.expected << "\ngot: " << report;
    }
    TempDir dir;
    // Writing a file below "build.json" makes that name a folder, so the list exists but cannot be
    // read as a file.
    dir.Write("scenes/build.json/x", "");
    std::vector<SceneProblem> problems;
    ReadBuildList(dir.File("scenes"), problems);
    EXPECT_NE(Problems(problems).find("build.json: cannot open the file (a folder, not a regular file)"),
              std::string::npos)
        << Problems(problems);
}

// A link inside the scenes folder may point within it, never out of it: a prefab that is a link to
// another file is refused by name, and nothing of that file is read or quoted.
TEST(BadInput, LinksInTheScenesFolderStayInsideIt) {
    TempDir dir;
    // The text is not JSON. A reader that followed the link would fail on it with a syntax error
    // that could quote the text, and the last expectation looks for these words in the report.
    dir.Write("secret.json", "the outside file's own words");
    dir.Write("scenes/prefabs/real.json", Scene(R"({"id": "r", "name": "Real"})"));
    std::filesystem::create_symlink(dir.File("secret.json"), dir.File("scenes/prefabs/out.json"));
    std::filesystem::create_symlink(dir.File("scenes/prefabs/real.json"), dir.File("scenes/prefabs/in.json"));
    // Object 0 uses the link that stays inside and object 1 the one that leaves, so the index in
    // the report tells which link was refused.
    dir.Write("scenes/scene.json", Scene(R"({"id": "a", "prefab": "in"}, {"id": "b", "prefab": "out"})"));
    dir.Write("scenes/build.json", R"({"scenes": [{"index": 0, "file": "scene.json"}]})");
    std::string report = Problems(CheckScenes(dir.File("scenes")));
    EXPECT_NE(report.find("objects[1].prefab: prefab \"out\": "), std::string::npos) << report;
    // The report gives the resolved target, so the expected path is resolved too; the temporary
    // folder may itself be reached through a link.
    EXPECT_NE(report.find("is a link to " + std::filesystem::canonical(dir.File("secret.json")).string()),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("objects[0]"), std::string::npos) << "a link within the folder is fine: " << report;
    EXPECT_EQ(report.find("own words"), std::string::npos) << report;
}

// Each case is one faulty line in a script, which ParseScript must refuse with the file name and
// line number. The last part passes a folder to LoadScript in place of a script file.
TEST(BadInput, ScriptLinesOutOfRangeAreLocatedErrors) {
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    };
    // Several values are ordinary numbers that only their use rules out: 1e8 seconds is a finite
    // time but beyond 36000, and 3000000000 is an integer but above the 32-bit maximum of
    // 2147483647. The build index is 2 to the power 64, minus 1, which would become -1 if it were
    // narrowed to a signed integer before the range check.
    const std::vector<Case> cases = {
        {"a time beyond double range", R"({"t": 1e999, "key": "W", "down": true})",
         "s.jsonl:2: not valid JSON: number overflow parsing '1e999'"},
        {"a time no run reaches", R"({"t": 1e8, "key": "W", "down": true})",
         "s.jsonl:2: \"t\" is beyond 36000 seconds"},
        {"nesting beyond the bound", R"({"t": 1, "call": "A.B", "arg": )" + Nested(300) + "}",
         "s.jsonl:2: not valid JSON: nested deeper than 256 levels"},
        {"an axis value beyond float range", R"({"t": 1, "axis": "Horizontal", "value": 1e300})",
         "s.jsonl:2: axis values lie in -1..1"},
        {"an axis no device feeds", R"({"t": 1, "axis": "Throttle", "value": 1})",
         "s.jsonl:2: unknown axis \"Throttle\" (Horizontal, Vertical, Accelerate, Brake, HandBrake)"},
        {"tilt beyond any device's", R"({"t": 1, "accel": [1e300, 0, 0]})",
         "s.jsonl:2: \"accel\" components lie in"},
        {"an integer argument beyond 32 bits", R"({"t": 1, "call": "A.B", "arg": 3000000000})",
         "s.jsonl:2: \"arg\" must be a boolean, a 32-bit integer"},
        {"a float argument beyond float range", R"({"t": 1, "call": "A.B", "arg": 1e300})",
         "s.jsonl:2: \"arg\""},
        {"a build index beyond the list's bound", R"({"t": 1, "load": 18446744073709551615})",
         "s.jsonl:2: \"load\" must be a build index of at most 1000"},
        {"a tap far off the screen", R"({"t": 1, "tapAt": [1e30, 0]})",
         "s.jsonl:2: \"tapAt\" must be [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        std::string error;
        EXPECT_FALSE(ParseScript("{\"t\": 0, \"load\": 0}\n" + c.line + "\n", "s.jsonl", script, error));
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "wanted: " << c.expected << "\ngot: " << error;
    }
    TempDir dir;
    Script script;
    std::string error;
    EXPECT_FALSE(LoadScript(dir.path(), script, error)) << "a folder is no script";
    // Compared whole, unlike the table cases: the message begins with the path as it was passed.
    EXPECT_EQ(error, dir.path() + ": cannot open the script (a folder, not a regular file)");
}

// Parses a script, formats its actions, parses that text and formats it again. Both the actions
// and the two formatted texts must match, so a recorded script replays with the values it was
// written from.
TEST(BadInput, ScriptActionsReadBackAsWritten) {
    // One line for each form of action. The long fractions are the floats nearest to -1/3 and 0.1
    // written with enough digits to give the same float again; fewer digits could come back as a
    // neighbouring value.
    const std::string text = R"({"t":0.25,"tapAt":[512.5,288.25]}
{"t":0.5,"tap":"Play"}
{"t":0.75,"pointer":"Gas","down":true}
{"t":1,"key":"Escape","down":false}
{"t":1.25,"axis":"Vertical","value":-0.3333333432674408}
{"t":1.5,"accel":[0.10000000149011612,-1,0.5]}
{"t":1.75,"load":3}
{"t":2,"call":"UIController.Pause","arg":2}
)";
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "s.jsonl", script, error)) << error;
    std::string written;
    for (const ScriptAction& a : script.actions)
        written += FormatScriptAction(a) + "\n";
    Script again;
    ASSERT_TRUE(ParseScript(written, "s.jsonl", again, error)) << error << "\n" << written;
    // The loop below indexes both lists by the second one's size, so unequal lengths have to end
    // the test here.
    ASSERT_EQ(again.actions.size(), script.actions.size());
    std::string rewritten;
    for (size_t i = 0; i < again.actions.size(); ++i) {
        const ScriptAction& a = script.actions[i];
        const ScriptAction& b = again.actions[i];
        // Floating-point values are compared with == on purpose, as a tolerance would hide lost
        // digits. The fields are compared for each kind of action, including those its line does
        // not set, so a stray default shows up too.
        EXPECT_TRUE(a.kind == b.kind && a.t == b.t && a.target == b.target && a.op == b.op &&
                    a.arg == b.arg && a.key == b.key && a.down == b.down && a.value == b.value &&
                    a.accel.x == b.accel.x && a.accel.y == b.accel.y && a.accel.z == b.accel.z &&
                    a.load == b.load && a.point.x == b.point.x && a.point.y == b.point.y)
            << "line " << i + 1 << " reads back otherwise: " << FormatScriptAction(b);
        rewritten += FormatScriptAction(b) + "\n";
    }
    // The first formatted text is the yardstick, not the input, so the formatter may choose
    // another spelling as long as it repeats it.
    EXPECT_EQ(rewritten, written);
}

// LoadText must return false and record a problem that starts with the file name and the place.
TEST(BadInput, SettingsOutOfRangeOrTooDeepAreLocatedErrors) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The column in the second case can be counted. The text before the brackets takes 13 columns
    // and its brace is level 1, so 255 brackets reach level 256 at column 268, and the next one,
    // at column 269, is a level too deep.
    const std::vector<Case> cases = {
        {"a number beyond double range", "{\n  \"testMode\": 1e999\n}", "settings.json:2:"},
        {"nesting far beyond any settings'", R"({"platform": )" + Nested(60000) + "}",
         "settings.json:1:269: nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t;
        BuildSettings& s = t.engine.service<BuildSettings>();
        EXPECT_FALSE(s.LoadText(c.text, "settings.json"));
        // Without a problem there is no first element to read below, so the test stops here.
        ASSERT_FALSE(s.problems().empty());
        EXPECT_NE(s.problems()[0].find(c.expected), std::string::npos) << s.problems()[0];
    }
}

} // namespace
} // namespace tk
