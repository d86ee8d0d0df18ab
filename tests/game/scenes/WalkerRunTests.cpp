// Walkers that never get stuck: on every level, with the bot touring the roads for 300 s of play (the
// sight volume places walkers wherever it goes), no walking pedestrian stays within 5 cm of one place
// for 10 s, in the `walker` samples of --trace-walkers.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

constexpr double kPlay = 300;    // seconds of play
constexpr double kStuckFor = 10; // seconds within kStuckWithin of one place
constexpr double kStuckWithin = 0.05;

/// True when the level scene places a pedestrians prefab.
bool HasPedestrians(int scene) {
    char file[32];
    std::snprintf(file, sizeof file, "scenes/level%02d.json", scene);
    std::string text;
    ReadTextFile(SourcePath(file), text);
    return text.find("\"prefab\": \"pedestrians-") != std::string::npos ||
           text.find("\"prefab\":\"pedestrians-") != std::string::npos;
}

struct Stall {
    double seconds = 0;
    double from = 0;
    std::string walker;
};

/// The longest time a walker's samples stay within kStuckWithin of where the stretch began.
Stall LongestStall(const std::vector<Value>& events, size_t& samples) {
    std::map<std::string, std::vector<std::pair<double, std::vector<double>>>> byWalker;
    samples = 0;
    for (const Value& e : OfKind(events, "walker")) {
        byWalker[Str(e, "name")].emplace_back(Num(e, "t"), Position(e));
        ++samples;
    }
    Stall worst;
    for (const auto& [name, s] : byWalker)
        for (size_t i = 0; i < s.size(); ++i) {
            size_t j = i;
            // Consecutive samples only: a walker sent back to the pool and placed again starts afresh.
            while (j + 1 < s.size() && s[j + 1].first - s[j].first < 1.5 &&
                   std::hypot(s[j + 1].second[0] - s[i].second[0], s[j + 1].second[2] - s[i].second[2]) <
                       kStuckWithin)
                ++j;
            if (s[j].first - s[i].first > worst.seconds) worst = {s[j].first - s[i].first, s[i].first, name};
        }
    return worst;
}

class WalkersOf : public testing::TestWithParam<int> {};

TEST_P(WalkersOf, TheLevelNeverStandStillWhileTheyMeanToWalk) {
    int scene = GetParam();
    TempDir dir;
    ScriptedRun r = Play(dir, "",
                         {"--scene", std::to_string(scene), "--bot-goal", "roam", "--until",
                          std::to_string(kPlay), "--trace-walkers"});
    EXPECT_EQ(r.game.exitCode, 0) << r.game.err;
    size_t samples = 0;
    Stall worst = LongestStall(r.events, samples);
    if (HasPedestrians(scene)) {
        EXPECT_GT(samples, 0u) << "walkers came into sight";
    }
    EXPECT_LT(worst.seconds, kStuckFor) << worst.walker << " stood still from t = " << worst.from << " s";
}

INSTANTIATE_TEST_SUITE_P(Levels, WalkersOf, testing::Range(1, 11),
                         [](const auto& param) { return "Level" + std::to_string(param.param); });

} // namespace
} // namespace tk
