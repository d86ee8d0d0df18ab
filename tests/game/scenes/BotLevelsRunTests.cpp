// The driving bot on each of the ten levels: it completes the level from its start within the level's
// par (as its scene states it, from tools/level_table.py) plus a margin, with the level's traffic
// running and never a car hit, with 3 stars, the
// level-complete panel, the "maxLevels", stars and best time writes and the analytics event, and it
// still does with every upgrade the garage sells fitted; driving straight to the stations out of their
// order completes nothing, since a station opens only once the one before it has done its job; and
// from a fresh start it plays the ten levels one after another through the menu, skipping the
// start-up video.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene_io/Json.h"
#include "platform/store/SqliteStore.h"
#include "support/LevelPar.h"
#include "support/ScriptedRun.h"

namespace tk {
namespace {

using namespace test;

struct BotLevel {
    int scene;
    /// Stations that open later, driven to straight from the start in this order (each reached
    /// forward from the last, round the open pickup).
    std::vector<std::string> shortcut;
};

void PrintTo(const BotLevel& level, std::ostream* os) {
    *os << "level " << level.scene;
}

const std::vector<BotLevel>& BotLevels() {
    static const std::vector<BotLevel> levels = {
        {1, {"MechanicStation", "DeliveryStation"}},
        {2, {"MechanicStation", "DeliveryStationEast", "DeliveryStationSouth"}},
        {3, {"DeliveryStationTown", "DeliveryStationDocks"}},
        {4, {"DeliveryStationMarket", "DeliveryStationEast", "DeliveryStationNorth"}},
        {5, {"DeliveryStationWest", "DeliveryStationNorth", "DeliveryStationEast"}},
        {6, {"DeliveryStationWest", "DeliveryStationField"}},
        {7, {"DeliveryStation", "EmptyStation", "MechanicStation"}},
        {8, {"DeliveryStationQuay", "EmptyStation", "MechanicStation"}},
        {9, {"DeliveryStationTown", "DeliveryStationWest", "DeliveryStationField"}},
        {10, {"DeliveryStationSouth", "EmptyStation", "MechanicStation"}},
    };
    return levels;
}

int Count(const ScriptedRun& r, const std::string& kind, const char* key, const std::string& value) {
    int n = 0;
    for (const Value& e : r.events)
        n += Str(e, "kind") == kind && Str(e, key) == value;
    return n;
}

/// Where the level's station `name` stands (x, z), read from its scene's stations prefab: the pad
/// sits at the origin of its site.
std::pair<double, double> StationAt(int scene, const std::string& name) {
    char file[32];
    std::snprintf(file, sizeof file, "/level%02d.json", scene);
    std::string text;
    JsonError error;
    EXPECT_TRUE(ReadTextFile(SourcePath("scenes") + file, text));
    std::optional<Value> level = ParseJson(text, error);
    std::string prefab;
    for (const Value& o : level->find("objects")->items())
        if (o.find("id") && o.find("id")->asString() == "stations") prefab = o.find("prefab")->asString();
    EXPECT_TRUE(ReadTextFile(SourcePath("scenes") + "/prefabs/" + prefab + ".json", text));
    std::optional<Value> stations = ParseJson(text, error);
    std::string site;
    for (const Value& o : stations->find("objects")->items())
        if (o.find("name")->asString() == name) site = o.find("parent")->asString();
    for (const Value& o : stations->find("objects")->items())
        if (o.find("id")->asString() == site) {
            const Value& p = *o.find("transform")->find("position");
            return {p.items()[0].asNumber(), p.items()[2].asNumber()};
        }
    ADD_FAILURE() << "no station " << name << " in level " << scene;
    return {0, 0};
}

class BotPlays : public testing::TestWithParam<BotLevel> {};

/// The bot plays `scene` to its level-complete panel; checks the run and returns the `score` event
/// (and the run in `run`).
Value PlayToCompletion(const TempDir& dir, int scene, double par, ScriptedRun& run) {
    std::string n = std::to_string(scene);
    run = Play(dir, "", {"--scene", n, "--bot", "--until", std::to_string(par * 1.25 + 10)});
    const ScriptedRun& r = run;
    EXPECT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    int complete = Find(r.events, 0, Is("tween", "object", "LevelCompletePanel"));
    EXPECT_GE(complete, 0) << "not completed within par + 25 % + 10 s";
    if (complete < 0) return Value();
    EXPECT_LE(Num(r.events[complete], "t"), par * 1.1 + 5) << "par " << par;
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 0);
    // With the level's traffic running, the bot never runs into a car.
    EXPECT_TRUE(OfKind(r.events, "trafficHit").empty()) << "hit a car";
    // Play unlocks up to ten levels: the last one unlocks nothing more.
    int stored = Find(r.events, static_cast<size_t>(complete), Is("store", "key", "maxLevels"));
    if (scene < 10) {
        EXPECT_GE(stored, 0);
        if (stored >= 0) {
            EXPECT_EQ(Num(r.events[stored], "value"), scene + 1);
        }
    } else {
        EXPECT_EQ(stored, -1);
    }
    EXPECT_GE(Find(r.events, static_cast<size_t>(complete),
                   Is("analytics", "name", "LevelProgression:Level" + n + "Level Complete")),
              0);
    EXPECT_NE(r.game.err.find("bot: scene " + n + ": complete"), std::string::npos) << r.game.err;
    ExpectStationWorkHeard(r);
    EXPECT_EQ(Sounds(r, "level_complete"), 1) << "the fanfare";
    EXPECT_EQ(Sounds(r, "level_failed"), 0);
    int scored = Find(r.events, static_cast<size_t>(complete),
                      [](const Value& e) { return Str(e, "kind") == "score"; });
    EXPECT_GE(scored, 0);
    if (scored < 0) return Value();
    const Value& score = r.events[scored];
    int stars = Find(r.events, static_cast<size_t>(complete), Is("store", "key", "stars" + n));
    int best = Find(r.events, static_cast<size_t>(complete), Is("store", "key", "bestTime" + n));
    EXPECT_GE(stars, 0);
    EXPECT_GE(best, 0);
    if (stars >= 0 && best >= 0) {
        EXPECT_EQ(Num(r.events[stars], "value"), Num(score, "stars"));
        EXPECT_NEAR(Num(r.events[best], "value"), Num(score, "time") * 1000, 1);
    }
    return score;
}

TEST_P(BotPlays, TheLevelToItsCompletionWithinItsParTimeWithThreeStars) {
    const BotLevel& level = GetParam();
    TempDir dir;
    double par = LevelPar(level.scene);
    ASSERT_GT(par, 0);
    ScriptedRun r;
    Value score = PlayToCompletion(dir, level.scene, par, r);
    EXPECT_EQ(Num(score, "stars"), 3) << "in " << Num(score, "time") << " s, par " << par;
}

TEST_P(BotPlays, TheLevelWithEveryUpgradeTheGarageSells) {
    const BotLevel& level = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir.File("data"));
    {
        Log log;
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(dir.File("data") + "/store.db", log);
        ASSERT_TRUE(store->persistence().persisting) << store->persistence().reason;
        for (const char* key : {"upgradeEngine", "upgradeBrakes", "upgradeTank"})
            store->setInt(key, 3);
        store->setInt("paint", 4);
    }
    double par = LevelPar(level.scene);
    ScriptedRun r;
    Value score = PlayToCompletion(dir, level.scene, par, r);
    EXPECT_EQ(Num(score, "stars"), 3) << "in " << Num(score, "time") << " s, par " << par;
    EXPECT_GE(
        Find(r.events, 0, Is("log", "message", "truck fitted: engine 3, brakes 3, tank 3, paint Royal")), 0)
        << "the truck drove with what the store holds";
}

