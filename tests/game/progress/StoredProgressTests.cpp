// The progress keys in the store: an old store without them, values that only improve, the coins'
// limits, and stored values outside their limits, which are read within them with a warning and
// left in the store.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menu/StoredKeys.h"
#include "game/progress/StoredProgress.h"
#include "platform/core/Log.h"
#include "platform/core/MemoryStore.h"

namespace tk {
namespace {

// Checks how progress values are read from and written to a key-value store, each test building
// its own fixture over an in-memory store. The fixture's log sink keeps only warnings, so a test
// can tell a quiet read from a corrected one. Some tests write raw keys to the store first, others
// read them back afterwards, so both sides of the progress object are checked.
struct Stored {
    Stored() {
        log.AddSink([this](LogLevel level, const std::string& m) {
            if (level == LogLevel::Warning) warnings.push_back(m);
        });
    }
    // The store and log must stay declared before the progress object, which is built from both:
    // members initialise in declaration order.
    MemoryStore store;
    Log log;
    std::vector<std::string> warnings;
    StoredProgress progress{store, log};
};

TEST(StoredProgress, AStoreWithoutTheKeysReadsAsNothingEarnedOrBought) {
    Stored s;
    s.store.setInt(StoredKeys::kMaxLevels, 4); // a store of an earlier version of the game
    EXPECT_EQ(s.progress.Stars(3), 0);
    EXPECT_FALSE(s.progress.BestTimeMs(3).has_value());
    EXPECT_EQ(s.progress.TotalStars(10), 0);
    EXPECT_EQ(s.progress.Coins(), 0);
    EXPECT_EQ(s.progress.Step(StoredKeys::kUpgradeEngine), 0);
    EXPECT_EQ(s.progress.Paint(5), 0);
    EXPECT_TRUE(s.warnings.empty());
}

TEST(StoredProgress, StarsAndBestTimesOnlyImprove) {
    Stored s;
    EXPECT_TRUE(s.progress.ImproveBestTime(2, 80'000));
    EXPECT_TRUE(s.progress.ImproveStars(2, 2));
    EXPECT_FALSE(s.progress.ImproveBestTime(2, 90'000)) << "slower";
    EXPECT_FALSE(s.progress.ImproveBestTime(2, 80'000)) << "as fast";
    EXPECT_FALSE(s.progress.ImproveStars(2, 1));
    // Reading the raw keys shows that the rejected calls left 80000 and 2 in the store, and pins
    // the key names with the level number at the end.
    EXPECT_EQ(s.store.getInt("bestTime2", -1), 80'000);
    EXPECT_EQ(s.store.getInt("stars2", -1), 2);
    EXPECT_TRUE(s.progress.ImproveBestTime(2, 61'500));
    EXPECT_TRUE(s.progress.ImproveStars(2, 3));
    EXPECT_EQ(s.progress.BestTimeMs(2), 61'500);
    EXPECT_EQ(s.progress.Stars(2), 3);
    EXPECT_EQ(s.progress.TotalStars(10), 3);
}

TEST(StoredProgress, CoinsStayWithinTheirLimits) {
    Stored s;
    EXPECT_EQ(s.progress.AddCoins(250), 250);
    EXPECT_EQ(s.progress.AddCoins(-100), 150);
    EXPECT_EQ(s.progress.AddCoins(-1000), 0) << "never below nothing";
    // Starting 5 below the limit, the huge addition has to stop at the limit.
    s.store.setInt(StoredKeys::kCoins, StoredProgress::kMostCoins - 5);
    EXPECT_EQ(s.progress.AddCoins(2'000'000'000), StoredProgress::kMostCoins) << "no overflow";
}

TEST(StoredProgress, ValuesOutsideTheirLimitsAreReadWithinThemAndLeftAsTheyAre) {
    struct Case {
        const char* key;
        int stored;
        int read;
    };
    const Case cases[] = {{"stars4", 7, 3},        {"stars4", -2, 0},      {"coins", -50, 0},
                          {"upgradeEngine", 9, 3}, {"upgradeTank", -1, 0}, {"paint", 12, 4},
                          {"bestTime4", -300, 0}};
    // A new fixture for each case keeps the warning count to that one read.
    for (const Case& c : cases) {
        Stored s;
        s.store.setInt(c.key, c.stored);
        std::string key = c.key;
        // Keys not named here are the upgrades, which go to Step under their own name. A best time
        // of -300 passes whether it reads as absent or as 0.
        int read = key == "stars4"      ? s.progress.Stars(4)
                   : key == "coins"     ? s.progress.Coins()
                   : key == "paint"     ? s.progress.Paint(5)
                   : key == "bestTime4" ? s.progress.BestTimeMs(4).value_or(0)
                                        : s.progress.Step(c.key);
        EXPECT_EQ(read, c.read) << key << " = " << c.stored;
        // This must be an assertion that stops the test, since the next check indexes the first
        // warning.
        ASSERT_EQ(s.warnings.size(), 1u) << key;
        EXPECT_NE(s.warnings[0].find("\"" + key + "\" holds " + std::to_string(c.stored)), std::string::npos)
            << s.warnings[0];
        EXPECT_EQ(s.store.getInt(c.key, 0), c.stored) << "the stored value is kept";
    }
}

} // namespace
} // namespace tk
