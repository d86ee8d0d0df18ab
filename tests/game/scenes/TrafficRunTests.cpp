// The levels' traffic in play: each level makes the cars its scene asks for (tools/level_table.py,
// none in level 1), and the same seed gives the same run with traffic, byte for byte, while another
// seed places and drives the cars otherwise.

#include <string>

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

/// The cars level `scene`'s traffic object asks for; 0 when it has none.
int CarsOf(int scene) {
    char file[32];
    std::snprintf(file, sizeof file, "scenes/level%02d.json", scene);
    std::string text;
    JsonError error;
    EXPECT_TRUE(ReadTextFile(SourcePath(file), text));
    std::optional<Value> level = ParseJson(text, error);
    if (!level) return -1;
    for (const Value& o : level->find("objects")->items()) {
        const Value* prefab = o.find("prefab");
        if (!prefab || prefab->asString() != "traffic") continue;
        const Value* cars = o.find("overrides");
        for (const char* step : {"traffic", "components", "Traffic", "fields", "cars"})
            cars = cars ? cars->find(step) : nullptr;
        return cars ? static_cast<int>(cars->asNumber()) : 0;
    }
    return 0;
}

class TrafficOf : public testing::TestWithParam<int> {};

TEST_P(TrafficOf, TheLevelMakesTheCarsItsSceneAsksFor) {
    int scene = GetParam();
    TempDir dir;
    ScriptedRun r = Play(dir, "", {"--scene", std::to_string(scene), "--until", "1"});
    EXPECT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    int made = 0;
    for (const Value& e : OfKind(r.events, "active")) {
        std::string name = Str(e, "object");
        made += (name.rfind("Car_", 0) == 0 || name.rfind("Van_", 0) == 0) && e.find("value")->asBool();
    }
    int asked = CarsOf(scene);
    EXPECT_EQ(made, asked);
    if (scene == 1) {
        EXPECT_EQ(asked, 0) << "no traffic in the first level";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TrafficOf, testing::Range(1, 11),
                         [](const auto& param) { return "Level" + std::to_string(param.param); });

std::string TraceOf(const TempDir& dir, const std::string& seed) {
    ScriptedRun r =
        Play(dir, "", {"--scene", "10", "--bot", "--seed", seed, "--until", "60", "--trace-truck"});
    EXPECT_EQ(r.game.exitCode, 4) << "a run that ends before the level does: " << r.game.err;
    std::string text;
    ReadTextFile(dir.File("trace.jsonl"), text);
    return text;
}

TEST(TrafficRun, TheSameSeedGivesTheSameTraceWithTraffic) {
    TempDir a, b, c;
    std::string one = TraceOf(a, "5"), two = TraceOf(b, "5"), other = TraceOf(c, "6");
    ASSERT_GT(CarsOf(10), 0);
    EXPECT_GT(one.size(), 1000u);
    EXPECT_TRUE(one == two) << "byte-identical";
    EXPECT_FALSE(one == other) << "another seed drives otherwise";
}

} // namespace
} // namespace tk