TEST_P(BotPlays, StraightToTheStationsOutOfOrderCompletesNothing) {
    const BotLevel& level = GetParam();
    TempDir dir;
    std::string script = R"({"t": 2.0, "tap": "CloseTutorialButton"}
)";
    for (const std::string& station : level.shortcut) {
        auto [x, z] = StationAt(level.scene, station);
        script += R"({"t": 2.5, "driveTo": [)" + std::to_string(x) + ", " + std::to_string(z) + "]}\n";
    }
    // Long enough to drive over every closed pad of the level's map, however far apart.
    double until = std::max(150.0, LevelPar(level.scene) * 1.5);
    ScriptedRun r =
        Play(dir, script, {"--scene", std::to_string(level.scene), "--until", std::to_string(until)});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    EXPECT_EQ(Count(r, "bot", "event", "arrived"), static_cast<int>(level.shortcut.size()))
        << "the truck drove over every closed pad";
    for (const std::string& station : level.shortcut)
        EXPECT_EQ(Count(r, "station", "object", station), 0) << station << " is closed: it takes no truck";
    EXPECT_EQ(Count(r, "tween", "object", "LevelCompletePanel"), 0);
    EXPECT_EQ(Find(r.events, 0, Is("store", "key", "maxLevels")), -1);
}

