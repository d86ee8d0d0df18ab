// The game's monkey watches: a level that ends twice in one visit, and an unlocked-level count that
// goes down or past the level buttons, are reported; a new scene starts the count of ends afresh.

#include <gtest/gtest.h>

#include "game/checks/GameWatches.h"
#include "game/menu/StoredKeys.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

TraceEvent Analytics(const std::string& name) {
    return {0, 0, 1, "analytics", {{"name", name}}};
}

struct Watches {
    TestEngine t;
    std::vector<std::unique_ptr<MonkeyWatch>> all;
    Watches() {
        for (const MonkeyWatchFactory& make : GameWatches())
            all.push_back(make());
    }
    void See(const TraceEvent& e) {
        for (auto& w : all)
            w->OnTrace(e);
    }
    std::string Check() {
        for (auto& w : all)
            if (std::string failure = w->Check(t.engine); !failure.empty()) return failure;
        return {};
    }
};

TEST(GameWatches, ALevelThatEndsTwiceInOneVisitIsReportedAndANewSceneStartsAfresh) {
    Watches w;
    w.See(Analytics("LevelProgression:Level1Level Complete"));
    w.See(Analytics("LevelProgression:Level1Start")); // not an end
    EXPECT_EQ(w.Check(), "");
    w.See({0, 0, 1, "scene", {{"index", int64_t{1}}}});
    w.See(Analytics("LevelProgression:Level1Level Complete"));
    EXPECT_EQ(w.Check(), "") << "once since the load";
    w.See(Analytics("LevelProgression:Level1LevelFailed"));
    EXPECT_EQ(w.Check(),
              "the level ended 2 times in one visit (last: \"LevelProgression:Level1LevelFailed\")");
}

TEST(GameWatches, TheUnlockedLevelsNeverGoDownNorPastTheLevelButtons) {
    struct Case {
        std::vector<int> stored;
        const char* failure;
    };
    for (const Case& c : std::vector<Case>{
             {{1, 2, 3, 10}, ""},
             {{3, 2}, "\"maxLevels\" went down from 3 to 2"},
             {{11}, "\"maxLevels\" is 11, more than the 10 level buttons"},
         }) {
        Watches w;
        std::string failure;
        for (int value : c.stored) {
            w.t.engine.store().setInt(StoredKeys::kMaxLevels, value);
            if (failure.empty()) failure = w.Check();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

} // namespace
} // namespace tk
