// Stars, best times and coins over real runs of level 1, each a process of its own on one data
// directory: a run that idles a minute before it drives earns fewer stars than the bot's and leaves
// the stored best as it was, the coins of both add up across the restart, and the level-complete
// panel's Double coins button doubles a completion's coins through the ads kit's rewarded video.

#include <string>

#include <gtest/gtest.h>

#include "game/progress/CoinRule.h"
#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

const Value* Scored(const ScriptedRun& r) {
    int i = Find(r.events, 0, [](const Value& e) { return Str(e, "kind") == "score"; });
    return i < 0 ? nullptr : &r.events[static_cast<size_t>(i)];
}

int Writes(const ScriptedRun& r, const std::string& key) {
    int n = 0;
    for (const Value& e : OfKind(r.events, "store"))
        n += Str(e, "key") == key;
    return n;
}

TEST(ProgressRun, AnIdleMinuteEarnsFewerStarsKeepsTheBestAndTheCoinsSurviveTheRestart) {
    TempDir dir;
    ScriptedRun bot = Play(dir, "", {"--scene", "1", "--bot"});
    ASSERT_EQ(bot.game.exitCode, 0) << bot.game.err;
    const Value* first = Scored(bot);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Num(*first, "stars"), 3);
    EXPECT_EQ(Num(*first, "coins"), CoinRule::CoinsFor(1, 1, 3, true));

    // The same route driven by the bot's tasks, a minute after the tutorial is closed.
    ScriptedRun idle = Play(dir, R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 62.0, "driveTo": "PickupStation"}
{"t": 62.0, "hold": "OilButton"}
{"t": 62.0, "driveTo": "DeliveryStation"}
{"t": 62.0, "hold": "DeliverButton"}
)",
                            {"--scene", "1", "--until", "200"});
    ASSERT_EQ(idle.game.exitCode, 0) << idle.game.err;
    ExpectNoErrorsOrWarnings(idle);
    const Value* second = Scored(idle);
    ASSERT_NE(second, nullptr) << "the level completes";
    EXPECT_GT(Num(*second, "time"), Num(*first, "time") + 55);
    EXPECT_LT(Num(*second, "stars"), 3);
    EXPECT_EQ(Num(*second, "best"), Num(*first, "time")) << "the best is the bot's";
    EXPECT_FALSE(second->find("newBest")->asBool());
    EXPECT_EQ(Writes(idle, "bestTime1"), 0);
    EXPECT_EQ(Writes(idle, "stars1"), 0);
    int stars = static_cast<int>(Num(*second, "stars"));
    EXPECT_EQ(Num(*second, "coins"), CoinRule::CoinsFor(1, 1, stars, false)) << "no second 3-star bonus";
    EXPECT_EQ(Num(*second, "total"), Num(*first, "total") + Num(*second, "coins"));
}

TEST(ProgressRun, DoubleCoinsOnTheCompletePanelPaysOnceThroughTheAdsKit) {
    TempDir dir;
    // The delivery point served at 3 s: the level completes at 5 s with its full-screen ad.
    ScriptedRun r = Play(dir, R"({"t": 2.0, "tap": "CloseTutorialButton"}
{"t": 3.0, "call": "GameManager.Delpoint"}
{"t": 5.5, "tap": "AdClose"}
{"t": 6.5, "tap": "DoubleCoinsButton"}
{"t": 10.5, "tap": "AdClose"}
{"t": 11.0, "tap": "DoubleCoinsButton"}
)",
                         {"--scene", "1", "--until", "12"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    const Value* score = Scored(r);
    ASSERT_NE(score, nullptr);
    double earned = Num(*score, "coins");
    std::vector<double> coins;
    for (const Value& e : OfKind(r.events, "store"))
        if (Str(e, "key") == "coins") coins.push_back(Num(e, "value"));
    EXPECT_EQ(coins, (std::vector<double>{earned, 2 * earned}));
    int rewarded = 0;
    for (const Value& e : OfKind(r.events, "adskit"))
        rewarded += Str(e, "op") == "show_rewarded";
    EXPECT_EQ(rewarded, 1) << "the second press comes after the coins doubled";
    EXPECT_GE(Find(r.events, 0, Is("text", "value", "Coins doubled!")), 0);
}

} // namespace
} // namespace tk