TEST(BotPlaysAllLevels, FromAFreshStartThroughTheMenuToTenUnlockedLevels) {
    TempDir dir;
    ScriptedRun r = Play(dir, "", {"--scene", "0", "--bot-levels"});
    ASSERT_EQ(r.game.exitCode, 0) << r.game.err;
    ExpectNoErrorsOrWarnings(r);
    std::vector<std::string> completed;
    std::vector<double> unlocked, scored;
    double coins = 0;
    for (const Value& e : r.events) {
        if (Str(e, "kind") == "analytics" && Str(e, "name").ends_with("Level Complete"))
            completed.push_back(Str(e, "name"));
        if (Str(e, "kind") == "store" && Str(e, "key") == "maxLevels") unlocked.push_back(Num(e, "value"));
        if (Str(e, "kind") == "score") {
            scored.push_back(Num(e, "level"));
            EXPECT_EQ(Num(e, "stars"), 3) << "level " << Num(e, "level");
            coins += Num(e, "coins");
            EXPECT_EQ(Num(e, "total"), coins) << "the coins add up over the levels";
        }
    }
    EXPECT_EQ(scored, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    std::vector<std::string> inOrder;
    for (int n = 1; n <= 10; ++n)
        inOrder.push_back("LevelProgression:Level" + std::to_string(n) + "Level Complete");
    EXPECT_EQ(completed, inOrder) << "each level once, one after another";
    EXPECT_EQ(unlocked, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Count(r, "tween", "object", "LevelFailedPanel"), 0);
    // With the level's traffic running, the bot never runs into a car.
    EXPECT_TRUE(OfKind(r.events, "trafficHit").empty()) << "hit a car";
    // The start-up video (and any video ad) is skipped from its skip control, as a player does,
    // rather than waited out.
    int started = 0, skipped = 0;
    for (const Value& e : r.events)
        if (Str(e, "kind") == "video") {
            started += Str(e, "event") == "started";
            skipped += Str(e, "event") == "completed" && Str(e, "state") == "skipped";
        }
    EXPECT_GE(started, 1) << "the start-up video";
    EXPECT_EQ(skipped, started);
    // Next leads back to the level selection each time; the last one shows ten buttons to press.
    int lastMenu = -1;
    for (size_t i = 0; i < r.events.size(); ++i)
        if (Str(r.events[i], "kind") == "scene" && Num(r.events[i], "index") == 0)
            lastMenu = static_cast<int>(i);
    ASSERT_GE(lastMenu, 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_GE(Find(r.events, static_cast<size_t>(lastMenu),
                       [&](const Value& e) {
                           return Str(e, "kind") == "interactable" &&
                                  Str(e, "object") == "Level" + std::to_string(n) + "Button" &&
                                  e.find("value") && e.find("value")->asBool();
                       }),
                  0)
            << "Level" << n << "Button";
    EXPECT_GE(Count(r, "active", "object", "LevelSelectionPanel"), 10);
}

INSTANTIATE_TEST_SUITE_P(Ten, BotPlays, testing::ValuesIn(BotLevels()),
                         [](const testing::TestParamInfo<BotLevel>& p) {
                             return "Level" + std::to_string(p.param.scene);
                         });

} // namespace
} // namespace tk
