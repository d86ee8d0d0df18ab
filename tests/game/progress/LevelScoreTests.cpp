// The level's score at completion: its game time (the paused and tutorial time left out), the stars
// against the par, the best time and stars that only improve, the coins of the rule added up over
// completions, the `score` trace, and the panel's reveal: the stars one by one with a chime each, once
// the completion's full-screen ad is closed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/progress/CoinRule.h"
#include "game/progress/LevelScore.h"
#include "platform/services/AdsKit.h"
#include "support/LevelFixture.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using test::Field;
using test::FieldBool;
using test::LevelFixture;

constexpr int kLevel = 2;
constexpr float kPar = 60;

double Number(const TraceEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name) {
            if (const auto* d = std::get_if<double>(&value)) return *d;
            if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<double>(*i);
        }
    return -1;
}

/// Loads the level, closes its tutorial, plays `seconds` of game time with `deliveries` points served
/// and completes it; returns the `score` event.
TraceEvent Complete(LevelFixture& f, double seconds, int deliveries = 1) {
    test::TraceCapture trace(f.t.engine);
    f.LoadLevel(kLevel, {.pointComp = 3, .scorePar = kPar});
    f.t.Seconds(2);
    f.ui().CloseTutorial();
    f.t.Seconds(seconds);
    f.gm().DeliveryPoint = deliveries;
    f.ui().LevelComplete();
    std::vector<TraceEvent> scores = trace.OfKind("score");
    EXPECT_EQ(scores.size(), 1u);
    return scores.empty() ? TraceEvent{} : scores.front();
}

LevelScore& Score(LevelFixture& f) {
    return *f.ui().GetComponent<LevelScore>();
}

TEST(LevelScore, CountsOnlyRunningGameTimeFromTheLevelsStart) {
    LevelFixture f;
    f.LoadLevel(kLevel, {.scorePar = kPar});
    f.t.Seconds(5); // the tutorial is up: game time stands still
    f.ui().CloseTutorial();
    f.t.Seconds(30);
    f.ui().PauseGame();
    f.t.Seconds(20);
    f.ui().ResumeGame();
    f.t.Seconds(15);
    f.ui().LevelComplete();
    EXPECT_NEAR(Score(f).timeMs(), 45'000, 40);
    EXPECT_EQ(Score(f).starsEarned(), 3);
    EXPECT_EQ(f.Obj("LevelTime")->GetComponent<Text>()->text(), "Time: 0:45.0");
}

TEST(LevelScore, CompletionsAddUpTheirCoinsAndKeepTheBest) {
    struct Run {
        const char* what;
        double seconds;
        int deliveries;
        int stars;
        bool bonus; ///< the first 3 stars of the level
        bool newBest;
        int bestMs;      ///< the best time after the run
        int storedStars; ///< the most stars after the run
    };
    const Run runs[] = {
        {"a first run of 2 stars", 100, 2, 2, false, false, 100'000, 2},
        {"the first 3 stars", 70, 3, 3, true, true, 70'000, 3},
        {"3 stars again, slower", 74, 3, 3, false, false, 70'000, 3},
        {"1 star", 130, 1, 1, false, false, 70'000, 3},
        {"3 stars, faster", 50, 3, 3, false, true, 50'000, 3},
    };
    LevelFixture f;
    int total = 0;
    for (const Run& run : runs) {
        TraceEvent e = Complete(f, run.seconds, run.deliveries);
        int coins = CoinRule::CoinsFor(kLevel, run.deliveries, run.stars, run.bonus);
        total += coins;
        EXPECT_EQ(Number(e, "level"), kLevel) << run.what;
        EXPECT_NEAR(Number(e, "time"), run.seconds, 0.04) << run.what;
        EXPECT_EQ(Number(e, "stars"), run.stars) << run.what;
        EXPECT_NEAR(Number(e, "best"), run.bestMs / 1000.0, 0.04) << run.what;
        EXPECT_EQ(FieldBool(e, "newBest"), run.newBest) << run.what;
        EXPECT_EQ(Number(e, "coins"), coins) << run.what;
        EXPECT_EQ(Number(e, "total"), total) << run.what;
        KeyValueStore& store = f.t.engine.store();
        EXPECT_NEAR(store.getInt("bestTime2", 0), run.bestMs, 40) << run.what;
        EXPECT_EQ(store.getInt("stars2", 0), run.storedStars) << run.what;
        EXPECT_EQ(store.getInt("coins", 0), total) << run.what;
    }
    EXPECT_EQ(CoinRule::CoinsFor(2, 3, 3, true), 30 + 20 + 60 + 75 + 100) << "the rule of docs/playing.md";
}

TEST(LevelScore, ThePanelRevealsItsStarsOneByOneOnceTheAdIsClosed) {
    LevelFixture f;
    KeyValueStore& store = f.t.engine.store();
    store.setInt("bestTime2", 100'000);
    test::TraceCapture trace(f.t.engine);
    f.LoadLevel(kLevel, {.scorePar = kPar});
    f.ui().CloseTutorial();
    f.t.Seconds(90); // 2 stars, and better than the stored best
    f.ui().LevelComplete();
    AdsKit& kit = f.t.engine.service<AdsKit>();
    ASSERT_EQ(kit.overlay(), AdOverlay::Interstitial) << "the completion's full-screen ad";
    f.t.Seconds(3);
    for (const TraceEvent& e : trace.OfKind("sound"))
        EXPECT_NE(Field(e, "clip"), "star_chime") << "no star lands behind the ad";
    EXPECT_FALSE(f.Shown("Star1"));
    trace.Clear();
    kit.CloseOverlay();
    f.t.Seconds(3);
    std::vector<std::string> landed;
    for (const TraceEvent& e : trace.events) {
        if (e.kind == "tween" && FieldBool(e, "open") && Field(e, "object").starts_with("Star"))
            landed.push_back(Field(e, "object"));
        if (e.kind == "sound" && Field(e, "clip") == "star_chime") landed.push_back("chime");
    }
    EXPECT_EQ(landed, (std::vector<std::string>{"Star1", "chime", "Star2", "chime"}));
    EXPECT_FALSE(f.Shown("Star3"));
    EXPECT_TRUE(f.Shown("NewBest"));
    EXPECT_EQ(f.Obj("LevelBestTime")->GetComponent<Text>()->text(), "Best: 1:30.0");
    int earned = CoinRule::CoinsFor(kLevel, 0, 2, false);
    EXPECT_EQ(f.Obj("LevelCoins")->GetComponent<Text>()->text(), "+" + std::to_string(earned) + " coins")
        << "counted up to the coins earned";
    EXPECT_EQ(f.Obj("CoinsHeld")->GetComponent<Text>()->text(),
              "You have " + std::to_string(earned) + " coins");
}

TEST(LevelScore, AFailedLevelScoresNothing) {
    LevelFixture f;
    test::TraceCapture trace(f.t.engine);
    f.LoadLevel(kLevel, {.scorePar = kPar});
    f.ui().CloseTutorial();
    f.t.Seconds(10);
    f.ui().LevelFailed();
    f.ui().LevelComplete(); // ignored: the level has ended
    EXPECT_TRUE(trace.OfKind("score").empty());
    EXPECT_FALSE(f.t.engine.store().hasKey("coins"));
}

} // namespace
} // namespace tk
