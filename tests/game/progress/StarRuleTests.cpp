// The stars of a completion against each level's par, as its scene states it: the times at and just
// past the thresholds of every level.

#include <cmath>

#include <gtest/gtest.h>

#include "game/progress/StarRule.h"
#include "support/LevelPar.h"

namespace tk {
namespace {

struct StarCase {
    const char* what;
    double parTimes; ///< the time as a multiple of the par
    int plusMs;      ///< and this many milliseconds more
    int stars;
};

TEST(StarRule, TimesAtEachLevelsThresholdsEarnTheirStars) {
    const StarCase cases[] = {
        {"half the par", 0.5, 0, 3},        {"the par", 1.0, 0, 3},
        {"on the 3-star line", 1.25, 0, 3}, {"just past the 3-star line", 1.25, 1, 2},
        {"on the 2-star line", 2.0, 0, 2},  {"just past the 2-star line", 2.0, 1, 1},
        {"ten times the par", 10.0, 0, 1},
    };
    for (int level = 1; level <= 10; ++level) {
        double par = test::LevelPar(level);
        ASSERT_GT(par, 0) << "level " << level;
        for (const StarCase& c : cases) {
            int ms = static_cast<int>(std::floor(par * c.parTimes * 1000)) + c.plusMs;
            EXPECT_EQ(StarRule::StarsFor(ms, par), c.stars)
                << "level " << level << ", " << c.what << ": " << ms << " ms";
        }
    }
}

TEST(StarRule, WithoutAParEveryCompletionEarnsOneStar) {
    EXPECT_EQ(StarRule::StarsFor(1000, 0), 1);
    EXPECT_EQ(StarRule::StarsFor(1000, -5), 1);
}

} // namespace
} // namespace tk
